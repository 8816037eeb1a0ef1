// The output channel: results go through the linePrinter and putChar slots
// to the screen or, under /O, to an output file opened for appending.
#include "output/output_channel.h"

#include <cstring>

#include "core/program.h"
#include "output/host_errors.h"
#include "output/paging.h"

namespace qfx {

namespace {

constexpr uint8_t kTab = 9;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kCarriageReturn = 13;

const char kOpenFailedMessage[] = "\r\n%QFX-ERR-Error opening output file\r\n";
const char kDiskFullMessage[] = "\r\n%QFX-ERR-Dos Error, Disk May be full\r\n";

// Writes the pending line out in one write; false (after outputFailure)
// when the write failed or was short.
bool flushPendingLine(Program& program) {
    OutputState& out = program.output;
    if (out.pendingFill == 0) return true;
    size_t written = 0;
    const DosError error = program.dos.write(program.settings.outputHandle, out.pendingLine, out.pendingFill, written);
    const bool complete = error == kNoError && written == out.pendingFill;
    out.pendingFill = 0;
    if (complete) return true;
    outputFailure(program, error);
    return false;
}

}  // namespace

// The column the next byte goes to; the screen leaves the cursor past the
// last column after writing there.
int cursorColumn(Program& program) {
    int row = 0;
    int column = 0;
    program.screen.cursor(row, column);
    return column;
}

void screenPutChar(Program& program, uint8_t ch) { program.screen.writeChar(ch); }

void filePutChar(Program& program, uint8_t ch) {
    if (!flushPendingLine(program)) return;
    size_t written = 0;
    const DosError error = program.dos.write(program.settings.outputHandle, &ch, 1, written);
    if (error != kNoError || written != 1) outputFailure(program, error);
}

bool screenLinePrinter(Program& program, const uint8_t* bytes, size_t count) {
    ScreenServices& screen = program.screen;
    const int width = screen.columns();
    int column = cursorColumn(program);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t ch = bytes[i];
        if (ch == kTab) {
            // No right-edge test for a TAB: blanks past the last column are
            // not shown and the next byte starts a new line.
            for (int n = 8 - column % 8; n > 0; --n) {
                screenPutChar(program, ' ');
                ++column;
            }
            continue;
        }
        if (column >= width) {
            screen.writeString("\r\n");
            countOutputLine(program);
            column = 0;
            if (program.render.lineNumbersActive) {
                // Continuation lines start under the record text.
                for (int n = program.settings.lineNumberWidth + 1; n > 0; --n) {
                    screenPutChar(program, ' ');
                    ++column;
                }
            }
        }
        pollAndPause(program);
        screenPutChar(program, ch);
        if (ch == kCarriageReturn) {
            column = 0;
        } else if (ch == 8) {
            if (column > 0) --column;
        } else if (ch == kLineFeed) {
            screenPutChar(program, kCarriageReturn);
            column = 0;
            countOutputLine(program);
        } else if (ch != 7) {
            ++column;
        }
    }
    return true;
}

bool fileLinePrinter(Program& program, const uint8_t* bytes, size_t count) {
    if (count == 0) return true;
    OutputState& out = program.output;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t ch = bytes[i];
        // Room for the byte and a CR in front of it.
        if (out.pendingFill + 2 > kPendingLineSize && !flushPendingLine(program)) return false;
        const bool crBefore = i > 0 && bytes[i - 1] == kCarriageReturn;
        if (ch == kLineFeed && !crBefore) out.pendingLine[out.pendingFill++] = kCarriageReturn;
        out.pendingLine[out.pendingFill++] = ch;
    }
    return flushPendingLine(program);
}

bool printBytes(Program& program, const char* text, size_t length) {
    pollAndPause(program);
    return program.settings.linePrinter(program, reinterpret_cast<const uint8_t*>(text), length);
}

bool printString(Program& program, const char* text) { return printBytes(program, text, std::strlen(text)); }

bool printNewline(Program& program) { return printString(program, "\r\n"); }

void writeScreen(Program& program, const char* text) { program.screen.writeString(text); }

void writeScreenNewline(Program& program) { program.screen.writeString("\r\n"); }

bool openOutputFile(Program& program, const char* path) {
    RunSettings& settings = program.settings;
    settings.outputToFile = false;
    settings.linePrinter = screenLinePrinter;

    FileHandle handle = kNoHandle;
    DosError error = kNoError;
    bool opened = false;
    DosError createError = kNoError;
    if (!program.dos.pathExists(path)) {
        createError = program.dos.createFile(path, handle);
        if (createError == kNoError) {
            program.dos.close(handle);
            error = program.dos.openForReadWrite(path, handle);
            opened = error == kNoError;
        }
    }
    if (!opened) {
        error = program.dos.openForReadWrite(path, handle);
        opened = error == kNoError;
    }
    // For a file that could not be created, the create tells why; the
    // fallback open would only say that the file is not there.
    if (!opened && createError != kNoError) error = createError;
    if (!opened) {
        settings.exitCode = kExitOutputFailed;
        settings.outputHandle = kNoHandle;
        printString(program, kOpenFailedMessage);
        outputFailure(program, error);
        return false;
    }
    settings.outputHandle = handle;
    program.output.pendingFill = 0;
    error = program.dos.seekToEnd(handle);
    if (error != kNoError) {
        outputFailure(program, error);
        return true;
    }
    settings.outputToFile = true;
    settings.linePrinter = fileLinePrinter;
    settings.putChar = filePutChar;
    return true;
}

void closeOutputFile(Program& program) {
    RunSettings& settings = program.settings;
    if (!settings.outputToFile) return;
    program.dos.close(settings.outputHandle);
    settings.outputHandle = kNoHandle;
    settings.outputToFile = false;
    settings.linePrinter = screenLinePrinter;
    settings.putChar = screenPutChar;
}

void outputFailure(Program& program, uint16_t errorCode) {
    RunSettings& settings = program.settings;
    if (errorCode != kNoError) {
        const char* text = hostErrorText(errorCode);
        if (text != nullptr) writeScreen(program, text);
    } else {
        writeScreen(program, kDiskFullMessage);
    }
    if (settings.outputHandle != kNoHandle) {
        program.dos.close(settings.outputHandle);
        settings.outputHandle = kNoHandle;
    }
    program.output.pendingFill = 0;
    settings.outputToFile = false;
    settings.linePrinter = screenLinePrinter;
    settings.putChar = screenPutChar;
}

}  // namespace qfx
