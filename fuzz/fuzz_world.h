// What the fuzz targets share: a small fixed file tree on the in-memory
// host, the cutting of a fuzz input into parts, and the failure report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/test_host.h"

namespace qfx::fuzz {

// Stops the run with a message libFuzzer shows next to the input.
[[noreturn]] inline void fail(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "\n*** invariant broken: %s\n%s\n", what, detail.c_str());
    std::abort();
}

// Bytes outside printable ASCII as \xHH, for failure reports.
inline std::string escaped(std::string_view bytes) {
    std::string out;
    for (const char ch : bytes) {
        const auto byte = static_cast<uint8_t>(ch);
        if (byte >= 32 && byte < 127 && byte != '\\') {
            out += ch;
            continue;
        }
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", byte);
        out += hex;
    }
    return out;
}

// Takes the next part of `rest` up to a NUL byte (all of it when none).
inline std::string_view takePart(std::string_view& rest) {
    const size_t end = rest.find('\0');
    std::string_view part = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    return part;
}

// A text of `lines` numbered lines, CR LF ended, long enough to need
// refills when `lines` is large.
inline std::string numberedLines(int lines, const char* word) {
    std::string text;
    for (int i = 1; i <= lines; ++i) {
        text += "line ";
        text += std::to_string(i);
        text += ' ';
        text += word;
        text += (i % 7 == 0) ? "\n" : "\r\n";
    }
    return text;
}

// A fixed tree with text, binary, empty, hidden, read-only, special and
// large files on drives C: and D:, dated over a few years.
inline void buildWorld(test::TestHost& host) {
    MemoryDos& dos = host.dos;
    dos.addDrive('D');
    dos.setToday({1996, 6, 15});
    dos.setTimes({{10, 0, 0, 0}, {10, 0, 1, 50}});
    dos.setEnvironment("PATH", "C:\\");
    dos.addFile("C:\\A.TXT", "what where when\r\nwhat\r\nwhere\r\nwhen\r\nWhAt ThE hElL\r\n", kAttrArchive,
                packDate(1995, 12, 31), packTime(23, 59, 58));
    dos.addFile("C:\\B.DOC", "mixed\nline ends\r\rhere\r\n\r\nPARAGRAPH two\r\nDESC ription\r\n   more\r\n",
                kAttrArchive, packDate(1996, 1, 1));
    std::string binary;
    for (int i = 0; i < 3000; ++i) binary += static_cast<char>((i * 37) & 0xFF);
    binary += std::string_view("readable text block where what\0\1\2", 33);
    binary += "another block when";
    dos.addFile("C:\\BIN.EXE", binary, kAttrArchive, packDate(1990, 5, 5));
    dos.addFile("C:\\BIG.TXT", numberedLines(900, "what where"), kAttrArchive, packDate(1996, 6, 15));
    dos.addFile("C:\\EMPTY.TXT", "", kAttrArchive, packDate(1980, 1, 1), packTime(0, 0, 0));
    dos.addFile("C:\\RO.TXT", "read only when\r\n", kAttrArchive | kAttrReadOnly, packDate(2000, 2, 29));
    dos.addFile("C:\\HIDDEN.SYS", "hidden what\r\n", kAttrHidden | kAttrSystem, packDate(1996, 6, 14));
    dos.addFile("C:\\SUB\\C.TXT", "sub what\r\n", kAttrArchive, packDate(1996, 3, 3));
    dos.addFile("C:\\SUB\\DEEP\\D.TXT", "deep where\r\nlong " + std::string(300, 'x') + "\r\n");
    dos.addFile("C:\\SUB\\DEEP\\E.BIN", std::string("\0\0\0where\0\0", 10));
    dos.addDirectory("C:\\SUB\\EMPTYDIR");
    dos.addSpecial("C:\\SUB\\FIFO");
    dos.addFile("C:\\WIDE.TXT", std::string(9000, 'w') + "\r\nwhat\r\n");
    dos.addFile("C:\\SUB\\BAD.TXT", "unreadable\r\n");
    dos.failReads("C:\\SUB\\BAD.TXT");
    dos.addFile("D:\\E.TXT", "drive d what\r\n", kAttrArchive, packDate(1997, 7, 7));
    dos.addFile("D:\\X\\Y\\Z.TXT", "z where\r\n");
}

}  // namespace qfx::fuzz
