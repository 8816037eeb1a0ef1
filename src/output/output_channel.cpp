// The output channel: results go through the linePrinter and putChar slots
// to the screen or, under /O, to an output file opened for appending.
#include "output/output_channel.h"

#include <algorithm>
#include <cstring>

#include "core/program.h"
#include "output/host_errors.h"
#include "output/paging.h"
#include "scan/line_controls.h"

namespace qfx {

namespace {

constexpr uint8_t kTab = 9;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kCarriageReturn = 13;

const char kOpenFailedMessage[] = "\r\n%QFX-ERR-Error opening output file\r\n";
const char kDiskFullMessage[] = "\r\n%QFX-ERR-Dos Error, Disk May be full\r\n";

// Writes the first `count` bytes of the pending area in one write and
// keeps the rest; false (after outputFailure) when the write failed or was
// short.
bool writePending(OutputProgram& program, size_t count) {
    OutputState& out = program.output;
    if (count == 0) return true;
    size_t written = 0;
    const DosError error = program.dos.write(program.settings.outputHandle, out.pendingLine, count, written);
    if (error != kNoError || written != count) {
        outputFailure(program, error);
        return false;
    }
    std::memmove(out.pendingLine, out.pendingLine + count, out.pendingFill - count);
    out.pendingFill -= count;
    out.fieldStart -= std::min(out.fieldStart, count);
    return true;
}

// The line end that a file found ending inside a line gets before the
// first byte of this run.
void endForeignLine(OutputState& out) {
    if (!out.lineEndFirst) return;
    out.lineEndFirst = false;
    out.pendingLine[out.pendingFill++] = kCarriageReturn;
    out.pendingLine[out.pendingFill++] = kLineFeed;
}

// Appends bytes, inserting a CR before each LF that no CR of the same run
// precedes; a line that fills the area goes out as it stands. `complete`
// is left where the last whole line in the area ends (0: none). Only
// these bytes can hold it: the whole lines always go out at once.
bool appendPending(OutputProgram& program, const uint8_t* bytes, size_t count, bool endLinesWithCr, size_t& complete) {
    OutputState& out = program.output;
    out.fieldPending = false;
    complete = 0;
    if (count > 0) endForeignLine(out);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t ch = bytes[i];
        // Room for the byte and a CR in front of it.
        if (out.pendingFill + 2 > kPendingLineSize) {
            if (!writePending(program, out.pendingFill)) return false;
            complete = 0;
        }
        const bool crBefore = i > 0 && bytes[i - 1] == kCarriageReturn;
        if (endLinesWithCr && ch == kLineFeed && !crBefore) out.pendingLine[out.pendingFill++] = kCarriageReturn;
        out.pendingLine[out.pendingFill++] = ch;
        if (ch == kLineFeed) complete = out.pendingFill;
    }
    return true;
}

// A TAB's blanks, written as one run where the screen takes runs.
constexpr uint8_t kTabBlanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

}  // namespace

// The column the next byte goes to; the screen leaves the cursor past the
// last column after writing there.
int cursorColumn(OutputProgram& program) {
    int row = 0;
    int column = 0;
    program.screen.cursor(row, column);
    return column;
}

void screenPutChar(OutputProgram& program, uint8_t ch) { program.screen.writeChar(ch); }

void filePutChar(OutputProgram& program, uint8_t ch) {
    size_t complete = 0;
    if (appendPending(program, &ch, 1, false, complete)) writePending(program, complete);
}

bool screenLinePrinter(OutputProgram& program, const uint8_t* bytes, size_t count) {
    ScreenServices& screen = program.screen;
    // Runs of text go to the screen at once where it can take them so;
    // once refused, the rest goes byte by byte.
    bool runs = screen.isPlain();
    size_t i = 0;
    // Whole lines at once, as long as the screen takes them.
    if (runs && !program.settings.referencePath) {
        while (i < count && !program.paging.pauseRequested) {
            const size_t taken = screen.writeLine(bytes + i, count - i);
            if (taken == 0) break;
            i += taken;
            if (bytes[i - 1] == kLineFeed) countOutputLine(program);
        }
        if (i == count) return true;
    }
    const int width = screen.columns();
    int column = cursorColumn(program);
    while (i < count) {
        const uint8_t ch = bytes[i];
        if (ch == kTab) {
            // No right-edge test for a TAB: blanks past the last column are
            // not shown and the next byte starts a new line.
            const int blanks = 8 - column % 8;
            if (runs && column + blanks < width && screen.writeText(kTabBlanks, static_cast<size_t>(blanks))) {
                column += blanks;
                ++i;
                continue;
            }
            for (int n = blanks; n > 0; --n) {
                screenPutChar(program, ' ');
                ++column;
            }
            ++i;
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
        if (runs && !program.paging.pauseRequested) {
            const size_t room = column < width ? static_cast<size_t>(width - column) : 0;
            const size_t last = std::min(count, i + room);
            const size_t end = findLineControl(bytes, i, last);
            if (end - i > 1) {
                if (screen.writeText(bytes + i, end - i)) {
                    column += static_cast<int>(end - i);
                    i = end;
                    continue;
                }
                runs = false;
            }
        }
        if (ch == kLineFeed && runs && !program.paging.pauseRequested && screen.writeLineEnd()) {
            column = 0;
            countOutputLine(program);
            ++i;
            continue;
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
        ++i;
    }
    return true;
}

bool fileLinePrinter(OutputProgram& program, const uint8_t* bytes, size_t count) {
    if (count == 0) return true;
    size_t complete = 0;
    return appendPending(program, bytes, count, true, complete) && writePending(program, complete);
}

bool printBytes(SearchState& search, const char* text, size_t length) {
    OutputSink& sink = *search.sink;
    sink.poll(search, true);
    return sink.line(search, reinterpret_cast<const uint8_t*>(text), length);
}

bool printString(SearchState& search, const char* text) { return printBytes(search, text, std::strlen(text)); }

bool printNewline(SearchState& search) { return printString(search, "\r\n"); }

bool printMessage(SearchState& search, const char* text) {
    const size_t length = std::strlen(text);
    const bool endsLine = length > 0 && text[length - 1] == '\n';
    return printBytes(search, text, length) && (endsLine || printNewline(search));
}

void writeScreen(SearchState& search, const char* text) { search.sink->screenText(search, text); }

void writeScreenNewline(SearchState& search) { search.sink->screenNewline(search); }

void startScreenLine(OutputProgram& program) {
    if (cursorColumn(program) != 0) writeScreenNewline(program);
}

bool outputOpenFailed(OutputProgram& program, uint16_t errorCode) {
    RunSettings& settings = program.settings;
    settings.exitCode = kExitOutputFailed;
    settings.outputHandle = kNoHandle;
    printString(program, kOpenFailedMessage);
    outputFailure(program, errorCode);
    return false;
}

bool openOutputFile(OutputProgram& program, const char* path) {
    RunSettings& settings = program.settings;
    // An earlier output file gets what is due to it.
    if (settings.outputToFile) flushOutputFile(program);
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
    if (!opened) return outputOpenFailed(program, error);
    settings.outputHandle = handle;
    program.output.pendingFill = 0;
    program.output.fieldPending = false;
    error = program.dos.seekToEnd(handle);
    int lastByte = -1;
    if (error == kNoError) error = program.dos.lastByte(handle, lastByte);
    if (error != kNoError) {
        outputFailure(program, error);
        return true;
    }
    // Appended to a last line without its end, the output starts a line.
    program.output.lineEndFirst = lastByte >= 0 && lastByte != kLineFeed;
    settings.outputToFile = true;
    settings.linePrinter = fileLinePrinter;
    settings.putChar = filePutChar;
    return true;
}

void beginFileOutput(OutputProgram& program) {
    if (program.settings.outputToFile) endForeignLine(program.output);
}

bool flushOutputFile(OutputProgram& program) {
    if (!program.settings.outputToFile) return true;
    program.output.fieldPending = false;
    return writePending(program, program.output.pendingFill);
}

void queueLineNumberField(OutputProgram& program, const uint8_t* field, size_t length) {
    OutputState& out = program.output;
    if (out.pendingFill + length + 2 > kPendingLineSize && !writePending(program, out.pendingFill)) return;
    endForeignLine(out);
    out.fieldStart = out.pendingFill;
    std::memcpy(out.pendingLine + out.pendingFill, field, length);
    out.pendingFill += length;
    out.fieldPending = true;
}

void dropLineNumberField(OutputProgram& program) {
    OutputState& out = program.output;
    if (out.fieldPending) out.pendingFill = out.fieldStart;
    out.fieldPending = false;
}

void closeOutputFile(OutputProgram& program) {
    RunSettings& settings = program.settings;
    if (!settings.outputToFile) return;
    // A failed write has closed the file and put the channel back.
    if (!flushOutputFile(program)) return;
    program.dos.close(settings.outputHandle);
    settings.outputHandle = kNoHandle;
    settings.outputToFile = false;
    settings.linePrinter = screenLinePrinter;
    settings.putChar = screenPutChar;
}

void outputFailure(OutputProgram& program, uint16_t errorCode) {
    RunSettings& settings = program.settings;
    // The run goes on on the screen, but a script must see that the file
    // lacks what it should hold.
    settings.exitCode = kExitOutputFailed;
    if (errorCode != kNoError) {
        const char* text = hostErrorText(errorCode);
        if (text != nullptr) {
            writeScreen(program, text);
            writeScreenNewline(program);
        }
    } else {
        writeScreen(program, kDiskFullMessage);
    }
    if (settings.outputHandle != kNoHandle) {
        program.dos.close(settings.outputHandle);
        settings.outputHandle = kNoHandle;
    }
    program.output.pendingFill = 0;
    program.output.fieldPending = false;
    program.output.lineEndFirst = false;
    settings.outputToFile = false;
    settings.linePrinter = screenLinePrinter;
    settings.putChar = screenPutChar;
}

}  // namespace qfx
