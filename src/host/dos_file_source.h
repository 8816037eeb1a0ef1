// The files a search opens by name, read through the host's DOS services,
// in the current directory.
#pragma once

#include "host/dos_services.h"
#include "host/found_files.h"

namespace qfx {

class DosFileSource final : public FileSource {
public:
    explicit DosFileSource(DosServices& dos) : dos_(dos) {}

    DosError read(FileHandle handle, void* into, size_t count, size_t& got) override {
        return dos_.read(handle, into, count, got);
    }
    void close(FileHandle handle) override { dos_.close(handle); }
    bool currentDirectory(char* text) override { return dos_.currentDirectory(0, text); }
    bool currentRealDirectory(char* text, size_t size) override { return dos_.currentRealDirectory(text, size); }

private:
    DosServices& dos_;
};

}  // namespace qfx
