// The manual page keeps up with the program: every letter of the switch
// table, and every switch form the README's table names, has a tagged
// paragraph under SWITCHES.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "cli/switches.h"

namespace qfx {
namespace {

std::string readSourceFile(const std::string& relative) {
    std::ifstream in(std::string(QFX_SOURCE_DIR) + "/" + relative);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void eraseAll(std::string& text, const std::string& what) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

// The forms the tags of the SWITCHES section name, as the reader sees them
// ("/W=b,a" from "\fB/W=\fP\fIb\fP\fB,\fP\fIa\fP"), each tag cut at ", ".
std::set<std::string> switchFormsOfThePage() {
    std::istringstream page(readSourceFile("doc/qfx.1"));
    std::set<std::string> forms;
    bool inSwitches = false;
    bool tagFollows = false;
    for (std::string line; std::getline(page, line);) {
        if (line.rfind(".SH", 0) == 0) inSwitches = line == ".SH SWITCHES";
        if (!inSwitches) continue;
        if (tagFollows) {
            if (line.rfind(".B ", 0) == 0) line.erase(0, 3);
            for (const char* escape : {"\\fB", "\\fI", "\\fR", "\\fP", "\\&"}) eraseAll(line, escape);
            for (size_t at = line.find("\\-"); at != std::string::npos; at = line.find("\\-")) line.erase(at, 1);
            std::string rest = line;
            for (size_t cut = rest.find(", "); cut != std::string::npos; cut = rest.find(", ")) {
                forms.insert(rest.substr(0, cut));
                rest.erase(0, cut + 2);
            }
            forms.insert(rest);
        }
        tagFollows = line == ".TP";
    }
    return forms;
}

// Whether a form names the switch `name`: it starts with it and no further
// letter follows ("/BN" names /BN, not /B).
bool names(const std::string& form, const std::string& name) {
    if (form.rfind(name, 0) != 0) return false;
    return form.size() == name.size() || !(form[name.size()] >= 'A' && form[name.size()] <= 'Z');
}

bool pageNames(const std::set<std::string>& forms, const std::string& name) {
    for (const std::string& form : forms) {
        if (names(form, name)) return true;
    }
    return false;
}

TEST(ManualPage, EveryLetterOfTheSwitchTableHasItsParagraph) {
    const std::set<std::string> forms = switchFormsOfThePage();
    ASSERT_FALSE(forms.empty());
    int letters = 0;
    for (int ch = 1; ch < 256; ++ch) {
        if (!isSwitchLetter(static_cast<char>(ch))) continue;
        ++letters;
        const std::string prefix = std::string("/") + static_cast<char>(ch);
        bool found = false;
        for (const std::string& form : forms) found = found || form.rfind(prefix, 0) == 0;
        EXPECT_TRUE(found) << prefix << " has no paragraph in the manual page";
    }
    EXPECT_GT(letters, 0);
}

// The README's switch table names the longer forms too (/BN, /MIN, /#H).
TEST(ManualPage, EverySwitchFormOfTheReadmeHasItsParagraph) {
    const std::set<std::string> forms = switchFormsOfThePage();
    std::istringstream readme(readSourceFile("README.md"));
    int rows = 0;
    for (std::string line; std::getline(readme, line);) {
        if (line.rfind("| `/", 0) != 0) continue;
        ++rows;
        const std::string cell = line.substr(2, line.find(" |", 2) - 2);
        for (size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open + 1)) {
            const size_t close = cell.find('`', open + 1);
            const std::string form = cell.substr(open + 1, close - open - 1);
            size_t end = 2;
            while (end < form.size() && form[end] >= 'A' && form[end] <= 'Z') ++end;
            const std::string name = form.substr(0, end);
            EXPECT_TRUE(pageNames(forms, name)) << name << " (README: " << form << ") is not in the manual page";
            open = close;
        }
    }
    EXPECT_GT(rows, 20);
}

}  // namespace
}  // namespace qfx
