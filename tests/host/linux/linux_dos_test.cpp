// The Linux host on a real temporary directory: 8.3 names and attributes,
// drives and directories, files, devices and the process data.
#include "host/linux/linux_dos.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "core/exits.h"
#include "host/dos_probe.h"
#include "host/packed_time.h"

namespace qfx {
namespace {

// Tests the Linux host from two sides: POSIX calls prepare or change a real temporary tree, and
// the same tree is then read or written through DOS calls on 8.3 names. The fixture makes that
// tree, starts the host with it as the root of drive C: and removes it afterwards, so tests share
// no files. Many tests change the tree behind the host's back between two calls, which makes the
// order of the steps part of the test. This helper supplies the local times that the time and
// listing tests put on files and directories.
time_t localTime(int year, int month, int day, int hour, int minute, int second) {
    struct tm t {};
    t.tm_year = year - 1900;
    // tm_mon counts from 0 and tm_year from 1900: December 1999 becomes 11 and 99.
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // A negative value lets mktime find out whether daylight saving applied. With 0, a summer time
    // such as 14:03 in July would come out an hour off in zones that have it.
    t.tm_isdst = -1;
    return mktime(&t);
}

// The helpers fall into two groups: file, directory and touch reach the tree by its real paths,
// while found, record, current and readAll go through the host. Those that use ASSERT must return
// void, and a failed one ends only the helper, not the test that called it.
class LinuxDosTest : public ::testing::Test {
protected:
    static std::string makeTemporaryDirectory() {
        // mkdtemp writes over the six X characters in place, so the pattern has to be a writable
        // string. The result is copied into the returned string before the pattern goes away.
        std::string pattern = (std::filesystem::temp_directory_path() / "qfxdosXXXXXX").string();
        return mkdtemp(pattern.data());
    }
    ~LinuxDosTest() override { std::filesystem::remove_all(root); }

    std::string at(const std::string& relative) const { return root + "/" + relative; }
    void file(const std::string& relative, const std::string& content = "") {
        int fd = ::open(at(relative).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << relative;
        ASSERT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
        ::close(fd);
    }
    void directory(const std::string& relative) { ASSERT_EQ(::mkdir(at(relative).c_str(), 0755), 0) << relative; }
    // An empty relative path gives the root with a slash behind it, which is how the listing tests
    // set the time of the start directory itself. For a link, its own time is set and not that of
    // its target.
    void touch(const std::string& relative, time_t when) {
        timespec times[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, at(relative).c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << relative;
    }

    std::vector<std::string> found(const char* pattern, uint8_t mask) { return test::foundNames(dos, pattern, mask); }
    // The default mask also finds hidden and system entries but no directories, so those need a
    // mask of their own. A failed search is reported with the name, and the test goes on with the
    // record as it is.
    FindRecord record(const char* name, uint8_t mask = 39) {
        FindRecord out;
        EXPECT_EQ(dos.findFirst(name, mask, out), kNoError) << name;
        return out;
    }
    std::string current(char drive = 0) { return test::currentText(dos, drive); }
    std::string realCurrent() {
        char text[kRealDirectorySize];
        // Failure gets a text of its own because the empty string is a proper answer: it is the
        // real path of the start directory on C:.
        return dos.currentRealDirectory(text, sizeof text) ? std::string(text) : std::string("(none)");
    }
    std::string readAll(const char* path) { return test::readWhole(dos, path); }

    // Members are built in the order of their declaration, so the directory, the argument texts
    // and the break flag must stay above dos, which is constructed from them. They are also
    // destroyed after it.
    std::string root = makeTemporaryDirectory();
    char program[4] = "qfx";
    char first[6] = "*.TXT";
    char second[6] = "hello";
    // The closing null is not counted in the 3 passed to dos. The strings are arrays because argv
    // takes pointers to writable characters.
    char* argv[4] = {program, first, second, nullptr};
    volatile std::sig_atomic_t flag = 0;
    BreakLine breakLine{&flag};
    LinuxDos dos{breakLine, root, 3, argv};
};

using Names = std::vector<std::string>;

// Where a file system's times are coarse, an entry added in the same tick
// as the directory was listed leaves the directory's time as it was: a
// listing read within a tick of its directory's last change is read again
// (emulated here by setting the time back).
TEST_F(LinuxDosTest, AListingReadInTheTickOfAChangeIsReadAgain) {
    directory("d");
    file("d/a.txt");
    // Taken after a.txt is made and before the first listing, so these are the times the directory
    // had when it was listed.
    struct stat before {};
    ASSERT_EQ(stat(at("d").c_str(), &before), 0);
    ASSERT_EQ(dos.changeDirectory("D"), kNoError);
    EXPECT_EQ(found("*.*", 39), Names{"A.TXT"});
    file("d/b.txt");
    const timespec same[2] = {before.st_atim, before.st_mtim};
    // The modification time is now what it was at the first listing although b.txt is new. A host
    // that went by that time alone would still answer with A.TXT only.
    ASSERT_EQ(utimensat(AT_FDCWD, at("d").c_str(), same, 0), 0);
    EXPECT_EQ(found("*.*", 39), (Names{"A.TXT", "B.TXT"}));
}

TEST_F(LinuxDosTest, EntriesShowAsEightDotThreeWithTheirAttributes) {
    file("README.md", "readme");
    file("Makefile");
    // Upper case sorts first among real names, so Makefile keeps MAKEFILE and makefile gets the
    // alias MAKEFI~1.
    file("makefile");
    file(".bashrc");
    file("ro.txt");
    ASSERT_EQ(chmod(at("ro.txt").c_str(), 0444), 0);
    directory("sub");
    ASSERT_EQ(mkfifo(at("fifo").c_str(), 0644), 0);
    // The three links cover the three outcomes: one to a directory shows as a system directory,
    // one to a file shows as that file, and one without a target does not show.
    ASSERT_EQ(symlink("sub", at("linkdir").c_str()), 0);
    ASSERT_EQ(symlink("README.md", at("linkfile").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", at("dangling").c_str()), 0);

    // The lists are in byte order of the shown names. The tilde comes after the letters, which
    // puts MAKEFILE before MAKEFI~1.
    EXPECT_EQ(found("*.*", 39), (Names{"BASHRC~1", "FIFO", "LINKFILE", "MAKEFILE", "MAKEFI~1", "README.MD", "RO.TXT"}));
    // The directory bit adds SUB to the ordinary files, but LINKDIR also counts as system and
    // stays out until that bit is in the mask too.
    EXPECT_EQ(found("*.*", 16), (Names{"LINKFILE", "MAKEFILE", "MAKEFI~1", "README.MD", "RO.TXT", "SUB"}));
    EXPECT_EQ(found("*.*", 0), (Names{"LINKFILE", "MAKEFILE", "MAKEFI~1", "README.MD", "RO.TXT"}));
    EXPECT_EQ(found("*.*", kAttrDirectory | kOnlySubdirectories), Names{"SUB"});
    EXPECT_EQ(found("*.*", kAttrDirectory | kAttrSystem | kOnlySubdirectories), (Names{"LINKDIR", "SUB"}));
    // With every bit of the mask set, a link that leads nowhere is still not found.
    EXPECT_EQ(found("DANGLING", 0xFF), Names{});

    EXPECT_EQ(record("BASHRC~1").attributes, kAttrHidden | kAttrArchive);
    EXPECT_EQ(record("RO.TXT").attributes, kAttrReadOnly | kAttrArchive);
    EXPECT_EQ(record("FIFO").attributes, kAttrSystem);
    EXPECT_EQ(record("SUB", 16).attributes, kAttrDirectory);
    EXPECT_EQ(record("LINKDIR", 16 | 4).attributes, kAttrDirectory | kAttrSystem);
    // 6 is the length of "readme", the content of the target. The link's own size would be 9, the
    // length of "README.md".
    EXPECT_EQ(record("LINKFILE").size, 6u);
    EXPECT_EQ(record("LINKFILE").attributes, kAttrArchive);
}

TEST_F(LinuxDosTest, TimesArePackedInLocalTimeAndSizesInFull) {
    struct Case {
        const char* name;
        time_t when;
        uint16_t date;
        uint16_t time;
    };
    // DOS times count in steps of two seconds, so 59 becomes 58 while 56 stays. The years run from
    // 1980 to 2107: time 0 is raised to the first day of that range, and the year 2200 is lowered
    // to its last moment.
    const Case cases[] = {
        {"a", localTime(1999, 12, 31, 23, 59, 59), packDate(1999, 12, 31), packTime(23, 59, 58)},
        {"b", localTime(1992, 7, 29, 14, 3, 56), packDate(1992, 7, 29), packTime(14, 3, 56)},
        {"c", 0, packDate(1980, 1, 1), 0},
        {"d", localTime(2200, 6, 1, 12, 0, 0), packDate(2107, 12, 31), packTime(23, 59, 58)},
    };
    for (const auto& c : cases) {
        file(c.name);
        touch(c.name, c.when);
        struct stat kept {};
        ASSERT_EQ(stat(at(c.name).c_str(), &kept), 0);
        // The time is read back first, because a file system that cannot hold it stores another
        // one, and the expected values would then not apply.
        if (kept.st_mtime != c.when) continue;  // a file system without times that far out
        FindRecord r = record(c.name);
        EXPECT_EQ(r.date, c.date) << c.name;
        EXPECT_EQ(r.time, c.time) << c.name;
    }
    int fd = ::open(at("huge").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // ftruncate makes a file with a hole, so the size costs hardly any disk space. It is past
    // 2^32: cut to 32 bits it would show as 705,032,704.
    ASSERT_EQ(ftruncate(fd, 5'000'000'000LL), 0);
    ::close(fd);
    EXPECT_EQ(record("HUGE").size, 5'000'000'000ULL);
}

TEST_F(LinuxDosTest, DirectoriesAreEnteredThroughTheirEightDotThreeNames) {
    directory("sub");
    directory("sub/Long Directory Name");
    file("sub/Long Directory Name/inner.txt", "inner");
    EXPECT_EQ(current(), "C:\\");
    // Going above the root is an error and not a step that stays in place, for the relative path
    // and for the absolute one.
    EXPECT_EQ(dos.changeDirectory(".."), kErrPathNotFound);
    EXPECT_EQ(dos.changeDirectory("\\.."), kErrPathNotFound);
    // Two steps in one call, typed in lower case. The spaces are dropped before the stem is cut to
    // six characters, so "Long Directory Name" becomes LONGDI~1.
    EXPECT_EQ(dos.changeDirectory("sub\\longdi~1"), kNoError);
    EXPECT_EQ(current(), "C:\\SUB\\LONGDI~1\\");
    EXPECT_EQ(readAll("INNER.TXT"), "inner");
    EXPECT_EQ(dos.changeDirectory(".."), kNoError);
    EXPECT_EQ(current(), "C:\\SUB\\");
    // The real name serves too, for names a user types.
    EXPECT_EQ(dos.changeDirectory("Long Directory Name"), kNoError);
    EXPECT_EQ(current(), "C:\\SUB\\LONGDI~1\\");
    EXPECT_EQ(dos.changeDirectory("\\NOSUCH"), kErrPathNotFound);
    // INNER.TXT exists in the current directory but is a file. Neither this failure nor the one
    // before it moves the current directory, as the next check shows.
    EXPECT_EQ(dos.changeDirectory("INNER.TXT"), kErrPathNotFound);
    EXPECT_EQ(current(), "C:\\SUB\\LONGDI~1\\");
    EXPECT_EQ(dos.changeDirectory("\\"), kNoError);
    EXPECT_EQ(current(), "C:\\");
    // The code is that of the failed change to INNER.TXT. The successful change to the root and
    // the queries after it did not clear it.
    EXPECT_EQ(dos.lastError(), kErrPathNotFound);
}

// Directories are entered at any depth, up to a real path of 4095
// characters; the DOS text grows with them.
TEST_F(LinuxDosTest, DirectoriesAreEnteredUpToTheLongestRealPath) {
    // Fifteen levels of a 255-character name and its "/" make 3840
    // characters; a sixteenth passes 4095. Made through descriptors, as
    // the paths pass what the system takes whole.
    const std::string name(255, 'n');
    // O_PATH is enough to make and open entries below a directory. Each level is reached from the
    // descriptor of the one above, so no call is given more than a single name.
    int fd = ::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; level < 16; ++level) {
        ASSERT_EQ(::mkdirat(fd, name.c_str(), 0755), 0);
        const int next = ::openat(fd, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    ::close(fd);
    for (int level = 0; level < 15; ++level) ASSERT_EQ(dos.enterSubdirectory("NNNNNN~1"), kNoError) << level;
    // The real path is relative to the start directory and ends in a slash: 15 times 256 is 3840.
    // One more level makes 4096, a single character over the limit.
    EXPECT_EQ(realCurrent().size(), 15u * 256);
    // The DOS text has 3 characters for the drive and root and 9 for each level, 138 in all.
    EXPECT_GT(current().size(), 67u);
    // The directory that is too deep to enter is still listed. Entering it then fails with an
    // error of its own, not as a path that was not found.
    EXPECT_EQ(found("*.*", 16), Names{"NNNNNN~1"});
    EXPECT_EQ(dos.enterSubdirectory("NNNNNN~1"), kErrPathTooLong);
    EXPECT_EQ(dos.changeDirectory("NNNNNN~1"), kErrPathTooLong);
    // The two refused changes left the current directory where it was.
    EXPECT_EQ(realCurrent().size(), 15u * 256);
    EXPECT_EQ(dos.changeDirectory("\\"), kNoError);
    // Too deep for remove_all, which takes whole paths.
    EXPECT_EQ(std::system(("rm -rf " + at(name)).c_str()), 0);
}

TEST_F(LinuxDosTest, DriveZIsTheRootAndOtherLettersNameNoDrive) {
    file("hello.txt", "hi");
    // A letter without a drive is ignored: the current drive stays, and asking for that drive's
    // directory gives no text.
    dos.selectDrive('q');
    EXPECT_EQ(dos.currentDrive(), 'C');
    EXPECT_EQ(current('Q'), "(none)");
    dos.selectDrive('z');
    EXPECT_EQ(dos.currentDrive(), 'Z');
    EXPECT_EQ(current(), "Z:\\");
    EXPECT_EQ(dos.changeDirectory(".."), kErrPathNotFound);
    std::string dosPath = root;
    for (char& c : dosPath) c = c == '/' ? '\\' : c;
    // The last part of the path has 12 characters and so has an alias as its 8.3 name. The change
    // works because real names are accepted as well.
    ASSERT_EQ(dos.changeDirectory(dosPath.c_str()), kNoError);
    EXPECT_EQ(readAll("HELLO.TXT"), "hi");
    // Each drive keeps its own current directory. With Z: selected, C: still stands in the start
    // directory, and the name after the colon is looked up there.
    EXPECT_EQ(readAll("C:HELLO.TXT"), "hi");
    EXPECT_EQ(current('C'), "C:\\");
    EXPECT_TRUE(dos.pathExists("Z:\\"));
}

// Each entry carries its real name, and the current directory has a real
// path: relative to the start directory on C:, absolute on Z:, following
// the names the directories were entered by.
TEST_F(LinuxDosTest, EntriesAndDirectoriesKeepTheirRealNames) {
    directory("kernel");
    directory("kernel/My Dir");
    file("kernel/My Dir/trace_events.c");
    file("kernel/My Dir/A.TXT");
    directory("kernel/sealed");
    file("kernel/sealed/inside.txt");
    ASSERT_EQ(symlink("kernel", at("linked").c_str()), 0);
    EXPECT_EQ(realCurrent(), "");
    ASSERT_EQ(dos.enterSubdirectory("KERNEL"), kNoError);
    ASSERT_EQ(dos.changeDirectory("MYDIR~1"), kNoError);
    EXPECT_EQ(realCurrent(), "kernel/My Dir/");
    std::vector<std::string> realNames;
    FindRecord entry;
    for (DosError e = dos.findFirst("*.*", 39, entry); e == kNoError; e = dos.findNext(entry)) {
        realNames.emplace_back(std::string(entry.name) + "=" + entry.realName);
    }
    EXPECT_EQ(realNames, (Names{"A.TXT=A.TXT", "TRACE_~1.C=trace_events.c"}));
    ASSERT_EQ(dos.changeDirectory(".."), kNoError);
    EXPECT_EQ(realCurrent(), "kernel/");
    // A link the user names is part of the path as typed.
    ASSERT_EQ(dos.changeDirectory("\\LINKED\\MYDIR~1"), kNoError);
    EXPECT_EQ(realCurrent(), "linked/My Dir/");
    // The steps back follow the names that were entered, through the link and up to the start
    // directory.
    ASSERT_EQ(dos.changeDirectory("..\\.."), kNoError);
    EXPECT_EQ(realCurrent(), "");
    EXPECT_EQ(dos.changeDirectory("NOSUCH"), kErrPathNotFound);
    EXPECT_EQ(realCurrent(), "");

    dos.selectDrive('Z');
    EXPECT_EQ(realCurrent(), "/");
    std::string dosPath = root + "/kernel";
    for (char& c : dosPath) c = c == '/' ? '\\' : c;
    ASSERT_EQ(dos.changeDirectory(dosPath.c_str()), kNoError);
    EXPECT_EQ(realCurrent(), root + "/kernel/");
    ASSERT_EQ(dos.changeDirectory(".."), kNoError);
    EXPECT_EQ(realCurrent(), root + "/");
    char small[2];
    // A path that does not fit the buffer is refused, not cut short.
    EXPECT_FALSE(dos.currentRealDirectory(small, sizeof small));

    // In a directory that may be entered but not listed, the entry named is
    // found with its real name (root may list every directory).
    ASSERT_EQ(chmod(at("kernel/sealed").c_str(), 0111), 0);
    ASSERT_EQ(dos.changeDirectory("KERNEL\\SEALED"), kNoError);
    EXPECT_EQ(realCurrent(), root + "/kernel/sealed/");
    ASSERT_EQ(dos.findFirst("INSIDE.TXT", 39, entry), kNoError);
    EXPECT_STREQ(entry.realName, "inside.txt");
    // The read permission must come back before the fixture ends, as remove_all has to list the
    // directory to empty it.
    ASSERT_EQ(chmod(at("kernel/sealed").c_str(), 0755), 0);
}

TEST_F(LinuxDosTest, OpeningAFifoFailsAtOnce) {
    ASSERT_EQ(mkfifo(at("fifo").c_str(), 0644), 0);
    directory("sub");
    FileHandle h = kNoHandle;
    // A plain blocking open of a FIFO for reading waits until some process opens it for writing.
    // Without a refusal the test would hang here.
    EXPECT_EQ(dos.openForReading("FIFO", h), kErrAccessDenied);
    EXPECT_EQ(dos.openForReadWrite("FIFO", h), kErrAccessDenied);
    EXPECT_EQ(dos.openForReading("SUB", h), kErrAccessDenied);
    EXPECT_EQ(dos.openForReading("NOSUCH", h), kErrFileNotFound);
    // A missing directory on the way has a different error from a missing file in an existing
    // directory.
    EXPECT_EQ(dos.openForReading("NOSUCH\\A", h), kErrPathNotFound);
    EXPECT_EQ(dos.lastError(), kErrPathNotFound);
}

TEST_F(LinuxDosTest, ACharacterDeviceServesAsOutputAndAFullOneWritesShort) {
    FileHandle h = kNoHandle;
    ASSERT_EQ(dos.openForReadWrite("Z:\\DEV\\NULL", h), kNoError);
    size_t n = 0;
    EXPECT_EQ(dos.write(h, "gone", 4, n), kNoError);
    EXPECT_EQ(n, 4u);
    EXPECT_EQ(dos.seekToEnd(h), kNoError);
    int last = 0;
    EXPECT_EQ(dos.lastByte(h, last), kNoError);
    EXPECT_EQ(last, -1) << "a device has no last byte";
    dos.close(h);
    // The device that was just written to is refused as a file to read.
    EXPECT_EQ(dos.openForReading("Z:\\DEV\\NULL", h), kErrAccessDenied);

    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    ASSERT_EQ(dos.openForReadWrite("Z:\\DEV\\FULL", h), kNoError);
    // Set to a value other than the expected 0, so that the check proves the host stored the
    // count.
    n = 1;
    // The system reports a full disk for writes to this device. The host passes that on as DOS
    // does, as a successful call that wrote fewer bytes than asked.
    EXPECT_EQ(dos.write(h, "lost", 4, n), kNoError);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(dos.close(h), kNoError);
}

TEST_F(LinuxDosTest, CreateAppendAndReadBack) {
    FileHandle h = kNoHandle;
    ASSERT_EQ(dos.createFile("QFX.OUT", h), kNoError);
    int last = 0;
    EXPECT_EQ(dos.lastByte(h, last), kNoError);
    EXPECT_EQ(last, -1) << "empty";
    size_t n = 0;
    ASSERT_EQ(dos.write(h, "one\r\n", 5, n), kNoError);
    // Compared while the file is open and under a name in other case, so it is the file that must
    // match and not the text.
    EXPECT_TRUE(dos.isSameFile(h, "qfx.out"));
    dos.close(h);
    EXPECT_TRUE(std::filesystem::exists(at("qfx.out")));
    // Creating never takes over an existing file. To append, the file is opened for reading and
    // writing and moved to its end, as below.
    EXPECT_EQ(dos.createFile("QFX.OUT", h), kErrFileExists);
    ASSERT_EQ(dos.openForReadWrite("QFX.OUT", h), kNoError);
    ASSERT_EQ(dos.seekToEnd(h), kNoError);
    EXPECT_EQ(dos.lastByte(h, last), kNoError);
    EXPECT_EQ(last, '\n');
    ASSERT_EQ(dos.write(h, "two", 3, n), kNoError);
    EXPECT_EQ(dos.lastByte(h, last), kNoError);
    EXPECT_EQ(last, 'o');
    ASSERT_EQ(dos.write(h, "\xE9", 1, n), kNoError);
    EXPECT_EQ(dos.lastByte(h, last), kNoError);
    EXPECT_EQ(last, 0xE9) << "a byte, not a char";
    dos.close(h);
    // Asking for the last byte between the writes did not move the position: each write went on
    // where the one before it ended.
    EXPECT_EQ(readAll("C:\\QFX.OUT"), "one\r\ntwo\xE9");

    // A long name is created as given, in lower case, and found again.
    ASSERT_EQ(dos.createFile("Results-Of-Search.HTML", h), kNoError);
    dos.close(h);
    EXPECT_TRUE(std::filesystem::exists(at("results-of-search.html")));
    EXPECT_EQ(dos.createFile("RESULTS-OF-SEARCH.HTML", h), kErrFileExists);
    ASSERT_EQ(dos.openForReadWrite("RESULTS-OF-SEARCH.HTML", h), kNoError);
    // The created name also gets an alias like any long name: the stem is cut to RESULT and the
    // extension HTML to HTM.
    EXPECT_TRUE(dos.isSameFile(h, "RESULT~1.HTM"));
    dos.close(h);

    // NUL names the device in either case and behind a directory too. Creating it again succeeds,
    // where an existing file would give kErrFileExists.
    for (const char* name : {"NUL", "nul", "C:\\nul"}) {
        ASSERT_EQ(dos.createFile(name, h), kNoError) << name;
        EXPECT_EQ(dos.write(h, "x", 1, n), kNoError);
        EXPECT_EQ(n, 1u);
        dos.close(h);
    }
    EXPECT_EQ(dos.createFile("NOSUCH\\NEW.OUT", h), kErrPathNotFound);
    // h names nothing open here: the last NUL handle was closed in the loop, and the failed create
    // opened no file.
    EXPECT_EQ(dos.close(h), kErrInvalidHandle);
}

TEST_F(LinuxDosTest, AReadOnlyFileIsNotOpenedForWritingEvenByRoot) {
    file("ro.txt", "keep");
    ASSERT_EQ(chmod(at("ro.txt").c_str(), 0444), 0);
    FileHandle h = kNoHandle;
    // Root may open a file of mode 0444 for writing, so the host has to refuse by the read-only
    // attribute and cannot leave it to the system.
    EXPECT_EQ(dos.openForReadWrite("RO.TXT", h), kErrAccessDenied);
    ASSERT_EQ(dos.openForReading("RO.TXT", h), kNoError);
    size_t n = 1;
    EXPECT_EQ(dos.write(h, "x", 1, n), kErrAccessDenied);
    EXPECT_EQ(n, 0u);
    dos.close(h);
    EXPECT_EQ(readAll("RO.TXT"), "keep");
}

TEST_F(LinuxDosTest, HandlesRunOut) {
    file("a.txt");
    std::vector<FileHandle> open;
    FileHandle h = kNoHandle;
    DosError error = kNoError;
    while ((error = dos.openForReading("A.TXT", h)) == kNoError) open.push_back(h);
    // Each open of the same file takes a handle of its own. The loop runs until the host refuses,
    // and the test asks only for the right error, not for a certain number of handles.
    EXPECT_EQ(error, kErrTooManyOpenFiles);
    EXPECT_FALSE(open.empty());
    for (FileHandle each : open) EXPECT_EQ(dos.close(each), kNoError);
}

TEST_F(LinuxDosTest, StandardOutputIsKnownByDeviceAndInode) {
    file("found.txt");
    file("other.txt");
    int target = ::open(at("found.txt").c_str(), O_WRONLY);
    ASSERT_GE(target, 0);
    // Text still in the buffer has to go out before the descriptor is switched, or it would end up
    // in found.txt.
    fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    dup2(target, STDOUT_FILENO);
    // The answers are kept in variables and checked only after standard output is back. The
    // message of a failed check would otherwise be written to the file.
    bool found = dos.isStandardOutput("FOUND.TXT");
    bool other = dos.isStandardOutput("OTHER.TXT");
    dup2(saved, STDOUT_FILENO);
    ::close(saved);
    ::close(target);
    EXPECT_TRUE(found);
    EXPECT_FALSE(other);
}

TEST_F(LinuxDosTest, ListingsFollowChangesToTheDirectory) {
    file("b.txt");
    file("d.txt");
    // An old directory time makes the first listing one that may be kept.
    touch("", localTime(2000, 1, 1, 0, 0, 0));
    FindRecord r;
    ASSERT_EQ(dos.findFirst("*.TXT", 0, r), kNoError);
    EXPECT_STREQ(r.name, "B.TXT");
    file("a.txt");
    file("c.txt");
    // The enumeration under way goes on after B.TXT, repeating nothing.
    Names rest;
    while (dos.findNext(r) == kNoError) rest.emplace_back(r.name);
    // Whether A.TXT and C.TXT turn up in the search under way is left open. What is required is
    // that B.TXT does not come again and that D.TXT ends the search.
    ASSERT_FALSE(rest.empty());
    EXPECT_EQ(std::count(rest.begin(), rest.end(), "B.TXT"), 0);
    EXPECT_EQ(rest.back(), "D.TXT");
    EXPECT_EQ(found("*.TXT", 0), (Names{"A.TXT", "B.TXT", "C.TXT", "D.TXT"}));
    // A change just after a reading, within the same tick of the clock.
    file("e.txt");
    EXPECT_EQ(found("E.TXT", 0), Names{"E.TXT"});
    ASSERT_EQ(unlink(at("e.txt").c_str()), 0);
    EXPECT_EQ(found("E.TXT", 0), Names{});
}

// A listing takes the status of an entry only when the entry is returned,
// so what changed after the listing shows as it then is.
TEST_F(LinuxDosTest, EntriesChangedAfterTheListingShowAsTheyAreWhenReturned) {
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) file(name, "1");
    touch("", localTime(2000, 1, 1, 0, 0, 0));
    FindRecord r;
    ASSERT_EQ(dos.findFirst("*.TXT", 39, r), kNoError);
    EXPECT_STREQ(r.name, "A.TXT");
    // The next entry has to pass over two names of the old listing: b.txt is gone, and c.txt is
    // now a directory, which this mask does not take.
    ASSERT_EQ(unlink(at("b.txt").c_str()), 0);
    ASSERT_EQ(unlink(at("c.txt").c_str()), 0);
    directory("c.txt");
    file("d.txt", "four");
    ASSERT_EQ(chmod(at("d.txt").c_str(), 0444), 0);
    ASSERT_EQ(dos.findNext(r), kNoError);
    EXPECT_STREQ(r.name, "D.TXT");
    // Size and attributes are those of the rewritten file: "four" has 4 characters, while the file
    // held 1 at the time of the listing.
    EXPECT_EQ(r.size, 4u);
    EXPECT_EQ(r.attributes, kAttrArchive | kAttrReadOnly);
    EXPECT_EQ(dos.findNext(r), kErrNoMoreFiles);
}

// The enumeration holds its directory while it goes on, whether it was
// started in the current directory, which is then left, or through a
// directory part.
TEST_F(LinuxDosTest, AnEnumerationOutlivesTheDirectoryItWasStartedIn) {
    directory("sub");
    for (const char* name : {"sub/a.txt", "sub/b.txt", "sub/c.txt", "top.txt"}) file(name, "x");
    for (const char* pattern : {"*.TXT", "SUB\\*.TXT"}) {
        ASSERT_EQ(dos.changeDirectory(pattern[0] == '*' ? "\\SUB" : "\\"), kNoError);
        FindRecord r;
        ASSERT_EQ(dos.findFirst(pattern, 0, r), kNoError) << pattern;
        EXPECT_STREQ(r.name, "A.TXT");
        ASSERT_EQ(dos.changeDirectory("\\"), kNoError);
        // Another file is opened between two steps of the search, and TOP.TXT is not in the
        // directory being searched. Neither this nor the change of directory may disturb the
        // search.
        FileHandle h = kNoHandle;
        ASSERT_EQ(dos.openForReading("TOP.TXT", h), kNoError);
        Names rest;
        while (dos.findNext(r) == kNoError) rest.emplace_back(r.name);
        EXPECT_EQ(rest, (Names{"B.TXT", "C.TXT"})) << pattern;
        EXPECT_EQ(readAll("SUB\\C.TXT"), "x");
        dos.close(h);
    }
}

// The count includes the descriptor that reads the directory and is good only for comparing two
// calls, where it is the same in both.
size_t openDescriptors() {
    return static_cast<size_t>(
        std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator()));
}

// A search for files to be read opens each file as it returns it: the
// open that follows takes that descriptor, one not taken is closed when
// the search goes on.
TEST_F(LinuxDosTest, ASearchForFilesToBeReadHandsOverWhatItOpened) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) file(name, name);
    const size_t before = openDescriptors();
    FindRecord r;
    ASSERT_EQ(dos.findFirst("*.TXT", 39 | kToBeRead, r), kNoError);
    EXPECT_STREQ(r.name, "A.TXT");
    EXPECT_EQ(r.size, 5u);
    // With the name removed, the file can be read only through the descriptor the search has
    // already opened. A new open by name would fail.
    ASSERT_EQ(unlink(at("a.txt").c_str()), 0);
    EXPECT_EQ(readAll("A.TXT"), "a.txt");
    // B.TXT is found but not read, so its descriptor is the one that the next step has to close.
    ASSERT_EQ(dos.findNext(r), kNoError);
    EXPECT_STREQ(r.name, "B.TXT");
    ASSERT_EQ(dos.findNext(r), kNoError);
    EXPECT_EQ(readAll("C.TXT"), "c.txt");
    EXPECT_EQ(dos.findNext(r), kErrNoMoreFiles);
    // After the end of the search the count is as before: the descriptors of A.TXT and C.TXT were
    // taken by reads, and that of B.TXT was closed.
    EXPECT_EQ(openDescriptors(), before);
}

// Files are read through a buffer in large pieces, one file at a time; whatever the
// sizes asked for, every file reads as it is.
TEST_F(LinuxDosTest, ReadsInAnySizeGiveEachFileWhole) {
    std::string big;
    // The running numbers make the text differ from place to place, so a piece that is lost,
    // repeated or out of order shows in the comparison.
    for (int i = 0; big.size() < 200'000; ++i) big += std::to_string(i) + ",";
    file("big.txt", big);
    file("small.txt", "small");
    FileHandle first = kNoHandle;
    FileHandle second = kNoHandle;
    ASSERT_EQ(dos.openForReading("BIG.TXT", first), kNoError);
    // Two handles on one file, read in turn with different sizes: in the first round 3 bytes from
    // one and 65536 from the other. Each must keep its own position.
    ASSERT_EQ(dos.openForReading("BIG.TXT", second), kNoError);
    std::string one;
    std::string two;
    std::vector<char> chunk(100'000);
    const size_t sizes[] = {3, 8192, 65536, 100'000, 7};
    for (size_t round = 0;; ++round) {
        size_t gotOne = 0;
        size_t gotTwo = 0;
        ASSERT_EQ(dos.read(first, chunk.data(), sizes[round % 5], gotOne), kNoError);
        one.append(chunk.data(), gotOne);
        ASSERT_EQ(dos.read(second, chunk.data(), sizes[(round + 2) % 5], gotTwo), kNoError);
        two.append(chunk.data(), gotTwo);
        // A read of 0 bytes with no error is the end of the file. A handle that gets there first
        // has to go on answering 0 until the other is done.
        if (gotOne == 0 && gotTwo == 0) break;
    }
    EXPECT_EQ(one, big);
    EXPECT_EQ(two, big);
    dos.close(first);
    // Another file is read while the second handle is still open, so what was buffered of the big
    // file must not show up in it.
    EXPECT_EQ(readAll("SMALL.TXT"), "small");
    dos.close(second);
}

TEST_F(LinuxDosTest, TheTreeWalksPatternOfRestartsSeesEveryDirectory) {
    for (const char* name : {"a", "a/a1", "a/a2", "b", "c"}) directory(name);
    EXPECT_EQ(found("*.*", 16), (Names{"A", "B", "C"}));
    ASSERT_EQ(dos.changeDirectory("A"), kNoError);
    EXPECT_EQ(found("*.*", 16), (Names{"A1", "A2"}));
    ASSERT_EQ(dos.changeDirectory("A1"), kNoError);
    EXPECT_EQ(found("*.*", 16), Names{});
    ASSERT_EQ(dos.changeDirectory(".."), kNoError);
    ASSERT_EQ(dos.changeDirectory(".."), kNoError);
    EXPECT_EQ(found("*.*", 16), (Names{"A", "B", "C"}));
    EXPECT_EQ(found("C:\\A\\*.*", 16), (Names{"A1", "A2"}));
    // Going on after a name finds its place even when the name is gone.
    std::filesystem::remove_all(at("a"));
    FindRecord r;
    // A was removed together with its directories, yet the search goes on behind its place in the
    // order. BB below never existed and falls between B and C.
    ASSERT_EQ(dos.findAfter("*.*", 16, "A", r), kNoError);
    EXPECT_STREQ(r.name, "B");
    ASSERT_EQ(dos.findAfter("*.*", 16, "BB", r), kNoError);
    EXPECT_STREQ(r.name, "C");
    EXPECT_EQ(dos.findAfter("*.*", 16, "C", r), kErrNoMoreFiles);
}

// A change of directory the user names may go through a link to a
// directory; the walk's descent never does, and its directories are held
// open, so a directory renamed meanwhile is still the one the text shows.
TEST_F(LinuxDosTest, TheWalksDescentNeverGoesThroughALink) {
    directory("real");
    file("real/in.txt", "in");
    ASSERT_EQ(symlink("real", at("link").c_str()), 0);
    EXPECT_EQ(dos.enterSubdirectory("LINK"), kErrPathNotFound);
    EXPECT_EQ(current(), "C:\\");
    ASSERT_EQ(dos.changeDirectory("LINK"), kNoError);
    EXPECT_EQ(current(), "C:\\LINK\\");
    EXPECT_EQ(dos.changeDirectory("\\"), kNoError);
    ASSERT_EQ(dos.enterSubdirectory("REAL"), kNoError);
    ASSERT_EQ(rename(at("real").c_str(), at("moved").c_str()), 0);
    // The directory now has another name, so the old path leads nowhere. The file is reached
    // through the directory held open since it was entered.
    EXPECT_EQ(readAll("IN.TXT"), "in");
    EXPECT_EQ(dos.changeDirectory(".."), kNoError);
    EXPECT_EQ(found("*.*", 16), (Names{"MOVED"}));
}

TEST_F(LinuxDosTest, ProcessData) {
    // The arguments are joined by a space, and the program name is left out.
    EXPECT_STREQ(dos.commandTail(), "*.TXT hello");
    EXPECT_EQ(dos.majorVersion(), 5);
    EXPECT_TRUE(dos.programPathKnown());
    ASSERT_EQ(setenv("QfxHostTestVariable", "value", 1), 0);
    EXPECT_STREQ(dos.environmentValue("QfxHostTestVariable"), "value");
    // A name in upper case finds a variable of mixed case. The variable was set after the host was
    // built, and the lookup after unsetenv finds nothing, so the answers follow the environment as
    // it is.
    EXPECT_STREQ(dos.environmentValue("QFXHOSTTESTVARIABLE"), "value");
    unsetenv("QfxHostTestVariable");
    EXPECT_EQ(dos.environmentValue("QFXHOSTTESTVARIABLE"), nullptr);
    CalendarDate date = dos.today();
    EXPECT_GE(date.year, 2020);
    TimeOfDay time = dos.timeOfDay();
    EXPECT_LT(time.hours, 24);
    EXPECT_LT(time.hundredths, 100);
}

// Throwing makes the delivery of a break visible as an exception from whichever host call delivers
// it.
void throwOnBreak(void*) { throw AbortRequest{}; }

TEST_F(LinuxDosTest, ABreakIsDeliveredOnlyWhileCheckingIsOn) {
    dos.setBreakHandler(throwOnBreak, nullptr);
    // Raised while checking is off, the break stays pending. It comes with the first call after
    // checking is turned on and is then used up, so the last call passes.
    breakLine.raise();
    EXPECT_NO_THROW(dos.currentDrive());
    dos.setBreakChecking(true);
    EXPECT_THROW(dos.currentDrive(), AbortRequest);
    EXPECT_NO_THROW(dos.currentDrive());
}

TEST(DateOrderOfFormat, TellsWhichPartComesFirst) {
    // The cases include the short forms %D and %F, a day with %e or with the - flag, the E
    // modifier before a year, and text of several bytes between the fields.
    const std::pair<const char*, DateOrder> cases[] = {
        {"%m/%d/%y", DateOrder::MonthDayYear},
        {"%m/%d/%Y", DateOrder::MonthDayYear},
        {"%D", DateOrder::MonthDayYear},
        {"%d.%m.%Y", DateOrder::DayMonthYear},
        {"%e/%m/%y", DateOrder::DayMonthYear},
        {"%-d/%-m/%Y", DateOrder::DayMonthYear},
        {"%Y-%m-%d", DateOrder::YearMonthDay},
        {"%F", DateOrder::YearMonthDay},
        {"%Y\xe5\xb9\xb4%m\xe6\x9c\x88%d\xe6\x97\xa5", DateOrder::YearMonthDay},
        {"%Ey/%m/%d", DateOrder::YearMonthDay},
    };
    for (const auto& [format, expected] : cases) {
        DateOrder order = DateOrder::MonthDayYear;
        ASSERT_TRUE(dateOrderOfFormat(format, order)) << format;
        EXPECT_EQ(order, expected) << format;
    }
    // Has no starting value because the calls below must return false, and nothing reads it
    // afterwards.
    DateOrder order;
    EXPECT_FALSE(dateOrderOfFormat("", order));
    EXPECT_FALSE(dateOrderOfFormat("%H:%M", order));
    // The format ends right after the percent sign, so there is no letter to look at.
    EXPECT_FALSE(dateOrderOfFormat("%", order));
}

}  // namespace
}  // namespace qfx
