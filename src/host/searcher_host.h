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
    uint8_t majorVersion() override { refused(); }
    const char* commandTail() override { refused(); }
    const char* environmentValue(const char*) override { refused(); }
    bool programPathKnown() override { refused(); }
    TimeOfDay timeOfDay() override { refused(); }
    CalendarDate today() override { refused(); }
    bool countryDateOrder(DateOrder&) override { refused(); }
    char currentDrive() override { refused(); }
    void selectDrive(char) override { refused(); }
    bool currentDirectory(char, char*) override { refused(); }
    bool currentRealDirectory(char*, size_t) override { refused(); }
    DosError changeDirectory(const char*) override { refused(); }
    DosError enterSubdirectory(const char*) override { refused(); }
    DosError findFirst(const char*, uint8_t, FindRecord&) override { refused(); }
    DosError findAfter(const char*, uint8_t, const char*, FindRecord&) override { refused(); }
    DosError findNext(FindRecord&) override { refused(); }
    bool pathExists(const char*) override { refused(); }
    DosError createFile(const char*, FileHandle&) override { refused(); }
    DosError openForReading(const char*, FileHandle&) override { refused(); }
    DosError openForReadWrite(const char*, FileHandle&) override { refused(); }
    DosError read(FileHandle, void*, size_t, size_t&) override { refused(); }
    DosError write(FileHandle, const void*, size_t, size_t&) override { refused(); }
    DosError seekToEnd(FileHandle) override { refused(); }
    DosError lastByte(FileHandle, int&) override { refused(); }
    DosError close(FileHandle) override { refused(); }
    uint16_t lastError() override { refused(); }
    bool isStandardOutput(const char*) override { refused(); }
    bool isSameFile(FileHandle, const char*) override { refused(); }

private:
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
    void cursor(int&, int&) override { refused(); }
    void setCursor(int, int) override { refused(); }
    void setAttribute(uint8_t) override { refused(); }
    uint8_t attribute() const override { refused(); }
    uint8_t attributeAt(int, int) override { refused(); }
    void writeChar(uint8_t) override { refused(); }
    void writeRepeated(uint8_t, int) override { refused(); }
    void fillCells(uint8_t, uint8_t, int) override { refused(); }
    void saveRow(int, Cell*) override { refused(); }
    void restoreRow(int, const Cell*) override { refused(); }
    void defineWindow(int, int) override { refused(); }
    void addressWindow() override { refused(); }
    void addressWholeScreen() override { refused(); }
    bool keyAvailable() override { refused(); }
    int readKey() override { refused(); }
    void beep() override { refused(); }
    void flush() override { refused(); }
    void restore() override { refused(); }

private:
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
