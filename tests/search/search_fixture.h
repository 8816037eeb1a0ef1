// A program on the in-memory host for the reading, matching and selection
// tests: search strings, results sent to a file on drive D:, and files of
// drive C: searched one by one or through the file list.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

#include "cli/file_list.h"
#include "cli/switch_handlers.h"
#include "core/match_state.h"
#include "core/program.h"
#include "output/output_channel.h"
#include "search/search_file.h"
#include "search/string_list.h"
#include "select/file_enum.h"
#include "support/test_host.h"

namespace qfx::test {

struct SearchSession {
    SearchSession() {
        // As start-up and the run phase leave them.
        program.settings.foldCase = true;
        program.setFolding(true);
        for (int ch = 180; ch <= 223; ++ch) program.textByte[ch] = false;
        host.dos.addDrive('D');
    }

    void useStrings(std::initializer_list<const char*> strings) {
        for (const char* text : strings) {
            ASSERT_TRUE(appendEntry(program, reinterpret_cast<const uint8_t*>(text), std::strlen(text)));
        }
        setRequiredMatches(program);
    }

    // Results (headers, line numbers, records) go to D:\RESULT.TXT; with
    // `headers` false only the records are written.
    void resultsToFile(bool headers = false) {
        const char path[] = "D:\\RESULT.TXT";
        ASSERT_TRUE(takeOutputFile(program, path, sizeof path - 1));
        program.settings.justMatches = !headers;
    }
    // Once the line still being written has gone out.
    std::string results() {
        flushOutputFile(program);
        return host.dos.fileContent("D:\\RESULT.TXT");
    }

    // Opens, searches and closes one file of the current directory.
    void searchOne(const char* name) {
        ASSERT_TRUE(openSearchFile(program, name));
        if (!program.buffer.fileOpen) return;
        searchFile(program);
        closeSearchFile(program);
    }
    void searchText(const std::string& content) {
        host.dos.addFile("C:\\DATA.TXT", content);
        searchOne("DATA.TXT");
    }

    // Runs the default driver over this file list.
    bool runList(const char* list) {
        splitList(program.fileList, list, std::strlen(list), false);
        return runFileList(program);
    }

    // What reached the screen, without CR (the screen line printer follows
    // every LF with one).
    std::string screen() const {
        std::string text = host.screen.transcript();
        std::erase(text, '\r');
        return text;
    }

    TestHost host;
    std::unique_ptr<Program> owned = host.makeProgram();
    Program& program = *owned;
};

}  // namespace qfx::test
