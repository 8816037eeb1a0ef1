// The 8.3 names the host shows for real directory entries.
#include "host/linux/dos_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace qfx {
namespace {

// The names a directory of these real names shows, in real-name order.
std::vector<std::string> shownNames(std::vector<std::string_view> names) {
    std::sort(names.begin(), names.end());
    std::vector<ShortName> shown(names.size());
    ShortNamer namer;
    namer.assign(names, shown.data());
    std::vector<std::string> result;
    for (const auto& name : shown) result.emplace_back(name.text);
    return result;
}

std::string alone(std::string_view name) { return shownNames({name}).front(); }

TEST(DosNames, EachNameAlone) {
    const std::pair<const char*, const char*> cases[] = {
        {"README.md", "README.MD"},
        {"Makefile.am", "MAKEFILE.AM"},
        {"readme", "README"},
        {"A~1.TXT", "A~1.TXT"},
        {"12345678.123", "12345678.123"},
        {"CMakeLists.txt", "CMAKEL~1.TXT"},
        {"123456789", "123456~1"},
        {"a.html", "A~1.HTM"},
        {".bashrc", "BASHRC~1"},
        {"..x.y", "X~1.Y"},
        {".config.d", "CONFIG~1.D"},
        {"a.b.c", "AB~1.C"},
        {"abc.", "ABC~1"},
        {"my file.txt", "MYFILE~1.TXT"},
        {"a+b=c[1].txt", "ABC1~1.TXT"},
        {"x.t+x+t", "X~1.TXT"},
        {"+++", "~1"},
        {"...", "~1"},
        {"\xc3\xbc"
         "ber.txt",
         "\xc3\xbc"
         "BER.TXT"},  // bytes above 127 are valid
        {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.txt", "\xe6\x97\xa5\xe6\x9c\xac~1.TXT"},
        {"tab\there", "TABHER~1"},
    };
    for (const auto& [real, shown] : cases) EXPECT_EQ(alone(real), shown) << real;
}

TEST(DosNames, CollisionsGoByRealNameOrder) {
    // Upper case sorts first, so README.TXT keeps its name and the others
    // that differ only in case get aliases.
    EXPECT_EQ(shownNames({"readme.txt", "README.TXT", "Readme.txt"}),
              (std::vector<std::string>{"README.TXT", "README~1.TXT", "README~2.TXT"}));
    // An alias never takes a name that a real 8.3 name holds, wherever it sorts.
    EXPECT_EQ(shownNames({"longname.text", "LONGNA~1.TEX"}),
              (std::vector<std::string>{"LONGNA~1.TEX", "LONGNA~2.TEX"}));
    EXPECT_EQ(shownNames({".profile", "profile"}), (std::vector<std::string>{"PROFIL~1", "PROFILE"}));
}

TEST(DosNames, ManyAliasesOfOneStemCutTheBase) {
    std::vector<std::string> storage;
    for (int i = 0; i < 120; ++i) storage.push_back("logfile-" + std::to_string(1000 + i) + ".log");
    std::vector<std::string_view> names(storage.begin(), storage.end());
    auto shown = shownNames(names);
    EXPECT_EQ(shown[0], "LOGFIL~1.LOG");
    EXPECT_EQ(shown[8], "LOGFIL~9.LOG");
    EXPECT_EQ(shown[9], "LOGFI~10.LOG");
    EXPECT_EQ(shown[98], "LOGFI~99.LOG");
    EXPECT_EQ(shown[99], "LOGF~100.LOG");
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(std::adjacent_find(shown.begin(), shown.end()), shown.end());
}

// Names given before keep their place, whatever sorts before them now; the
// others take what is left.
TEST(DosNames, NamesGivenBeforeAreKept) {
    ShortNamer namer;
    std::vector<std::string_view> names = {"longname0", "longname1", "longname3", "readme"};
    ShortName one;
    ShortName two;
    std::strcpy(one.text, "LONGNA~1");
    std::strcpy(two.text, "LONGNA~2");
    const ShortName* kept[] = {nullptr, &one, &two, nullptr};
    ShortName out[4];
    namer.assign(names, out, kept);
    EXPECT_STREQ(out[0].text, "LONGNA~3");
    EXPECT_STREQ(out[1].text, "LONGNA~1");
    EXPECT_STREQ(out[2].text, "LONGNA~2");
    EXPECT_STREQ(out[3].text, "README");
}

TEST(DosNames, NamerIsReusedAcrossDirectories) {
    ShortNamer namer;
    std::vector<std::string_view> first = {"a-very-long-name", "b"};
    std::vector<std::string_view> second = {"a-very-long-name"};
    ShortName out[2];
    namer.assign(first, out);
    namer.assign(second, out);
    EXPECT_STREQ(out[0].text, "A-VERY~1");
}

}  // namespace
}  // namespace qfx
