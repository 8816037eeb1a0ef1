// The documentation of /?: its sections and switch entries in order, its
// line format, and how it reaches an output file and a paged screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_support.h"
#include "cli/usage.h"
#include "core/version.h"

namespace qfx {
namespace {

using Strings = std::vector<std::string>;

const char kUsageStart[] = "Usage:\r\n";
const char kUsageLastLine[] = "  /#=n or /#H=n Print line numbers (n = number of chars. to use)\r\n";
const char kMorePrompt[] = "Hit any key for more (ESC to Quit)";

// What /O=QFX.DOC /? leaves in a file that held `earlier`.
std::string helpFile(const std::string& earlier) {
    test::TestHost host;
    host.dos.addFile("C:\\QFX.DOC", earlier);
    test::runWith(host, "/O=QFX.DOC /?");
    return host.dos.fileContent("C:\\QFX.DOC");
}

// The documentation alone, as written: everything after the usage screen.
std::string documentation() {
    const std::string file = helpFile("");
    const size_t usageEnd = file.find(kUsageLastLine);
    if (usageEnd == std::string::npos) return "";
    return file.substr(usageEnd + sizeof kUsageLastLine - 1);
}

// Where each piece is found after the one before it; npos from the first
// one missing on.
std::vector<size_t> positionsInOrder(const std::string& text, const Strings& pieces) {
    std::vector<size_t> at;
    size_t from = 0;
    for (const std::string& piece : pieces) {
        const size_t found = from == std::string::npos ? from : text.find(piece, from);
        at.push_back(found);
        from = found == std::string::npos ? found : found + piece.size();
    }
    return at;
}

void expectInOrder(const std::string& text, const Strings& pieces) {
    const std::vector<size_t> at = positionsInOrder(text, pieces);
    for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_NE(at[i], std::string::npos) << "missing or out of order: " << pieces[i];
    }
}

size_t count(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

TEST(Documentation, HasItsSectionsInOrder) {
    const std::string doc = documentation();
    const Strings headings = {
        "Disclaimer of warranty:",
        "Some further info about switches:",
        "Prompting:",
        "An example to try:",
        "Files:",
        "Search Strings:",
        "Statistical Info:",
        "Limitations:",
        "Screen Display:",
        "Environment Variable:",
        "Error handling:",
        "Error levels:",
        "Known problems:",
        "Technical:",
        "Future enhancements under consideration:",
    };
    Strings lines;
    for (const std::string& heading : headings) lines.push_back("\r\n" + heading + "\r\n");
    expectInOrder(doc, lines);
    for (const std::string& line : lines) EXPECT_EQ(count(doc, line), 1u) << line;
    EXPECT_EQ(doc.rfind("\r\nDisclaimer of warranty:\r\n", 0), 0u);  // it comes first
}

TEST(Documentation, HasAnEntryForEverySwitchInOrder) {
    const std::string doc = documentation();
    const size_t from = doc.find("Some further info about switches:");
    const size_t to = doc.find("\r\nPrompting:\r\n");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    const std::string entries = doc.substr(from, to - from);
    const Strings forms = {
        "/A",      "/B",          "/C:#", "/D#",         "/E",     "/F",      "/FR",
        "/FS",     "/G",          "/H",   "/I=ASHRE",    "/J",     "/K:#",    "/L:*?",
        "/MIN=#",  "/MAX=#",      "/M=A", "/M=O",        "/M=NOR", "/M=NAND", "/M",
        "/N",      "/O=filename", "/P:#", "/R=filename", "/S",     "/SN",     "/BEfore=",
        "/SInce=", "/T",          "/U",   "/W",          "/WP",    "/WR:#",   "/X=file,file,etc",
        "/?",      "/#=n",
    };
    // Each entry is headed by its form at the start of a line and a tab.
    Strings heads;
    for (const std::string& form : forms) heads.push_back("\r\n" + form + "\t");
    expectInOrder(entries, heads);
    for (const std::string& head : heads) EXPECT_EQ(count(entries, head), 1u) << head;
}

TEST(Documentation, LinesAreShortCrLfEndedAndIndentedWithTabs) {
    const std::string doc = documentation();
    ASSERT_GT(doc.size(), 20000u);
    ASSERT_EQ(doc.substr(doc.size() - 2), "\r\n");
    size_t tabbedLines = 0;
    size_t lineStart = 0;
    int lineNumber = 1;
    for (size_t i = 0; i < doc.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(doc[i]);
        if (ch == '\r') {
            ASSERT_LT(i + 1, doc.size());
            ASSERT_EQ(doc[i + 1], '\n') << "a CR without LF in line " << lineNumber;
            int column = 0;  // the width once tabs are expanded to stops of 8
            for (size_t j = lineStart; j < i; ++j) column = doc[j] == '\t' ? (column / 8 + 1) * 8 : column + 1;
            EXPECT_LE(column, 79) << "line " << lineNumber;
            if (doc[lineStart] == '\t') ++tabbedLines;
            ++i;
            lineStart = i + 1;
            ++lineNumber;
            continue;
        }
        ASSERT_NE(ch, '\n') << "an LF without CR in line " << lineNumber;
        ASSERT_TRUE(ch == '\t' || (ch >= 32 && ch < 127)) << "byte " << int(ch) << " in line " << lineNumber;
    }
    EXPECT_GT(tabbedLines, 300u);
}

TEST(Documentation, HelpIntoAFileAppendsBannerUsageScreenAndDocumentation) {
    const std::string doc = documentation();
    ASSERT_FALSE(doc.empty());
    const std::string file = helpFile("earlier\r\n");
    // The banner line and its line break, then the usage screen, then the
    // documentation, all after what the file held.
    const std::string head = std::string("earlier\r\n") + kBannerLine + "\r\n" + kUsageStart;
    EXPECT_EQ(file.rfind(head, 0), 0u);
    const size_t usageEnd = file.find(kUsageLastLine);
    ASSERT_NE(usageEnd, std::string::npos);
    EXPECT_EQ(file.substr(usageEnd + sizeof kUsageLastLine - 1), doc);

    test::TestHost host;
    host.dos.addFile("C:\\QFX.DOC", "");
    const test::RunResult run = test::runWith(host, "/O=QFX.DOC /?");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.screen.find(kUsageStart), std::string::npos);
    EXPECT_EQ(run.screen.find("Disclaimer of warranty:"), std::string::npos);
}

TEST(Documentation, PagesByTheScreenAndEscAtAPromptEndsTheRun) {
    test::TestHost host;
    // Any key at the first page prompt, ESC at the second.
    const test::RunResult run = test::runWith(host, "/?", " \x1b");
    const std::string& shown = run.screen;
    EXPECT_EQ(run.exitCode, 3);
    ASSERT_EQ(count(shown, kMorePrompt), 2u);
    const size_t first = shown.find(kMorePrompt);
    const size_t second = shown.find(kMorePrompt, first + 1);
    // 23 lines to a page on 25 rows: the banner and 22 usage lines come
    // before the first prompt (after the start-up line break, which no
    // page counts), then 23 more.
    EXPECT_EQ(count(shown.substr(0, first), "\n"), 1u + 23u);
    EXPECT_EQ(count(shown.substr(first, second - first), "\n"), 23u);
    EXPECT_EQ(shown.find("Future enhancements under consideration:"), std::string::npos);
    EXPECT_EQ(shown.find("Hit Any KEY to EXIT"), std::string::npos);
}

}  // namespace
}  // namespace qfx
