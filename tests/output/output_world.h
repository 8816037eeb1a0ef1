// A program on the in-memory host for the output tests: a virtual screen
// that notes what it showed at every wait for a key and can act as the
// plain screen, and helpers to print and to read back the output file.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/switch_handlers.h"
#include "output/output_channel.h"
#include "support/test_host.h"

namespace qfx::test {

class WatchedScreen : public VirtualScreen {
public:
    WatchedScreen(BreakLine& breakLine, int rows, int columns) : VirtualScreen(breakLine, rows, columns) {}

    bool isPlain() const override { return plain; }
    int readKey() override {
        shownAtRead.push_back(screenText());
        if (!VirtualScreen::keyAvailable() && !answers.empty()) {
            const int key = answers.front();
            answers.pop_front();
            if (key == kBreakDuringWait) {
                breakLine_.raise();
                breakLine_.poll();
            }
            if (key == kResizeDuringWait) {
                changeSize(resizeRows, resizeColumns);
                return VirtualScreen::readKey();
            }
            return key;
        }
        return VirtualScreen::readKey();
    }

    // An answer that is no key: Ctrl-C pressed while the wait is on (the
    // break line's handler takes it).
    static constexpr int kBreakDuringWait = -2;
    // The window is resized to resizeRows x resizeColumns while the wait
    // is on.
    static constexpr int kResizeDuringWait = -3;
    int resizeRows = 25;
    int resizeColumns = 80;

    bool plain = false;
    // Keys given only to a wait (a read while no key is pending), so the
    // polls made while printing do not take them.
    std::deque<int> answers;
    // The whole screen's text each time a key was read or waited for.
    std::vector<std::string> shownAtRead;
};

inline size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

struct OutputWorld {
    explicit OutputWorld(int rows = 25, int columns = 80)
        : host(rows, columns),
          screen(host.breakLine, rows, columns),
          program(std::make_unique<Program>(Host{host.dos, screen})) {}

    Program& prog() { return *program; }
    RunSettings& settings() { return program->settings; }

    // Through the line-printer slot, as every result is printed.
    bool print(std::string_view text) {
        return program->settings.linePrinter(*program, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }

    static constexpr const char* kOutFile = "C:\\OUT.TXT";
    void toFile(const char* name = kOutFile) { ASSERT_TRUE(takeOutputFile(*program, name, std::strlen(name))); }
    // What the file holds once the line still being written has gone out.
    std::string fileText(const char* name = kOutFile) const {
        flushOutputFile(*program);
        return host.dos.fileContent(name);
    }

    // The read buffer holds `text`; the current record is all of it.
    void setRecord(std::string_view text) {
        std::memcpy(program->buffer.bytes, text.data(), text.size());
        program->buffer.dataLength = static_cast<uint16_t>(text.size());
        program->record.start = 0;
        program->record.end = static_cast<uint16_t>(text.size());
        program->record.length = program->record.end;
        program->match.spanCount = 0;
    }
    void addSpan(uint16_t position, uint16_t length) {
        program->match.spans[program->match.spanCount++] = {position, length};
    }

    // One letter a cell of a row: N normal (0x07), H highlight (0x0F),
    // S status (0x70), ? anything else.
    std::string attributes(int row, int from, int count) const {
        std::string letters;
        for (int column = from; column < from + count; ++column) {
            switch (screen.cellAt(row, column).attr) {
                case 0x07: letters += 'N'; break;
                case 0x0F: letters += 'H'; break;
                case 0x70: letters += 'S'; break;
                default: letters += '?'; break;
            }
        }
        return letters;
    }

    TestHost host;
    WatchedScreen screen;
    std::unique_ptr<Program> program;
};

}  // namespace qfx::test
