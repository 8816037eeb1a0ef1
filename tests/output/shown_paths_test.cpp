// Real paths on request (QFX_NAMES=real): file headers, the /F listing,
// directory lines and messages about a file show what an 8.3 name stands
// for, as a shell in the start directory takes it; any other setting
// leaves every byte of the output as it was.
#include <gtest/gtest.h>

#include <string>

#include "support/test_host.h"

namespace qfx::test {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct Named {
    const char* dosName;
    const char* realName;
    const char* shownOnC;  // in C:\KERNEL\, real name "kernel"
    const char* shownOnZ;  // in Z:\SRC\, real name "src"
};

const Named kNames[] = {
    {"A.TXT", "a.txt", "kernel/a.txt", "/src/a.txt"},
    {"TRACE_~1.C", "trace_events.c", "kernel/trace_events.c", "/src/trace_events.c"},
    {"CMAKEL~1.TXT", "CMakeLists.txt", "kernel/CMakeLists.txt", "/src/CMakeLists.txt"},
    {"BASHRC~1", ".bashrc", "kernel/.bashrc", "/src/.bashrc"},
    {"MYFILE~1.TXT", "my  file.txt", "'kernel/my  file.txt'", "'/src/my  file.txt'"},
    {"CAF~1.TXT", "caf\xc3\xa9.txt", "'kernel/caf'$'\\303\\251''.txt'", "'/src/caf'$'\\303\\251''.txt'"},
    {"ESC~1.TXT", "esc\x1b.txt", "'kernel/esc'$'\\033''.txt'", "'/src/esc'$'\\033''.txt'"},
};

struct Place {
    char drive;
    const char* directory;
    const char* realDirectory;
};

const Place kPlaces[] = {{'C', "C:\\KERNEL", "kernel"}, {'Z', "Z:\\SRC", "src"}};

enum class Kind { Search, Listing, OpenFails };

// What the screen was given in a run on a tree of one file, with its real
// names known to the host or not.
std::string transcriptOf(const Place& place, const Named& named, Kind run, const char* setting, bool realNamesKnown) {
    TestHost host(25, 132);  // no line wraps
    host.dos.addDrive(place.drive);
    const std::string path = std::string(place.directory) + "\\" + named.dosName;
    host.dos.addFile(path, "key\r\n");
    if (realNamesKnown) {
        host.dos.setRealName(place.directory, place.realDirectory);
        host.dos.setRealName(path, named.realName);
    }
    if (run == Kind::OpenFails) host.dos.failOpen(path, kErrAccessDenied);
    if (setting != nullptr) host.dos.setEnvironment("QFX_NAMES", setting);
    const std::string files = std::string(place.directory) + "\\*.*";
    host.run(run == Kind::Listing ? "/F " + files : files + " key");
    return host.screen.transcript();
}

TEST(RealNames, HeadersListingsAndMessagesShowTheRealPath) {
    for (const Place& place : kPlaces) {
        for (const Named& named : kNames) {
            const std::string shown = place.drive == 'C' ? named.shownOnC : named.shownOnZ;
            SCOPED_TRACE(shown);
            const std::string dosPath = std::string(place.directory) + "\\" + named.dosName;
            EXPECT_TRUE(
                contains(transcriptOf(place, named, Kind::Search, "real", true), "--------  " + shown + "\r\n"));
            // The columns stay; the real path comes after the time.
            EXPECT_TRUE(contains(transcriptOf(place, named, Kind::Listing, "real", true),
                                 "  01/01/96  12:00:00  " + shown + "  " + dosPath + "\r\n"));
            EXPECT_TRUE(contains(transcriptOf(place, named, Kind::OpenFails, "real", true),
                                 "%QFX-ERR-reading file " + shown + ": Access denied"));
        }
    }
}

TEST(RealNames, AnyOtherSettingLeavesTheOutputAsItWas) {
    for (const Place& place : kPlaces) {
        for (const Named& named : kNames) {
            SCOPED_TRACE(named.dosName);
            for (const Kind run : {Kind::Search, Kind::Listing, Kind::OpenFails}) {
                const std::string before = transcriptOf(place, named, run, nullptr, false);
                EXPECT_TRUE(contains(before, named.dosName));
                for (const char* setting : {static_cast<const char*>(nullptr), "", "REAL", "real ", "1"}) {
                    EXPECT_EQ(transcriptOf(place, named, run, setting, true), before) << (setting ? setting : "none");
                }
            }
        }
    }
}

// Directory lines show the directory's real path ("./" and "/" for the
// roots); a directory that cannot be entered and a file that cannot be
// read are named by theirs.
TEST(RealNames, DirectoryLinesAndWalkMessagesShowRealPaths) {
    TestHost host(40, 80);
    host.dos.addDrive('Z');
    host.dos.addFile("C:\\KERNEL\\MYDIR~1\\X.TXT", "key\r\n");
    host.dos.addFile("C:\\KERNEL\\MYDIR~1\\BAD.TXT", "key\r\n");
    host.dos.addDirectory("C:\\KERNEL\\LOCKED");
    host.dos.addFile("Z:\\ETC\\HOSTS", "key\r\n");
    host.dos.setRealName("C:\\KERNEL", "kernel");
    host.dos.setRealName("C:\\KERNEL\\MYDIR~1", "my dir");
    host.dos.setRealName("C:\\KERNEL\\MYDIR~1\\X.TXT", "x.txt");
    host.dos.setRealName("C:\\KERNEL\\MYDIR~1\\BAD.TXT", "Bad.txt");
    host.dos.setRealName("C:\\KERNEL\\LOCKED", "Locked");
    host.dos.setRealName("Z:\\ETC", "etc");
    host.dos.setRealName("Z:\\ETC\\HOSTS", "hosts");
    host.dos.setDirectoryAccess("C:\\KERNEL\\LOCKED", true, false);
    host.dos.failReads("C:\\KERNEL\\MYDIR~1\\BAD.TXT");
    host.dos.setEnvironment("QFX_NAMES", "real");
    host.run("/S C:\\*.TXT,Z:\\*.* key");
    const std::string out = host.screen.screenText();
    const char* expected =
        "\n./\n"
        "kernel/\n"
        "\n"
        "UN-ABLE TO CHANGE DIRECTORY\n"
        "kernel/Locked/\n"
        "'kernel/my dir/'\n"
        "%QFX-ERR-reading file 'kernel/my dir/Bad.txt'\n"
        "--------  'kernel/my dir/x.txt'\n"
        "key\n"
        "/\n"
        "/etc/\n"
        "--------  /etc/hosts\n"
        "key\n";
    EXPECT_TRUE(contains(out, expected)) << out;
}

}  // namespace
}  // namespace qfx::test
