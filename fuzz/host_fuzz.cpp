// Fuzz target: the host's handling of hostile names and bytes: the 8.3
// names of a directory of fuzzed real names, the UTF-8 decoder, and the
// terminal screen drawing fuzzed bytes and cursor moves.
//
// Input: one byte choosing the piece, one byte of options, then the names
// (separated by "/") or the bytes.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_world.h"
#include "host/linux/cp437.h"
#include "host/linux/dos_names.h"
#include "host/linux/terminal_screen.h"

namespace {

// Feeds arbitrary bytes to three parts of the host and aborts through fail when a result breaks a
// rule. The entry point picks the part from the first byte and passes on what follows the two
// header bytes. The name and UTF-8 checks test results directly, by converting them again and
// comparing. The terminal check lets the screen draw into a memory file, closes the screen down,
// and only then reads the file back and examines each byte sent.
void fuzzNames(std::string_view rest) {
    std::set<std::string> unique;
    // The cap bounds the work for one input; names after the 300th distinct one are ignored.
    while (!rest.empty() && unique.size() < 300) {
        const std::string_view name = rest.substr(0, rest.find('/'));
        // Passing c_str() cuts the name at its first NUL byte, so "a\0b" is stored as "a". A name
        // that starts with NUL becomes empty and is erased after the loop.
        if (!name.empty() && name != "." && name != "..") unique.emplace(std::string(name).c_str());
        // Drops the name and its slash. The last name has no slash, so min keeps the count within
        // what is left: "ab/c" loses 3 bytes, then 1.
        rest.remove_prefix(std::min(rest.size(), name.size() + 1));
    }
    unique.erase("");
    // The views point into the strings held by the set, so the set must not change while names is
    // in use.
    std::vector<std::string_view> names(unique.begin(), unique.end());
    std::vector<qfx::ShortName> shown(names.size());
    qfx::ShortNamer namer;
    namer.assign(names, shown.data());
    std::set<std::string> seen;
    for (size_t i = 0; i < names.size(); ++i) {
        const char* text = shown[i].text;
        // This has to come first, because the string comparison below relies on the terminator.
        if (std::memchr(text, '\0', sizeof shown[i].text) == nullptr) qfx::fuzz::fail("8.3 name not ended");
        qfx::ShortName again;
        // A shown name must already be in its final form: converting it again has to succeed and
        // give the same text.
        if (!qfx::shortFormOf(text, again) || std::strcmp(again.text, text) != 0) {
            qfx::fuzz::fail("shown name is no valid 8.3 name", text);
        }
        if (!seen.insert(text).second) qfx::fuzz::fail("two entries show the same name", text);
    }
}

void fuzzUtf8(std::string_view rest) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(rest.data());
    // Moves on by one byte even after a success, so decoding is also tried from the middle of
    // sequences.
    for (size_t at = 0; at < rest.size(); ++at) {
        char32_t codePoint = 0;
        const size_t length = qfx::decodeUtf8(bytes + at, rest.size() - at, codePoint);
        if (length == 0) continue;
        // Checked before the comparison below, which would otherwise read past the input.
        if (length > rest.size() - at) qfx::fuzz::fail("decoded past the bytes");
        char encoded[4];
        const size_t back = qfx::encodeUtf8(codePoint, encoded);
        // Equal lengths also rule out overlong forms: if C0 80 decoded to 0, it would encode back
        // to one byte instead of two.
        if (back != length || std::memcmp(encoded, bytes + at, length) != 0) {
            qfx::fuzz::fail("decoding does not encode back");
        }
    }
}

// What the terminal received, without the screen's own CSI sequences:
// valid UTF-8 (when the locale is) with no control character but the CR,
// LF, BS and BEL the screen moves and beeps with.
void checkTerminalText(const std::string& output, bool utf8) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(output.data());
    for (size_t at = 0; at < output.size();) {
        if (bytes[at] == 0x1b) {
            if (at + 1 >= output.size() || bytes[at + 1] != '[') qfx::fuzz::fail("escape that is not CSI");
            at += 2;
            // Skips parameter bytes such as "12;5" up to the final byte, which lies in 0x40 to
            // 0x7E, like the H of a cursor move.
            while (at < output.size() && !(bytes[at] >= 0x40 && bytes[at] <= 0x7e)) {
                if (bytes[at] < 0x20 || bytes[at] > 0x3f) qfx::fuzz::fail("odd byte inside a CSI sequence");
                ++at;
            }
            ++at;
            continue;
        }
        char32_t codePoint = bytes[at];
        size_t length = 1;
        // Bytes from 0x80 up must decode in both modes; utf8 only selects the failure text.
        if (codePoint >= 0x80) {
            length = qfx::decodeUtf8(bytes + at, output.size() - at, codePoint);
            if (length == 0) qfx::fuzz::fail(utf8 ? "invalid UTF-8 (UTF-8 locale)" : "invalid UTF-8");
        }
        const bool allowed = codePoint == '\r' || codePoint == '\n' || codePoint == '\b' || codePoint == '\a';
        // The range 0x7F to 0x9F holds DEL and the C1 controls. C2 9B, for one, decodes to 0x9B,
        // which a terminal may take as the start of a control sequence.
        if (!allowed && (codePoint < 32 || (codePoint >= 0x7f && codePoint < 0xa0))) {
            qfx::fuzz::fail("raw control byte reached the terminal", std::to_string(codePoint));
        }
        at += length;
    }
}

void fuzzTerminal(uint8_t options, std::string_view rest) {
    const bool utf8 = (options & 1) != 0;
    // The locale belongs to the whole process, so it is set on every call and does not carry over
    // from the previous input.
    std::setlocale(LC_CTYPE, utf8 ? "C.UTF-8" : "C");
    const int fd = memfd_create("terminal", 0);
    if (fd < 0) return;
    qfx::BreakLine breakLine;
    qfx::TerminalSetup setup;
    setup.outputFd = fd;
    // Gives 2 to 9 rows, and the window case below divides by rows - 1. Options 0x35 give 4 rows
    // and, on the next line, 16 columns. Colour shares bit 1 with the row count, so it is on just
    // when the number of rows set here is odd.
    setup.rows = 2 + (options >> 1) % 8;
    setup.columns = 1 + (options >> 4) * 5;
    setup.utf8 = utf8;
    setup.colour = (options & 2) != 0;
    setup.askCursor = false;
    {
        qfx::TerminalScreen screen(breakLine, setup);
        screen.initialise();
        const int rows = screen.rows();
        const int columns = screen.columns();
        std::vector<qfx::Cell> saved(static_cast<size_t>(columns));
        // Control bytes 0xF0 to 0xFF stand for the screen's other operations;
        // the rest is text written byte by byte.
        for (size_t i = 0; i < rest.size(); ++i) {
            const auto byte = static_cast<uint8_t>(rest[i]);
            // Operations with an argument take the next byte and skip it; at the end of the input
            // the argument is 0.
            const uint8_t arg = i + 1 < rest.size() ? static_cast<uint8_t>(rest[i + 1]) : 0;
            switch (byte) {
                case 0xF0:
                    screen.addressWholeScreen();
                    // The column may equal columns, one past the last cell.
                    screen.setCursor(arg % rows, arg % (columns + 1));
                    ++i;
                    break;
                case 0xF1:
                    screen.setAttribute(arg);
                    ++i;
                    break;
                case 0xF2: {
                    // With 4 rows and arg 0x57, top is 1 + 87 % 3 = 1 and the bottom is 1 + 5 % 3
                    // = 3. Top never passes rows - 1, so the second divisor is at least 1.
                    const int top = 1 + arg % (rows - 1);
                    screen.defineWindow(top, top + (arg >> 4) % (rows - top));
                    screen.addressWindow();
                    ++i;
                    break;
                }
                case 0xF3:
                    screen.fillCells(arg, static_cast<uint8_t>(arg * 7), arg % (columns + 1));
                    ++i;
                    break;
                case 0xF4:
                    screen.saveRow(arg % rows, saved.data());
                    ++i;
                    break;
                case 0xF5:
                    screen.restoreRow(arg % rows, saved.data());
                    ++i;
                    break;
                case 0xF6: screen.flush(); break;
                case 0xF7:
                    screen.writeRepeated(arg, arg % 90);
                    ++i;
                    break;
                // Bytes 0xF8 to 0xFF land here too and are written as text.
                default: screen.writeChar(byte); break;
            }
        }
        screen.flush();
        screen.restore();
    }
    std::string output;
    // The end offset is the file's size, and pread then reads from offset 0 whatever the file
    // position is.
    output.resize(static_cast<size_t>(lseek(fd, 0, SEEK_END)));
    const ssize_t got = pread(fd, output.data(), output.size(), 0);
    close(fd);
    if (got != static_cast<ssize_t>(output.size())) return;
    checkTerminalText(output, utf8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Returning -1 tells libFuzzer not to add the input to its corpus.
    if (size < 2 || size > 8000) return -1;
    const uint8_t options = data[1];
    const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    switch (data[0] % 3) {
        case 0: fuzzNames(rest); break;
        case 1: fuzzUtf8(rest); break;
        default: fuzzTerminal(options, rest); break;
    }
    return 0;
}
