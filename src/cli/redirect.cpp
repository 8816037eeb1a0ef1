// The /R switch: search strings read from a text file, one a line, into the
// string list, with the limits of the store checked as the file is parsed.
#include "cli/redirect.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "cli/file_list.h"
#include "cli/messages.h"
#include "cli/switch_handlers.h"
#include "cli/switches.h"
#include "core/program.h"
#include "output/output_channel.h"
#include "output/summary.h"
#include "search/string_list.h"
#include "select/paths.h"

namespace qfx {

namespace {

constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kCarriageReturn = 13;
constexpr size_t kEntryOverhead = 4;  // link, length, terminator
constexpr size_t kStoreLimit = kStringStoreSize;

const char kNoFileNameMessage[] = "%QFX-ERR-not a valid filename \r\n";
const char kMissingFileMessage[] = "\r\n%QFX-ERR-Redirected input file does not exist";
const char kNotAsciiMessage[] = "%QFX-ERR-Redirected input file not ascii (need CR,LF for end of line)\r\n";
const char kTooLargeMessage[] = "%QFX-ERR-Redirected input file too large\r\n";

enum class ParseResult { Loaded, TooLarge, LineTooLong, NotAscii };

// The walk over the file's data in the load area.
struct LoadParse {
    const uint8_t* data = nullptr;
    size_t dataEnd = 0;
    size_t position = 0;
    // Store bytes the strings take so far, tested against the store size.
    uint16_t storeUsage = 0;
    // Strings completed, those past the last one the list can hold too:
    // the too-large message reports them.
    uint16_t completed = 0;
};

bool refuse(Program& program, const char* message) {
    program.settings.exitCode = kExitRedirectFailed;
    program.settings.pendingMessage = message;
    return false;
}

bool refuseTooLarge(Program& program, uint16_t completed) {
    if (completed == 0) return refuse(program, kTooLargeMessage);
    char count[kGroupedSize] = {};
    groupDigits(completed, count);
    std::snprintf(program.composedMessage, sizeof program.composedMessage,
                  "%s         The 1st %s strings you entered would have fit\r\n", kTooLargeMessage, count);
    return refuse(program, program.composedMessage);
}

// The read failed: reported at once, like a searched file that cannot be
// read. Exit code 5 still tells a batch file that the strings are missing.
bool reportReadError(Program& program) {
    writeScreen(program, "%QFX-ERR-reading file ");
    writeScreen(program, program.settings.redirectName);
    printNewline(program);
    program.settings.exitCode = kExitRedirectFailed;
    return false;
}

// A second /R: the earlier file's strings are replaced, so it is closed
// rather than left open for the rest of the run.
void closeEarlierFile(Program& program) {
    RunSettings& settings = program.settings;
    if (!settings.redirectOpen) return;
    program.dos.close(settings.redirectHandle);
    settings.redirectHandle = kNoHandle;
    settings.redirectOpen = false;
}

// The data ends at the first NUL, if there is one before the end read.
size_t dataEnd(const uint8_t* data, size_t got) {
    const void* nul = std::memchr(data, 0, got);
    return nul == nullptr ? got : static_cast<size_t>(static_cast<const uint8_t*>(nul) - data);
}

// Adds to the store usage; false once it has run past the store.
bool useStore(LoadParse& parse, size_t bytes) {
    parse.storeUsage = static_cast<uint16_t>(parse.storeUsage + bytes);
    return parse.storeUsage <= kStoreLimit;
}

// Appends a completed string whose entry fits (the usage said so), while
// the list has room for it; its bytes become text bytes, so a string with
// a control byte in it is not cut apart when binary files are split into
// text blocks.
bool storeString(Program& program, const uint8_t* bytes, size_t length) {
    SearchStringList& list = program.strings;
    if (list.stringCount >= kMaxStrings) return true;  // refused once the parse ends
    const uint16_t position = list.appendPosition;
    if (!appendEntry(program, bytes, length)) return false;
    const uint8_t* stored = list.bytesAt(position);
    for (size_t i = 0; i < length; ++i) program.textByte[stored[i]] = true;
    return true;
}

// The first line end at or after `from`: a CR or an LF.
size_t lineEndFrom(const LoadParse& parse, size_t from) {
    for (size_t p = from; p < parse.dataEnd; ++p) {
        if (parse.data[p] == kCarriageReturn || parse.data[p] == kLineFeed) return p;
    }
    return parse.dataEnd;
}

// Cuts the data into lines ended by CR LF or by an LF alone, as DOS and
// Linux write them; a last line without a line end is a string too. A CR
// must be followed by an LF or end the data. The usage counts each byte
// taken, the CR or lone LF included, but not the LF after a CR nor the
// first byte of every line after the first, and the four entry bytes of
// each string: the store's own count of the strings, plus one.
ParseResult parseLoadArea(Program& program, LoadParse& parse) {
    const uint8_t* data = parse.data;
    for (bool firstLine = true; parse.position < parse.dataEnd; firstLine = false) {
        const size_t lineStart = parse.position;
        const size_t lineEnd = lineEndFrom(parse, lineStart);
        const bool lineEnded = lineEnd < parse.dataEnd;
        const size_t taken = lineEnd - lineStart + (lineEnded ? 1 : 0);
        const size_t uncounted = !firstLine ? 1 : 0;
        if (!useStore(parse, taken - uncounted)) return ParseResult::TooLarge;

        const size_t length = lineEnd - lineStart;
        if (length > kMaxStringLength) return ParseResult::LineTooLong;
        ++parse.completed;
        if (!useStore(parse, kEntryOverhead)) return ParseResult::TooLarge;
        if (!storeString(program, data + lineStart, length)) return ParseResult::TooLarge;

        parse.position = lineEnd + (lineEnded ? 1 : 0);
        if (!lineEnded || data[lineEnd] == kLineFeed || parse.position == parse.dataEnd) continue;
        if (data[parse.position] != kLineFeed) return ParseResult::NotAscii;
        ++parse.position;
    }
    return ParseResult::Loaded;
}

}  // namespace

bool loadRedirectedStrings(Program& program, const char* value, size_t length) {
    RunSettings& settings = program.settings;
    closeEarlierFile(program);
    if (value == nullptr || length == 0) return refuse(program, kNoFileNameMessage);
    char path[kTypedPathSize] = {};
    // No file has a name this long.
    if (length >= sizeof path) return refuse(program, kMissingFileMessage);
    std::memcpy(path, value, length);
    if (path[0] != '/') upperCaseDriveAndName(path, length);
    recordFileLocation(program, path, length, settings.redirectName, settings.redirectDirectory);
    if (program.dos.openForReading(path, settings.redirectHandle) != kNoError) {
        settings.redirectHandle = kNoHandle;
        return refuse(program, kMissingFileMessage);
    }
    settings.redirectOpen = true;

    size_t got = 0;
    if (program.dos.read(settings.redirectHandle, program.loadArea, sizeof program.loadArea, got) != kNoError) {
        return reportReadError(program);
    }
    // A full load area: the file may go on beyond it.
    if (got == sizeof program.loadArea) return refuseTooLarge(program, 0);

    program.strings.reset();
    LoadParse parse;
    parse.data = program.loadArea;
    parse.dataEnd = dataEnd(program.loadArea, got);
    switch (parseLoadArea(program, parse)) {
        case ParseResult::TooLarge: return refuseTooLarge(program, parse.completed);
        case ParseResult::LineTooLong: return refuse(program, kStringTooLongMessage);
        case ParseResult::NotAscii: return refuse(program, kNotAsciiMessage);
        case ParseResult::Loaded: break;
    }
    if (parse.completed > kMaxStrings) return refuse(program, kTooManyStringsMessage);
    setRequiredMatches(program);
    return true;
}

bool handleRedirect(Program& program, const char* word, size_t length, char) {
    const char* value = nullptr;
    size_t valueLength = 0;
    if (linuxPathValue(program, word, length, value, valueLength)) {
        return loadRedirectedStrings(program, value, valueLength);
    }
    if (!typedSwitchValue(program, word, length, value, valueLength)) return loadRedirectedStrings(program, nullptr, 0);
    return loadRedirectedStrings(program, value, valueLength);
}

}  // namespace qfx
