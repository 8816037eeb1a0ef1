// What every host promises alike: one suite run against the Linux host on
// a real temporary directory and against the in-memory host. A world
// builds the same tree on either; the cases ask only DosServices.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/exits.h"
#include "host/dos_probe.h"
#include "host/linux/linux_dos.h"
#include "host/memory/memory_dos.h"
#include "host/packed_time.h"

namespace qfx {
namespace {

using Names = std::vector<std::string>;

// A local date and time of a directory entry.
struct Stamp {
    int year;
    int month;
    int day;
    int hours;
    int minutes;
    int seconds;
};

// The Linux host on a fresh temporary directory as C:\. Paths are relative
// with "/"; names are upper-case 8.3 ones, so that they show as they are.
class LinuxWorld {
public:
    // The count 3 leaves out the null that ends argv_. Members are built in declaration order, so
    // dos must stay declared after root_ and argv_, whose values it is given here.
    explicit LinuxWorld(BreakLine& breakLine) : dos(breakLine, root_, 3, argv_) {}
    ~LinuxWorld() {
        // setenv changes the environment of the whole process, so the names a case set are taken
        // out again before the next fixture is built.
        for (const auto& [name, value] : savedEnvironment_) {
            (void)value;
            unsetenv(name.c_str());
        }
        // The overload with an error code does not throw; an exception leaving a destructor would
        // end the whole test run.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    // A copy would remove the same temporary directory a second time, and its argv_ would still
    // point into the first object.
    LinuxWorld(const LinuxWorld&) = delete;
    LinuxWorld& operator=(const LinuxWorld&) = delete;

    // The ASSERT macros return from the function they stand in, which must therefore return void.
    // A failure here is recorded, but the calling case runs on unless it checks for it.
    void file(const std::string& path, const std::string& content, Stamp when = {1996, 1, 1, 12, 0, 0}) {
        int fd = ::open(at(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << path;
        ASSERT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
        ::close(fd);
        struct tm t {};
        // struct tm counts years from 1900 and months from 0, so July 1992 becomes 92 and 6.
        t.tm_year = when.year - 1900;
        t.tm_mon = when.month - 1;
        t.tm_mday = when.day;
        t.tm_hour = when.hours;
        t.tm_min = when.minutes;
        t.tm_sec = when.seconds;
        // A negative value lets mktime find out whether summer time held on that date, so 14:03 in
        // July stays 14:03 local time whatever the zone.
        t.tm_isdst = -1;
        const time_t local = mktime(&t);
        // Access and modification time get the same whole second. They are set after the writing
        // and closing, since a later write would move the modification time to the present.
        timespec times[2] = {{local, 0}, {local, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, at(path).c_str(), times, 0), 0) << path;
    }
    void directory(const std::string& path) { ASSERT_EQ(::mkdir(at(path).c_str(), 0755), 0) << path; }
    void readOnlyFile(const std::string& path, const std::string& content, Stamp when = {1996, 1, 1, 12, 0, 0}) {
        file(path, content, when);
        // The write bits go last, because file() opens the path for writing.
        ASSERT_EQ(chmod(at(path).c_str(), 0444), 0) << path;
    }
    // A file the host hides; returns the name it shows.
    std::string hiddenFile(const std::string& stem) {
        // A leading dot hides the file here. With the stem HID the directory holds .HID, and the
        // cases look for it as HID~1.
        file("." + stem, "");
        return stem + "~1";
    }
    // An entry that is no file to be read (a FIFO).
    void special(const std::string& path) { ASSERT_EQ(mkfifo(at(path).c_str(), 0644), 0) << path; }
    void environment(const std::string& name, const std::string& value) {
        // The destructor goes by these names, so a variable set past this map would stay behind
        // for later cases.
        savedEnvironment_[name] = value;
        ASSERT_EQ(setenv(name.c_str(), value.c_str(), 1), 0);
    }
    // A drive besides C:, with a directory X below its root.
    char otherDrive() {
        directory("X");
        otherPath_ = root_ + "/X";
        return 'Z';
    }
    // The path of that directory X from the other drive's root.
    std::string otherDirectory() const {
        std::string path = otherPath_;
        // With a temporary directory /tmp/qfxcontractAb12Cd this gives \tmp\qfxcontractAb12Cd\X,
        // which is already absolute from the drive's root.
        for (char& c : path) c = c == '/' ? '\\' : c;
        return path;
    }

private:
    static std::string makeTemporaryDirectory() {
        // mkdtemp writes over the six X at the end in place, so it needs a writable string of our
        // own. It returns a pointer into that buffer, which is copied into the result before the
        // buffer goes.
        std::string pattern = (std::filesystem::temp_directory_path() / "qfxcontractXXXXXX").string();
        return mkdtemp(pattern.data());
    }
    std::string at(const std::string& path) const { return root_ + "/" + path; }

    // Declared ahead of dos, so the directory already exists when the host is constructed on it.
    std::string root_ = makeTemporaryDirectory();
    std::string otherPath_;
    std::map<std::string, std::string> savedEnvironment_;
    // argv holds pointers to writable char, so the arguments are arrays and not literals. The
    // sizes count the closing null: "*.TXT" is five characters and takes six.
    char program_[4] = "qfx";
    char first_[6] = "*.TXT";
    char second_[6] = "hello";
    // These point at the arrays of this very object, and a null ends them as it does the argv of
    // main.
    char* argv_[4] = {program_, first_, second_, nullptr};

public:
    // Last on purpose: it is constructed after the members it is handed and destroyed before them.
    LinuxDos dos;
};

// The in-memory host with the same tree.
class MemoryWorld {
public:
    // The same text that the Linux world passes as two separate arguments; ProcessData expects
    // both hosts to show it joined by one space.
    explicit MemoryWorld(BreakLine& breakLine) : dos(breakLine) { dos.setCommandTail("*.TXT hello"); }

    void file(const std::string& path, const std::string& content, Stamp when = {1996, 1, 1, 12, 0, 0}) {
        // The fields are packed directly, with no time zone between, while the Linux world goes
        // through mktime and the file's own time stamp. Both must end in the same record.
        dos.addFile(dosPath(path), content, kAttrArchive, packDate(when.year, when.month, when.day),
                    packTime(when.hours, when.minutes, when.seconds));
    }
    void directory(const std::string& path) { dos.addDirectory(dosPath(path)); }
    void readOnlyFile(const std::string& path, const std::string& content, Stamp when = {1996, 1, 1, 12, 0, 0}) {
        dos.addFile(dosPath(path), content, kAttrArchive | kAttrReadOnly, packDate(when.year, when.month, when.day),
                    packTime(when.hours, when.minutes, when.seconds));
    }
    std::string hiddenFile(const std::string& stem) {
        // Here an attribute hides the file and the name stays as it is, so cases must use the
        // returned name and not the stem.
        dos.addFile(dosPath(stem), "", kAttrArchive | kAttrHidden);
        return stem;
    }
    void special(const std::string& path) { dos.addSpecial(dosPath(path)); }
    void environment(const std::string& name, const std::string& value) { dos.setEnvironment(name, value); }
    char otherDrive() {
        // X is made on both drives, so a case can enter X on C: and \X on the other one and see
        // that the two positions stay apart.
        dos.addDirectory("C:\\X");
        dos.addDrive('D');
        dos.addDirectory("D:\\X");
        return 'D';
    }
    std::string otherDirectory() const { return "\\X"; }

private:
    static std::string dosPath(const std::string& path) {
        // SUB/A.TXT becomes C:\SUB\A.TXT. The cases write "/" so that one path serves both worlds.
        std::string out = "C:\\" + path;
        for (char& c : out) c = c == '/' ? '\\' : c;
        return out;
    }

public:
    MemoryDos dos;
};

void throwOnBreak(void* context) {
    // The count goes up before the throw, so a case can tell how often the handler ran even though
    // it never returns. The context must point to an int that lives as long as the handler is set.
    ++*static_cast<int*>(context);
    throw AbortRequest{};
}

// GoogleTest builds a new fixture for each case, so a case starts with an empty tree, no break
// raised and the host's initial drive and directory. The order of the members matters: world takes
// breakLine, which takes the address of flag, and dos refers into world.
template <class World>
class HostContract : public ::testing::Test {
protected:
    Names found(const char* pattern, uint8_t mask) { return test::foundNames(dos, pattern, mask); }
    std::string current(char drive = 0) { return test::currentText(dos, drive); }
    std::string realCurrent() {
        char text[kRealDirectorySize];
        return dos.currentRealDirectory(text, sizeof text) ? std::string(text) : std::string("(none)");
    }
    std::string readAll(const char* path) { return test::readWhole(dos, path); }
    // The default mask 39 lets hidden and system entries through but not directories, so a
    // directory has to be asked for with kAttrDirectory.
    FindRecord record(const char* name, uint8_t mask = 39) {
        FindRecord out;
        // ASSERT cannot be used in a function that returns a value, so after a failed search the
        // case goes on with whatever record it got.
        EXPECT_EQ(dos.findFirst(name, mask, out), kNoError) << name;
        return out;
    }

    // The type that C++ lets a signal handler write. Cases may also set it to 0 to take back a
    // break that was not delivered.
    volatile std::sig_atomic_t flag = 0;
    BreakLine breakLine{&flag};
    World world{breakLine};
    // The cases call the host through its interface, which keeps them from leaning on what one
    // host alone offers.
    DosServices& dos = world.dos;
};

using Worlds = ::testing::Types<LinuxWorld, MemoryWorld>;
class WorldNames {
public:
    template <class T>
    static std::string GetName(int) {
        // This puts the world's name in place of an index in the test's name. A third world would
        // need a case of its own, or it would show as "Memory" too.
        return std::is_same_v<T, LinuxWorld> ? "Linux" : "Memory";
    }
};
TYPED_TEST_SUITE(HostContract, Worlds, WorldNames);

// The fixture is a base class that depends on the type parameter, so its members are reached
// through this-> in the typed cases.
TYPED_TEST(HostContract, FindListsByTheMaskInAscendingOrder) {
    // Made out of order, so that a host which returned entries as they were created would fail.
    // A.TXT comes before A1.TXT because "." sorts before "1".
    this->world.file("B.TXT", "b");
    this->world.file("A1.TXT", "a1");
    this->world.file("A.TXT", "a");
    this->world.readOnlyFile("RO.TXT", "");
    const std::string hidden = this->world.hiddenFile("HID");
    this->world.directory("SUB.TXT");
    this->world.directory("SUB.TXT/IN");
    this->world.special("FIFO");

    EXPECT_EQ(this->found("*.TXT", 0), (Names{"A.TXT", "A1.TXT", "B.TXT", "RO.TXT"}));
    // The directory bit adds directories to the files, whereas kTreeWalkMask on the next line
    // gives directories without the files.
    EXPECT_EQ(this->found("*.TXT", kAttrDirectory), (Names{"A.TXT", "A1.TXT", "B.TXT", "RO.TXT", "SUB.TXT"}));
    EXPECT_EQ(this->found("*.*", kTreeWalkMask), Names{"SUB.TXT"});
    // A pattern with no dot asks for an empty extension, which leaves out the .TXT names and
    // SUB.TXT.
    EXPECT_EQ(this->found("*", 39), (Names{"FIFO", hidden}));
    Names all = this->found("*.*", 39);
    EXPECT_EQ(std::count(all.begin(), all.end(), hidden), 1) << hidden;
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    EXPECT_EQ(this->found("SUB.TXT\\*.*", kAttrDirectory), Names{"IN"});

    FindRecord record;
    // A directory that exists but holds no match gives "no more files"; a directory that is
    // missing gives "path not found".
    EXPECT_EQ(this->dos.findFirst("*.DOC", 39, record), kErrNoMoreFiles);
    EXPECT_EQ(this->dos.findFirst("NOSUCH\\*.*", 39, record), kErrPathNotFound);
    EXPECT_EQ(this->dos.lastError(), kErrPathNotFound);
    ASSERT_EQ(this->dos.findFirst("B.TXT", 0, record), kNoError);
    EXPECT_EQ(this->dos.findNext(record), kErrNoMoreFiles);
    // Asking again after the end must give the same answer, not start over or fail in another way.
    EXPECT_EQ(this->dos.findNext(record), kErrNoMoreFiles);
}

TYPED_TEST(HostContract, RecordsCarryAttributesSizeAndPackedTimes) {
    this->world.file("A.TXT", "abc", {1992, 7, 29, 14, 3, 57});
    this->world.readOnlyFile("RO.TXT", "", {1999, 12, 31, 23, 59, 58});
    const std::string hidden = this->world.hiddenFile("HID");
    this->world.directory("SUB");
    this->world.special("FIFO");

    FindRecord a = this->record("A.TXT");
    EXPECT_STREQ(a.name, "A.TXT");
    EXPECT_STREQ(a.realName, "A.TXT");
    EXPECT_TRUE(a.described);
    EXPECT_EQ(a.attributes, kAttrArchive);
    EXPECT_EQ(a.size, 3u);
    EXPECT_EQ(a.date, packDate(1992, 7, 29));
    // A packed time counts seconds in twos: 57 is stored as 28 and reads back as 56. The 58 of
    // RO.TXT is even and comes back unchanged.
    EXPECT_EQ(a.time, packTime(14, 3, 56));
    FindRecord ro = this->record("RO.TXT");
    EXPECT_EQ(ro.attributes, kAttrArchive | kAttrReadOnly);
    EXPECT_EQ(ro.date, packDate(1999, 12, 31));
    EXPECT_EQ(ro.time, packTime(23, 59, 58));
    EXPECT_EQ(this->record(hidden.c_str()).attributes, kAttrArchive | kAttrHidden);
    EXPECT_EQ(this->record("SUB", kAttrDirectory).attributes, kAttrDirectory);
    // The FIFO shows as a system entry without the archive bit, so a search with mask 0 passes it
    // over.
    EXPECT_EQ(this->record("FIFO").attributes, kAttrSystem);
}

// A search that leaves the status for later gives either the whole record
// or the name with nothing else, and describeFound fills in the rest.
TYPED_TEST(HostContract, StatusLeftForLaterIsDescribedOnRequest) {
    this->world.readOnlyFile("A.TXT", "abcd", {2001, 2, 3, 4, 5, 6});
    FindRecord later = this->record("A.TXT", 39 | kStatusLater);
    EXPECT_STREQ(later.name, "A.TXT");
    // Both hosts may answer in their own way, but a record not marked as described must not carry
    // half of its status. Read-only belongs to the status, so its bit is missing too.
    if (!later.described) {
        EXPECT_EQ(later.size, 0u);
        EXPECT_EQ(later.date, 0u);
        EXPECT_EQ(later.attributes & kAttrReadOnly, 0);
    }
    FindRecord described;
    ASSERT_TRUE(this->dos.describeFound("A.TXT", described));
    EXPECT_TRUE(described.described);
    EXPECT_EQ(described.size, 4u);
    EXPECT_EQ(described.attributes, kAttrArchive | kAttrReadOnly);
    EXPECT_EQ(described.date, packDate(2001, 2, 3));
    EXPECT_EQ(described.time, packTime(4, 5, 6));
    EXPECT_FALSE(this->dos.describeFound("GONE.TXT", described));
}

// The tree walk goes on after the directory it left, even one gone since.
TYPED_TEST(HostContract, FindAfterStartsBehindANameThatNeedNotExist) {
    for (const char* name : {"B", "D", "F"}) this->world.directory(name);
    FindRecord r;
    // An empty name starts at the first entry.
    ASSERT_EQ(this->dos.findAfter("*.*", kTreeWalkMask, "", r), kNoError);
    EXPECT_STREQ(r.name, "B");
    ASSERT_EQ(this->dos.findAfter("*.*", kTreeWalkMask, "B", r), kNoError);
    EXPECT_STREQ(r.name, "D");
    // No directory C was made; the search goes on with the first name that sorts after it, which
    // is D.
    ASSERT_EQ(this->dos.findAfter("*.*", kTreeWalkMask, "C", r), kNoError);
    EXPECT_STREQ(r.name, "D");
    // findNext carries on from a record that findAfter filled, just as it does after findFirst.
    ASSERT_EQ(this->dos.findNext(r), kNoError);
    EXPECT_STREQ(r.name, "F");
    EXPECT_EQ(this->dos.findAfter("*.*", kTreeWalkMask, "F", r), kErrNoMoreFiles);
}

TYPED_TEST(HostContract, ChangeDirectoryTakesEveryForm) {
    this->world.directory("A");
    this->world.directory("A/B");
    this->world.directory("A/B/C");
    this->world.file("A/B/F.TXT", "f");
    EXPECT_EQ(this->current(), "C:\\");
    EXPECT_EQ(this->realCurrent(), "");
    struct Step {
        const char* path;
        DosError result;
        const char* after;
        const char* real;
    };
    // The steps build on each other: each starts where the one before left off. A failed step must
    // leave both texts alone, so "..\..\.." from \A\B, which would climb one level past the root,
    // does not stop at the root but stays in \A\B.
    const Step steps[] = {
        {"A", kNoError, "C:\\A\\", "A/"},
        {"b\\C", kNoError, "C:\\A\\B\\C\\", "A/B/C/"},
        {"..", kNoError, "C:\\A\\B\\", "A/B/"},
        {"\\", kNoError, "C:\\", ""},
        {"..", kErrPathNotFound, "C:\\", ""},
        {"\\A\\B", kNoError, "C:\\A\\B\\", "A/B/"},
        {"NOSUCH", kErrPathNotFound, "C:\\A\\B\\", "A/B/"},
        {"F.TXT", kErrPathNotFound, "C:\\A\\B\\", "A/B/"},
        {"..\\..\\..", kErrPathNotFound, "C:\\A\\B\\", "A/B/"},
        {".", kNoError, "C:\\A\\B\\", "A/B/"},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(this->dos.changeDirectory(step.path), step.result) << step.path;
        EXPECT_EQ(this->current(), step.after) << step.path;
        EXPECT_EQ(this->realCurrent(), step.real) << step.path;
    }
    // The last step succeeded, so this also shows that a success does not clear the last error.
    EXPECT_EQ(this->dos.lastError(), kErrPathNotFound);
    EXPECT_EQ(this->readAll("F.TXT"), "f");
    EXPECT_EQ(this->readAll("C:\\A\\B\\F.TXT"), "f");
    EXPECT_EQ(this->readAll("\\A\\B\\F.TXT"), "f");
    // "A/B/" needs five bytes with its null. Too small a buffer must be refused, not filled with a
    // shortened path.
    char small[2];
    EXPECT_FALSE(this->dos.currentRealDirectory(small, sizeof small));

    ASSERT_EQ(this->dos.changeDirectory("\\"), kNoError);
    ASSERT_EQ(this->dos.enterSubdirectory("A"), kNoError);
    EXPECT_EQ(this->current(), "C:\\A\\");
    EXPECT_EQ(this->dos.enterSubdirectory("NOSUCH"), kErrPathNotFound);
    EXPECT_EQ(this->current(), "C:\\A\\");
}

// Directories are entered whatever the length of their path, up to the
// longest path the host keeps (the tests of each host go to that limit).
TYPED_TEST(HostContract, ADirectoryBeyondSixtySevenCharactersIsEntered) {
    // C:\ and six levels of eight characters and a backslash: 57; then
    // ABCDE.XYZ\ makes 67 and A\ 69.
    std::string path;
    for (int level = 0; level < 6; ++level) {
        path += "ABCDEFG" + std::to_string(level);
        this->world.directory(path);
        path += "/";
    }
    this->world.directory(path + "ABCDE.XYZ");
    this->world.directory(path + "ABCDE.XYZ/A");
    this->world.file(path + "ABCDE.XYZ/A/F.TXT", "deep");
    // path already ends in "/", so the directory's name can follow directly; the leading "\" makes
    // the result absolute on the current drive.
    std::string dosPath = "\\" + path + "ABCDE.XYZ";
    for (char& c : dosPath) c = c == '/' ? '\\' : c;
    ASSERT_EQ(this->dos.changeDirectory(dosPath.c_str()), kNoError);
    EXPECT_EQ(this->current().size(), 67u);
    EXPECT_EQ(this->dos.changeDirectory("A"), kNoError);
    EXPECT_EQ(this->current().size(), 69u);
    EXPECT_EQ(this->readAll("F.TXT"), "deep");
    // The same directory is reached again from the root in one call, since the first way was split
    // in two and took a short relative name at the end.
    EXPECT_EQ(this->dos.changeDirectory("\\"), kNoError);
    EXPECT_EQ(this->dos.changeDirectory((dosPath + "\\A").c_str()), kNoError);
    EXPECT_EQ(this->found("*.*", kAttrArchive), Names{"F.TXT"});
}

TYPED_TEST(HostContract, DrivesKeepTheirOwnCurrentDirectories) {
    const char other = this->world.otherDrive();
    const std::string otherDirectory = this->world.otherDirectory();
    ASSERT_EQ(this->dos.changeDirectory("X"), kNoError);
    EXPECT_EQ(this->current('C'), "C:\\X\\");
    EXPECT_EQ(this->current('Q'), "(none)");
    // Selecting a drive that does not exist changes nothing and reports nothing; the current drive
    // has to be asked for afterwards.
    this->dos.selectDrive('q');
    EXPECT_EQ(this->dos.currentDrive(), 'C');
    // The letter in lower case, such as z for Z, must select the same drive.
    this->dos.selectDrive(static_cast<char>(other - 'A' + 'a'));
    EXPECT_EQ(this->dos.currentDrive(), other);
    EXPECT_EQ(this->current(), std::string(1, other) + ":\\");
    // The root of C: shows as an empty real directory, the root of the other drive as "/".
    EXPECT_EQ(this->realCurrent(), "/");
    ASSERT_EQ(this->dos.changeDirectory(otherDirectory.c_str()), kNoError);
    EXPECT_EQ(this->current('C'), "C:\\X\\");
    this->dos.selectDrive('C');
    EXPECT_EQ(this->current(), "C:\\X\\");
}

TYPED_TEST(HostContract, OpenFailuresCarryTheirCodes) {
    this->world.directory("DIR");
    this->world.special("FIFO");
    this->world.readOnlyFile("RO.TXT", "keep");
    struct Case {
        const char* path;
        bool forWriting;
        DosError error;
    };
    // A missing last name and a missing directory before it have different codes. The FIFO must be
    // refused without a plain blocking open, which on Linux would wait for a peer and hang the
    // test.
    const Case cases[] = {
        {"NOSUCH.TXT", false, kErrFileNotFound}, {"NOSUCH\\A.TXT", false, kErrPathNotFound},
        {"DIR", false, kErrAccessDenied},        {"FIFO", false, kErrAccessDenied},
        {"FIFO", true, kErrAccessDenied},        {"RO.TXT", true, kErrAccessDenied},
    };
    for (const auto& c : cases) {
        FileHandle h = kNoHandle;
        const DosError error =
            c.forWriting ? this->dos.openForReadWrite(c.path, h) : this->dos.openForReading(c.path, h);
        EXPECT_EQ(error, c.error) << c.path;
        EXPECT_EQ(this->dos.lastError(), c.error) << c.path;
    }
    FileHandle h = kNoHandle;
    EXPECT_EQ(this->dos.createFile("NOSUCH\\NEW.OUT", h), kErrPathNotFound);
    // createFile does not replace a file that exists; the last line of this case checks that the
    // content is still there.
    EXPECT_EQ(this->dos.createFile("RO.TXT", h), kErrFileExists);
    ASSERT_EQ(this->dos.openForReading("RO.TXT", h), kNoError);
    // Starting from 1 shows that the failed write sets the count to 0 itself.
    size_t n = 1;
    EXPECT_EQ(this->dos.write(h, "x", 1, n), kErrAccessDenied);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(this->dos.close(h), kNoError);
    // A closed handle stays invalid until it is given out again, so closing, reading and writing
    // through it each fail with the same code.
    EXPECT_EQ(this->dos.close(h), kErrInvalidHandle);
    char byte = 0;
    EXPECT_EQ(this->dos.read(h, &byte, 1, n), kErrInvalidHandle);
    EXPECT_EQ(this->dos.write(h, "x", 1, n), kErrInvalidHandle);
    EXPECT_EQ(this->dos.lastError(), kErrInvalidHandle);
    EXPECT_EQ(this->readAll("RO.TXT"), "keep");
}

TYPED_TEST(HostContract, FilesAreCreatedAppendedToAndReadBack) {
    FileHandle h = kNoHandle;
    ASSERT_EQ(this->dos.createFile("QFX.OUT", h), kNoError);
    size_t n = 0;
    ASSERT_EQ(this->dos.write(h, "one\r\n", 5, n), kNoError);
    EXPECT_EQ(n, 5u);
    EXPECT_TRUE(this->dos.isSameFile(h, "qfx.out"));
    EXPECT_EQ(this->dos.close(h), kNoError);
    EXPECT_TRUE(this->dos.pathExists("QFX.OUT"));
    EXPECT_FALSE(this->dos.pathExists("OTHER.OUT"));
    EXPECT_EQ(this->found("*.OUT", 0), Names{"QFX.OUT"});
    // Names match without regard to case when creating too, so this must find QFX.OUT and not make
    // a second file beside it.
    EXPECT_EQ(this->dos.createFile("qfx.out", h), kErrFileExists);
    ASSERT_EQ(this->dos.openForReadWrite("qfx.out", h), kNoError);
    // The new text must land behind the five bytes already there: 5 and 3 make the size of 8
    // checked at the end.
    ASSERT_EQ(this->dos.seekToEnd(h), kNoError);
    ASSERT_EQ(this->dos.write(h, "two", 3, n), kNoError);
    EXPECT_FALSE(this->dos.isSameFile(h, "OTHER.OUT"));
    this->dos.close(h);
    EXPECT_EQ(this->readAll("C:\\QFX.OUT"), "one\r\ntwo");
    EXPECT_EQ(this->record("QFX.OUT").size, 8u);
}

TYPED_TEST(HostContract, ReadsInAnySizeGiveTheFileWholeThenNothing) {
    FileHandle h = kNoHandle;
    size_t n = 0;
    std::string big;
    // Running numbers make a piece that is lost, doubled or out of place show up in the
    // comparison. The loop ends at 100,004 bytes.
    for (int i = 0; big.size() < 100'000; ++i) big += std::to_string(i) + ",";
    this->world.file("BIG.TXT", big);
    ASSERT_EQ(this->dos.openForReading("BIG.TXT", h), kNoError);
    std::string got;
    std::vector<char> chunk(70'000);
    // Small and large requests are mixed so that reads start at odd offsets. The first three ask
    // for 73,731 bytes, which leaves 26,273 for the request of 70,000, so that one has to come
    // back short.
    const size_t sizes[] = {3, 8192, 65536, 70'000, 7};
    for (size_t round = 0;; ++round) {
        ASSERT_EQ(this->dos.read(h, chunk.data(), sizes[round % 5], n), kNoError);
        // A short read is no sign of the end; a count of 0 without an error is.
        if (n == 0) break;
        got.append(chunk.data(), n);
    }
    EXPECT_EQ(got, big);
    EXPECT_EQ(this->dos.read(h, chunk.data(), 10, n), kNoError);
    EXPECT_EQ(n, 0u);
    this->dos.close(h);
}

TYPED_TEST(HostContract, NulIsTheNullDevice) {
    // The name counts as the device in lower case and behind a drive and directory too. Creating
    // it three times must not give kErrFileExists.
    for (const char* name : {"NUL", "nul", "C:\\NUL"}) {
        FileHandle h = kNoHandle;
        ASSERT_EQ(this->dos.createFile(name, h), kNoError) << name;
        size_t n = 0;
        EXPECT_EQ(this->dos.write(h, "lost", 4, n), kNoError);
        EXPECT_EQ(n, 4u);
        EXPECT_EQ(this->dos.seekToEnd(h), kNoError);
        EXPECT_EQ(this->dos.close(h), kNoError);
    }
    EXPECT_TRUE(this->dos.pathExists("nul"));
    // Writing to the device leaves no entry in the directory.
    EXPECT_EQ(this->found("*.*", 39), Names{});
}

TYPED_TEST(HostContract, HandlesRunOutAndComeBack) {
    this->world.file("A.TXT", "a");
    std::vector<FileHandle> open;
    FileHandle h = kNoHandle;
    DosError error = kNoError;
    while ((error = this->dos.openForReading("A.TXT", h)) == kNoError) open.push_back(h);
    // The loop above ends on the first failure, so a host must have a limit on open handles for
    // this case to finish.
    EXPECT_EQ(error, kErrTooManyOpenFiles);
    EXPECT_EQ(this->dos.lastError(), kErrTooManyOpenFiles);
    EXPECT_FALSE(open.empty());
    for (FileHandle each : open) EXPECT_EQ(this->dos.close(each), kNoError);
    // Reading the file needs a free handle, which shows that closing gave them back.
    EXPECT_EQ(this->readAll("A.TXT"), "a");
}

// The searching threads open and read what the walk held, wherever the
// walk has gone meanwhile.
TYPED_TEST(HostContract, FoundFilesAreOpenedWhereTheyWereHeld) {
    this->world.directory("SUB");
    this->world.file("SUB/A.TXT", "found");
    FoundFiles* files = this->dos.foundFiles();
    if (files == nullptr) GTEST_SKIP() << "no reader of found files here";
    // The file is held by its bare name while SUB is current. After the return to the root that
    // name would find nothing there, so the open below can succeed only through what was held.
    ASSERT_EQ(this->dos.changeDirectory("SUB"), kNoError);
    FoundFile held;
    ASSERT_EQ(this->dos.holdFound("A.TXT", held), kNoError);
    FoundFile missing;
    EXPECT_EQ(this->dos.holdFound("NOSUCH.TXT", missing), kErrFileNotFound);
    ASSERT_EQ(this->dos.changeDirectory("\\"), kNoError);
    FileHandle h = kNoHandle;
    uint64_t size = 0;
    ASSERT_EQ(files->open(held, h, size), kNoError);
    EXPECT_EQ(size, 5u);
    char buffer[16];
    size_t got = 0;
    ASSERT_EQ(files->read(h, buffer, sizeof buffer, got), kNoError);
    EXPECT_EQ(std::string(buffer, got), "found");
    files->close(h);
    this->dos.releaseFound(held);
}

TYPED_TEST(HostContract, ProcessData) {
    // The mixed case matters: the variable must be found by its exact name and by the same name in
    // capitals, though Linux itself tells the two apart.
    this->world.environment("QfxContractVariable", "value");
    EXPECT_STREQ(this->dos.commandTail(), "*.TXT hello");
    EXPECT_EQ(this->dos.majorVersion(), 5);
    EXPECT_TRUE(this->dos.programPathKnown());
    EXPECT_STREQ(this->dos.environmentValue("QfxContractVariable"), "value");
    EXPECT_STREQ(this->dos.environmentValue("QFXCONTRACTVARIABLE"), "value");
    EXPECT_EQ(this->dos.environmentValue("QFXCONTRACTNONE"), nullptr);
    const TimeOfDay time = this->dos.timeOfDay();
    EXPECT_LT(time.hours, 24);
    EXPECT_LT(time.hundredths, 100);
    EXPECT_GE(this->dos.processorCount(), 1u);
}

// A raised break waits while checking is off, and arrives at the next
// host call, once, when it is on.
TYPED_TEST(HostContract, ARaisedBreakArrivesAtTheNextCallOnceWhileChecking) {
    int calls = 0;
    this->dos.setBreakHandler(throwOnBreak, &calls);
    this->breakLine.raise();
    // With checking off the call returns normally and the break stays pending. Turning checking on
    // does not deliver it either; the search after it does.
    EXPECT_EQ(this->dos.currentDrive(), 'C');
    EXPECT_EQ(calls, 0);
    this->dos.setBreakChecking(true);
    FindRecord record;
    EXPECT_THROW(this->dos.findFirst("*.*", 0, record), AbortRequest);
    EXPECT_EQ(calls, 1);
    // The delivery used up the break, so the next call goes through although checking is still on.
    EXPECT_NO_THROW(this->dos.findNext(record));
    this->breakLine.raise();
    FileHandle h = kNoHandle;
    // The file does not exist, but the break comes before the look-up and so takes the place of an
    // error code.
    EXPECT_THROW(this->dos.openForReading("NOSUCH", h), AbortRequest);
    EXPECT_EQ(calls, 2);
    // The handler's context is a local of this case and the host outlives the case's body, so the
    // pointer is taken back here.
    this->dos.setBreakHandler(nullptr, nullptr);
}

// Every service polls the break line first while checking is on, and
// none does while it is off.
TYPED_TEST(HostContract, EveryServicePollsTheBreakLineOnlyWhileChecking) {
    DosServices& dos = this->dos;
    FindRecord record;
    FileHandle h = kNoHandle;
    // A handle this case never opened. The calls are chosen to fail or to change nothing, so they
    // can run in any order and twice over.
    constexpr FileHandle kUnopened = 99;
    size_t n = 0;
    char text[kRealDirectorySize];
    char byte = 0;
    int last = 0;
    DateOrder order = DateOrder::MonthDayYear;
    FoundFile held;
    // A service added to DosServices needs a line here, or its polling goes untested.
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"majorVersion", [&] { dos.majorVersion(); }},
        {"commandTail", [&] { dos.commandTail(); }},
        {"environmentValue", [&] { dos.environmentValue("QFXCONTRACTNONE"); }},
        {"programPathKnown", [&] { dos.programPathKnown(); }},
        {"timeOfDay", [&] { dos.timeOfDay(); }},
        {"today", [&] { dos.today(); }},
        {"countryDateOrder", [&] { dos.countryDateOrder(order); }},
        {"currentDrive", [&] { dos.currentDrive(); }},
        {"selectDrive", [&] { dos.selectDrive('C'); }},
        {"currentDirectory", [&] { dos.currentDirectory(0, text); }},
        {"currentRealDirectory", [&] { dos.currentRealDirectory(text, sizeof text); }},
        {"changeDirectory", [&] { dos.changeDirectory("\\"); }},
        {"enterSubdirectory", [&] { dos.enterSubdirectory("NOSUCH"); }},
        {"findFirst", [&] { dos.findFirst("*.*", 0, record); }},
        {"findAfter", [&] { dos.findAfter("*.*", 0, "A", record); }},
        {"findNext", [&] { dos.findNext(record); }},
        {"pathExists", [&] { dos.pathExists("NOSUCH"); }},
        {"createFile", [&] { dos.createFile("NOSUCH\\NEW.OUT", h); }},
        {"openForReading", [&] { dos.openForReading("NOSUCH", h); }},
        {"openForReadWrite", [&] { dos.openForReadWrite("NOSUCH", h); }},
        {"read", [&] { dos.read(kUnopened, &byte, 1, n); }},
        {"write", [&] { dos.write(kUnopened, &byte, 1, n); }},
        {"seekToEnd", [&] { dos.seekToEnd(kUnopened); }},
        {"lastByte", [&] { dos.lastByte(kUnopened, last); }},
        {"close", [&] { dos.close(kUnopened); }},
        {"lastError", [&] { dos.lastError(); }},
        {"isStandardOutput", [&] { dos.isStandardOutput("NOSUCH"); }},
        {"isSameFile", [&] { dos.isSameFile(kUnopened, "NOSUCH"); }},
        {"holdFound", [&] { dos.holdFound("NOSUCH", held); }},
        {"describeFound", [&] { dos.describeFound("NOSUCH", record); }},
        {"processorCount", [&] { dos.processorCount(); }},
    };
    int breaks = 0;
    dos.setBreakHandler(throwOnBreak, &breaks);
    // The pass without checking comes first and must leave the count at 0; the total below relies
    // on that.
    for (const bool checking : {false, true}) {
        dos.setBreakChecking(checking);
        for (const auto& [name, call] : calls) {
            this->breakLine.raise();
            if (checking) {
                EXPECT_THROW(call(), AbortRequest) << name;
            } else {
                EXPECT_NO_THROW(call()) << name;
            }
            // Without checking the break is still pending after the call. Clearing it keeps it
            // from being counted against the next entry or the next pass.
            this->flag = 0;
        }
    }
    // One delivery for each entry of the table, all from the second pass. A call that polled twice
    // for one break and ran the handler again would make the sum too high.
    EXPECT_EQ(breaks, static_cast<int>(std::size(calls)));
    dos.setBreakHandler(nullptr, nullptr);
}

}  // namespace
}  // namespace qfx
