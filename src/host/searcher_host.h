// The host a searching thread's output program stands on. A searching thread
// asks its host for nothing (it reads through the found-file reader and
// records its output), so every service here ends the process: a call
// would be a fault of the program, and worse as a race with the main
// thread. Its screen alone may make plain text for its recording.
#pragma once

#include "host/dos_services.h"
#include "host/host.h"
#include "host/plain_text.h"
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

// Refuses everything too, but while it makes text: then it is a plain
// screen whose bytes go to the out given (a recording), from the state
// given, with no key ever to poll.
class MakingScreen : public ScreenServices {
public:
    explicit MakingScreen(BreakLine& breakLine) : ScreenServices(breakLine) {}

    // Makes text from `state` into `out` until stopMaking.
    void startMaking(PlainTextOut& out, const PlainTextState& state);
    void stopMaking() { making_ = false; }
    const PlainTextState& state() const { return text_.state; }
    // Whether the text made so far moved to another row: only then do its
    // bytes depend on the row it was made from (a move within the row, to
    // the row just read, leaves the same bytes from every row).
    bool movedRow() const { return movedRow_; }

    void initialise() override { refused(); }
    int rows() const override;
    int columns() const override;
    bool colour() const override;
    bool isPlain() const override;
    uint8_t attribute() const override;
    void writeRepeated(uint8_t ch, int count) override;
    bool writeText(const uint8_t* bytes, size_t count) override;
    bool writeLineEnd() override;
    size_t writeLine(const uint8_t* bytes, size_t count) override;
    bool keyAvailable() override;
    int readKey() override { refused(); }
    void restore() override { refused(); }

private:
    // Nothing to make: no text goes out of the text itself.
    class NoOut final : public PlainTextOut {
        void send(const char*, size_t) override { refused(); }
    };

    // --- ScreenServices ---
    void cursorImpl(int& row, int& column) override;
    void setCursorImpl(int row, int column) override;
    void setAttributeImpl(uint8_t attr) override;
    uint8_t attributeAtImpl(int row, int column) override;
    void writeCharImpl(uint8_t ch) override;
    // A plain screen keeps no cells and has one area only.
    void fillCellsImpl(uint8_t, uint8_t, int) override { making(); }
    void saveRowImpl(int row, Cell* into) override;
    void restoreRowImpl(int, const Cell*) override { making(); }
    void defineWindowImpl(int, int) override { making(); }
    void addressWindowImpl() override { making(); }
    void addressWholeScreenImpl() override { making(); }
    void beepImpl() override { making(); }
    void flushImpl() override { making(); }
    // Refused unless text is being made.
    void making() const {
        if (!making_) refused();
    }
    [[noreturn]] static void refused();

    NoOut noOut_;
    PlainText text_{noOut_};
    bool making_ = false;
    bool movedRow_ = false;
    uint8_t attribute_ = 0x07;
};

// The two, with the break line that never rings.
struct SearcherHost {
    // The screen can't be copied, so the Host refers to the one in this object; keep the
    // SearcherHost alive as long as that Host is used.
    Host host() { return {dos, screen}; }

    BreakLine breakLine;
    RefusingDos dos{breakLine};
    MakingScreen screen{breakLine};
};

}  // namespace qfx
