// The output channel: results go through the linePrinter and putChar slots
// to the screen or, under /O, to an output file opened for appending.
#include "output/output_channel.h"

#include <cstring>

#include "driver/program.h"
#include "output/paging.h"
#include "select/paths.h"

namespace qfx {

namespace {

constexpr uint8_t kTab = 9;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kCarriageReturn = 13;

const char kDefaultOutputName[] = "QFX.OUT";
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

// The column the next byte goes to; the screen leaves the cursor past the
// last column after writing there.
int cursorColumn(Program& program) {
    int row = 0;
    int column = 0;
    program.screen.cursor(row, column);
    return column;
}

// The name part of a typed path: after the last backslash or colon.
const char* namePart(const char* path, size_t length) {
    size_t start = 0;
    for (size_t i = 0; i < length; ++i) {
        if (path[i] == '\\' || path[i] == ':') start = i + 1;
    }
    return path + start;
}

void copyText(char* into, size_t size, const char* from, size_t length) {
    if (length >= size) length = size - 1;
    std::memcpy(into, from, length);
    into[length] = '\0';
}

}  // namespace

void recordFileLocation(Program& program, const char* path, size_t length, char* name, char* directory) {
    const char* namePosition = namePart(path, length);
    const size_t prefix = static_cast<size_t>(namePosition - path);
    copyText(name, kTypedNameSize, namePosition, length - prefix);
    char before[kDirTextSize] = {};
    char driveBefore[kDirTextSize] = {};
    program.dos.currentDirectory(0, before);
    const bool hasDrive = prefix >= 2 && path[1] == ':';
    if (hasDrive) program.dos.currentDirectory(path[0], driveBefore);
    if (prefix == 0) {
        std::memcpy(directory, before, kDirTextSize);
        return;
    }
    char target[kDirTextSize + 2] = {};
    copyText(target, sizeof target, path, prefix);
    changeToPath(program, target);
    if (!program.dos.currentDirectory(0, directory)) directory[0] = '\0';
    if (hasDrive && driveBefore[0] != '\0') changeToPath(program, driveBefore);
    changeToPath(program, before);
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

void startScreenLine(Program& program) {
    if (cursorColumn(program) != 0) writeScreenNewline(program);
}

bool openOutputFile(Program& program, const char* value, size_t length) {
    RunSettings& settings = program.settings;
    settings.outputToFile = false;
    settings.linePrinter = screenLinePrinter;

    char path[kTypedNameSize] = {};
    if (value != nullptr && length > 0) {
        copyText(path, sizeof path, value, length);
    } else {
        copyText(path, sizeof path, kDefaultOutputName, sizeof kDefaultOutputName - 1);
    }
    recordFileLocation(program, path, std::strlen(path), settings.outputName, settings.outputDirectory);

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
