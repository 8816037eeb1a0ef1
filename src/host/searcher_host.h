// The host a searching thread's program stands on. A searching thread
// asks its host for nothing (it reads through the found-file reader and
// records its output), so every service here ends the process: a call
// would be a fault of the program, and worse as a race with the main
// thread.
#pragma once

#include "host/dos_services.h"
#include "host/host.h"
#include "host/screen_services.h"

namespace qfx {

class RefusingDos : public DosServices {
public:
    explicit RefusingDos(BreakLine& breakLine) : DosServices(breakLine) {}

private:
    // --- DosServices ---
    uint8_t majorVersionImpl() override { refused(); }
    const char* commandTailImpl() override { refused(); }
    const char* environmentValueImpl(const char*) override { refused(); }
    bool programPathKnownImpl() override { refused(); }
    TimeOfDay timeOfDayImpl() override { refused(); }
    CalendarDate todayImpl() override { refused(); }
    bool countryDateOrderImpl(DateOrder&) override { refused(); }
    char currentDriveImpl() override { refused(); }
    void selectDriveImpl(char) override { refused(); }
    bool currentDirectoryImpl(char, char*) override { refused(); }
    bool currentRealDirectoryImpl(char*, size_t) override { refused(); }
    DosError changeDirectoryImpl(const char*, NameOrder) override { refused(); }
    DosError enterSubdirectoryImpl(const char*) override { refused(); }
    DosError findFirstImpl(const char*, uint8_t, FindRecord&) override { refused(); }
    DosError findAfterImpl(const char*, uint8_t, const char*, FindRecord&) override { refused(); }
    DosError findAdmittedImpl(const char*, uint8_t, const NameTest&, FindRecord&) override { refused(); }
    DosError findNextImpl(FindRecord&) override { refused(); }
    bool pathExistsImpl(const char*) override { refused(); }
    DosError createFileImpl(const char*, FileHandle&) override { refused(); }
    DosError openForReadingImpl(const char*, FileHandle&) override { refused(); }
    DosError openForReadWriteImpl(const char*, FileHandle&) override { refused(); }
    DosError readImpl(FileHandle, void*, size_t, size_t&) override { refused(); }
    DosError writeImpl(FileHandle, const void*, size_t, size_t&) override { refused(); }
    DosError seekToEndImpl(FileHandle) override { refused(); }
    DosError lastByteImpl(FileHandle, int&) override { refused(); }
    DosError closeImpl(FileHandle) override { refused(); }
    uint16_t lastErrorImpl() override { refused(); }
    bool isStandardOutputImpl(const char*) override { refused(); }
    bool isSameFileImpl(FileHandle, const char*) override { refused(); }

    [[noreturn]] static void refused();
};

class RefusingScreen : public ScreenServices {
public:
    explicit RefusingScreen(BreakLine& breakLine) : ScreenServices(breakLine) {}
    void initialise() override { refused(); }
    int rows() const override { refused(); }
    int columns() const override { refused(); }
    bool colour() const override { refused(); }
    bool isPlain() const override { refused(); }
    uint8_t attribute() const override { refused(); }
    void writeRepeated(uint8_t, int) override { refused(); }
    bool keyAvailable() override { refused(); }
    int readKey() override { refused(); }
    void restore() override { refused(); }

private:
    // --- ScreenServices ---
    void cursorImpl(int&, int&) override { refused(); }
    void setCursorImpl(int, int) override { refused(); }
    void setAttributeImpl(uint8_t) override { refused(); }
    uint8_t attributeAtImpl(int, int) override { refused(); }
    void writeCharImpl(uint8_t) override { refused(); }
    void fillCellsImpl(uint8_t, uint8_t, int) override { refused(); }
    void saveRowImpl(int, Cell*) override { refused(); }
    void restoreRowImpl(int, const Cell*) override { refused(); }
    void defineWindowImpl(int, int) override { refused(); }
    void addressWindowImpl() override { refused(); }
    void addressWholeScreenImpl() override { refused(); }
    void beepImpl() override { refused(); }
    void flushImpl() override { refused(); }
    [[noreturn]] static void refused();
};

// The two, with the break line that never rings.
struct SearcherHost {
    Host host() { return {dos, screen}; }

    BreakLine breakLine;
    RefusingDos dos{breakLine};
    RefusingScreen screen{breakLine};
};

}  // namespace qfx
