// The in-memory host: the file system, search, files and process data the
// in-process tests build on.
#include "host/memory/memory_dos.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exits.h"
#include "host/dos_probe.h"

namespace qfx {
namespace {

// Each test lays out a small disk on a host kept in memory, then makes the calls a program would
// make and checks both the code returned and what the host holds afterwards. The fixture is built
// anew for each test, so the add, set and fail calls of one test do not reach the next. Within a
// test the order matters: relative names follow the current directory, and open handles, searches
// and the last error carry over from call to call. A break travels from the flag through the break
// line into the next host call.
class MemoryDosTest : public ::testing::Test {
protected:
    std::vector<std::string> found(const char* pattern, uint8_t mask) { return test::foundNames(dos, pattern, mask); }
    // Drive 0 stands for whichever drive is current, so the same call answers for D: once that
    // drive has been selected.
    std::string current(char drive = 0) { return test::currentText(dos, drive); }
    std::string readAll(const char* path) { return test::readWhole(dos, path); }

    // Declaration order matters here: the break line keeps the address of the flag and the host is
    // built on the break line, so each must be constructed before its user and destroyed after it.
    volatile std::sig_atomic_t flag = 0;
    BreakLine breakLine{&flag};
    MemoryDos dos{breakLine};
};

TEST_F(MemoryDosTest, FindAppliesTheMaskAndListsInByteOrder) {
    dos.addFile("C:\\B.TXT", "b");
    dos.addFile("C:\\A1.TXT", "a1");
    dos.addFile("C:\\A.TXT", "a", kAttrArchive, packDate(1992, 7, 29), packTime(14, 3, 56));
    dos.addFile("C:\\RO.TXT", "", kAttrReadOnly);
    dos.addFile("C:\\HID.TXT", "", kAttrHidden);
    dos.addFile("C:\\SYS.TXT", "", kAttrSystem);
    dos.addDirectory("C:\\SUB.TXT");
    dos.addDirectory("C:\\SECRET", kAttrHidden);
    dos.addSpecial("C:\\FIFO");

    // Mask 0 still lists read-only and archive files; hidden, system and directory entries need
    // their own bit. A.TXT comes before A1.TXT because the dot (0x2E) is below the digit 1 (0x31).
    EXPECT_EQ(found("*.TXT", 0), (std::vector<std::string>{"A.TXT", "A1.TXT", "B.TXT", "RO.TXT"}));
    // 39 is 32 + 4 + 2 + 1: archive, system, hidden and read-only. The directory bit, 16, is not
    // in it, so SUB.TXT stays out although its name matches.
    EXPECT_EQ(found("*.TXT", 39),
              (std::vector<std::string>{"A.TXT", "A1.TXT", "B.TXT", "HID.TXT", "RO.TXT", "SYS.TXT"}));
    EXPECT_EQ(found("*.*", 16), (std::vector<std::string>{"A.TXT", "A1.TXT", "B.TXT", "RO.TXT", "SUB.TXT"}));
    // The directory bit alone adds directories to the files; the second flag leaves the files out.
    // SECRET is still missing because the hidden bit is not asked for.
    EXPECT_EQ(found("*.*", kAttrDirectory | kOnlySubdirectories), std::vector<std::string>{"SUB.TXT"});
    // A star without a dot matches only names that have no extension, so none of the .TXT names
    // appear.
    EXPECT_EQ(found("*", 39), (std::vector<std::string>{"FIFO"}));

    FindRecord record;
    ASSERT_EQ(dos.findFirst("A.TXT", 0, record), kNoError);
    EXPECT_EQ(record.date, packDate(1992, 7, 29));
    EXPECT_EQ(record.time, packTime(14, 3, 56));
    EXPECT_EQ(record.size, 1u);
    EXPECT_EQ(record.attributes, kAttrArchive);
    EXPECT_EQ(dos.findNext(record), kErrNoMoreFiles);
    // A finished search stays finished: asking again gives the same code and does not start over.
    EXPECT_EQ(dos.findNext(record), kErrNoMoreFiles);
    // A pattern that matches nothing and a directory that does not exist are told apart by their
    // codes.
    EXPECT_EQ(dos.findFirst("*.DOC", 39, record), kErrNoMoreFiles);
    EXPECT_EQ(dos.findFirst("NOSUCH\\*.*", 39, record), kErrPathNotFound);
}

TEST_F(MemoryDosTest, FindKeepsNamesAsAddedAndTakesADirectoryPart) {
    dos.addFile("C:\\SUB\\lower.txt", "");
    dos.addFile("C:\\SUB\\MY FILE.TXT", "");
    // The size is above 4,294,967,295, so a record that kept only 32 bits of it would fail the
    // check below.
    dos.setReportedSize("C:\\SUB\\lower.txt", 5'000'000'000ULL);
    // Matching ignores case but the order does not: M (0x4D) sorts before l (0x6C).
    EXPECT_EQ(found("C:\\SUB\\*.TXT", 0), (std::vector<std::string>{"MY FILE.TXT", "lower.txt"}));
    FindRecord record;
    ASSERT_EQ(dos.findFirst("SUB\\LOWER.*", 0, record), kNoError);
    EXPECT_EQ(record.size, 5'000'000'000ULL);
}

TEST_F(MemoryDosTest, FindGoesOnAfterEntriesAddedMeanwhile) {
    dos.addFile("C:\\B.TXT", "");
    dos.addFile("C:\\D.TXT", "");
    FindRecord record;
    ASSERT_EQ(dos.findFirst("*.TXT", 0, record), kNoError);
    EXPECT_STREQ(record.name, "B.TXT");
    // A.TXT sorts before the place already reached and is passed over, while C.TXT lies ahead and
    // is found. A search that remembered only a count would go wrong: one entry into A, B, C, D it
    // would give B.TXT again.
    dos.addFile("C:\\A.TXT", "");
    dos.addFile("C:\\C.TXT", "");
    ASSERT_EQ(dos.findNext(record), kNoError);
    EXPECT_STREQ(record.name, "C.TXT");
}

TEST_F(MemoryDosTest, ChangeDirectoryTakesEveryForm) {
    dos.addDirectory("C:\\A\\B\\C");
    EXPECT_EQ(current(), "C:\\");
    struct Step {
        const char* path;
        DosError result;
        const char* after;
    };
    const Step steps[] = {
        {"A", kNoError, "C:\\A\\"},
        {"b\\C", kNoError, "C:\\A\\B\\C\\"},
        {"..", kNoError, "C:\\A\\B\\"},
        {"\\", kNoError, "C:\\"},
        {"..", kErrPathNotFound, "C:\\"},
        {"\\A\\B", kNoError, "C:\\A\\B\\"},
        {"NOSUCH", kErrPathNotFound, "C:\\A\\B\\"},
        {"..\\..\\..", kErrPathNotFound, "C:\\A\\B\\"},
        {".", kNoError, "C:\\A\\B\\"},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(dos.changeDirectory(step.path), step.result) << step.path;
        EXPECT_EQ(current(), step.after) << step.path;
    }
    // The last step succeeded, so this shows that a success does not clear the code of an earlier
    // failure.
    EXPECT_EQ(dos.lastError(), kErrPathNotFound);
}

TEST_F(MemoryDosTest, ADirectoryPastTheLongestPathCannotBeEntered) {
    // C:\, 454 levels of eight characters and a backslash, and ABCDE\:
    // 4095 characters.
    std::string path = "C:";
    // The remainder keeps the digit to one character, so every level adds exactly nine characters
    // with its backslash.
    for (int level = 0; level < 454; ++level) path += "\\DIRECTR" + std::to_string(level % 10);
    dos.addDirectory(path + "\\ABCDE\\ABC");
    dos.addFile(path + "\\ABCDE\\ABC\\F.TXT", "deep");
    ASSERT_EQ(dos.changeDirectory((path.substr(2) + "\\ABCDE").c_str()), kNoError);
    EXPECT_EQ(current().size(), 4095u);
    // ABC and its backslash would bring the path to 4099 characters.
    EXPECT_EQ(dos.changeDirectory("ABC"), kErrPathTooLong);
    EXPECT_EQ(current().size(), 4095u);
    // The limit is on entering a directory, not on reaching through it: the file opens by a
    // relative name although its full path is longer.
    EXPECT_EQ(readAll("ABC\\F.TXT"), "deep");
    // So does the real path: fifteen real names of 255 characters and
    // their "/" make 3840 characters, a sixteenth passes 4095.
    std::string chain = "C:";
    for (int level = 0; level < 16; ++level) {
        chain += "\\R" + std::to_string(level);
        dos.addDirectory(chain);
        // The DOS names stay as short as R15, so only the real path can pass the limit: 16 times
        // 256 is 4096.
        dos.setRealName(chain, std::string(255, static_cast<char>('a' + level)));
    }
    ASSERT_EQ(dos.changeDirectory("\\"), kNoError);
    for (int level = 0; level < 15; ++level) {
        ASSERT_EQ(dos.changeDirectory(("R" + std::to_string(level)).c_str()), kNoError) << level;
    }
    EXPECT_EQ(dos.changeDirectory("R15"), kErrPathTooLong);
}

TEST_F(MemoryDosTest, DrivesKeepTheirOwnCurrentDirectories) {
    dos.addDrive('D');
    dos.addDirectory("D:\\X");
    dos.setCurrentDirectoryOf('D', "D:\\X");
    EXPECT_EQ(current('D'), "D:\\X\\");
    EXPECT_EQ(current('q'), "(none)");
    // Selecting a drive that does not exist changes nothing and reports nothing; the caller has to
    // read the current drive to find out.
    dos.selectDrive('q');
    EXPECT_EQ(dos.currentDrive(), 'C');
    dos.selectDrive('d');
    EXPECT_EQ(dos.currentDrive(), 'D');
    EXPECT_EQ(current(), "D:\\X\\");
    EXPECT_EQ(current('C'), "C:\\");
}

TEST_F(MemoryDosTest, FilesCreateAppendAndRead) {
    FileHandle h = kNoHandle;
    ASSERT_EQ(dos.createFile("QFX.OUT", h), kNoError);
    size_t n = 0;
    ASSERT_EQ(dos.write(h, "one\r\n", 5, n), kNoError);
    EXPECT_EQ(n, 5u);
    dos.close(h);
    // Names are compared without case, and creating never replaces a file that is there.
    EXPECT_EQ(dos.createFile("qfx.out", h), kErrFileExists);
    ASSERT_EQ(dos.openForReadWrite("qfx.out", h), kNoError);
    // The seek puts the new text after the five bytes already written.
    ASSERT_EQ(dos.seekToEnd(h), kNoError);
    dos.write(h, "two", 3, n);
    EXPECT_TRUE(dos.isSameFile(h, "QFX.OUT"));
    dos.close(h);
    EXPECT_EQ(dos.fileContent("C:\\QFX.OUT"), "one\r\ntwo");
    EXPECT_EQ(readAll("C:\\QFX.OUT"), "one\r\ntwo");
    EXPECT_EQ(dos.openHandles(), 0);
    EXPECT_EQ(dos.close(h), kErrInvalidHandle);
}

TEST_F(MemoryDosTest, OpenFailuresCarryTheirCodes) {
    dos.addFile("C:\\RO.TXT", "", kAttrReadOnly);
    dos.addFile("C:\\LOCKED.TXT", "");
    // The code given here comes back unchanged from the open and is kept as the last error.
    dos.failOpen("C:\\LOCKED.TXT", DosError(32));
    dos.addSpecial("C:\\FIFO");
    dos.addDirectory("C:\\DIR");
    FileHandle h = kNoHandle;
    EXPECT_EQ(dos.openForReading("NOSUCH.TXT", h), kErrFileNotFound);
    EXPECT_EQ(dos.openForReading("NOSUCH\\A.TXT", h), kErrPathNotFound);
    EXPECT_EQ(dos.openForReading("FIFO", h), kErrAccessDenied);
    EXPECT_EQ(dos.openForReading("DIR", h), kErrAccessDenied);
    EXPECT_EQ(dos.openForReading("LOCKED.TXT", h), DosError(32));
    EXPECT_EQ(dos.lastError(), 32);
    EXPECT_EQ(dos.openForReadWrite("RO.TXT", h), kErrAccessDenied);
    // The failure stays in force for later creates until it is set back to no error.
    dos.failCreate(kErrWriteProtected);
    EXPECT_EQ(dos.createFile("NEW.OUT", h), kErrWriteProtected);
    EXPECT_FALSE(dos.exists("C:\\NEW.OUT"));
    dos.failCreate(kNoError);
    ASSERT_EQ(dos.openForReading("RO.TXT", h), kNoError);
    size_t n = 0;
    // A read-only file opens for reading, and it is the write through that handle which is
    // refused.
    EXPECT_EQ(dos.write(h, "x", 1, n), kErrAccessDenied);
    dos.close(h);
}

TEST_F(MemoryDosTest, HandlesRunOut) {
    dos.addFile("C:\\A.TXT", "");
    std::vector<FileHandle> open;
    FileHandle h = kNoHandle;
    while (dos.openForReading("A.TXT", h) == kNoError) open.push_back(h);
    EXPECT_EQ(dos.lastError(), kErrTooManyOpenFiles);
    EXPECT_EQ(dos.createFile("B.TXT", h), kErrTooManyOpenFiles);
    // A create that fails for want of a handle must not leave an empty file behind.
    EXPECT_FALSE(dos.exists("C:\\B.TXT"));
    for (FileHandle each : open) dos.close(each);
    EXPECT_EQ(dos.openHandles(), 0);
}

TEST_F(MemoryDosTest, ReadsPastTheContentOfAHugeFileGiveZerosAndFaultsFail) {
    dos.addFile("C:\\HUGE.BIN", "ab");
    dos.setReportedSize("C:\\HUGE.BIN", 5);
    // The length is given because a string built from the literal alone would end at the first
    // zero byte.
    EXPECT_EQ(readAll("HUGE.BIN"), std::string("ab\0\0\0", 5));
    dos.addFile("C:\\BAD.TXT", "text");
    dos.failReads("C:\\BAD.TXT");
    FileHandle h = kNoHandle;
    ASSERT_EQ(dos.openForReading("BAD.TXT", h), kNoError);
    char buffer[8];
    // Starting from 1 shows that the failing read itself sets the count to zero.
    size_t got = 1;
    EXPECT_EQ(dos.read(h, buffer, sizeof buffer, got), kErrReadFault);
    EXPECT_EQ(got, 0u);
    dos.close(h);
}

TEST_F(MemoryDosTest, AFullDiskGivesShortWritesWithoutError) {
    dos.setDiskSpace(4);
    FileHandle h = kNoHandle;
    ASSERT_EQ(dos.createFile("OUT", h), kNoError);
    size_t n = 0;
    EXPECT_EQ(dos.write(h, "abc", 3, n), kNoError);
    EXPECT_EQ(n, 3u);
    // Three of the four bytes are used, so only the d fits. The call still reports no error, so a
    // caller notices a full disk only by comparing the count with what it asked for.
    EXPECT_EQ(dos.write(h, "def", 3, n), kNoError);
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(dos.write(h, "g", 1, n), kNoError);
    EXPECT_EQ(n, 0u);
    dos.close(h);
    EXPECT_EQ(dos.fileContent("C:\\OUT"), "abcd");
}

TEST_F(MemoryDosTest, NulIsTheNullDevice) {
    FileHandle h = kNoHandle;
    for (const char* name : {"NUL", "nul", "C:\\NUL"}) {
        // The device can be created again and again, where a file would be refused as existing
        // after the first time.
        ASSERT_EQ(dos.createFile(name, h), kNoError) << name;
        size_t n = 0;
        EXPECT_EQ(dos.write(h, "lost", 4, n), kNoError);
        EXPECT_EQ(n, 4u);
        EXPECT_EQ(dos.seekToEnd(h), kNoError);
        dos.close(h);
    }
    EXPECT_TRUE(dos.pathExists("nul"));
    EXPECT_EQ(readAll("NUL"), "");
    EXPECT_FALSE(dos.exists("C:\\NUL"));
}

TEST_F(MemoryDosTest, StandardOutputIsRecognisedByEntry) {
    dos.addFile("C:\\SUB\\FOUND.TXT", "");
    dos.setStandardOutput("C:\\SUB\\FOUND.TXT");
    // The bare name is looked up in the current directory, here the root, so it does not yet lead
    // to the entry in SUB.
    EXPECT_FALSE(dos.isStandardOutput("FOUND.TXT"));
    dos.changeDirectory("SUB");
    EXPECT_TRUE(dos.isStandardOutput("found.txt"));
    EXPECT_TRUE(dos.pathExists("FOUND.TXT"));
    EXPECT_FALSE(dos.pathExists("OTHER.TXT"));
}

TEST_F(MemoryDosTest, ProcessDataAndClock) {
    dos.setEnvironment("qfx", "/lower");
    dos.setEnvironment("QFX", "/upper");
    dos.setEnvironment("Path", "x");
    // An exact match wins over one that differs only in case: qfx was set first, yet QFX gives its
    // own value. PATH has no exact match and falls back to Path.
    EXPECT_STREQ(dos.environmentValue("QFX"), "/upper");
    EXPECT_STREQ(dos.environmentValue("qfx"), "/lower");
    EXPECT_STREQ(dos.environmentValue("PATH"), "x");
    EXPECT_EQ(dos.environmentValue("NONE"), nullptr);

    dos.setCommandTail("*.TXT hello");
    EXPECT_STREQ(dos.commandTail(), "*.TXT hello");

    EXPECT_EQ(dos.timeOfDay().hours, 0);
    // Each call takes the next time from the list, and the last one repeats once the list is used
    // up: 0 seconds, then 1.50, then 1.50 again.
    dos.setTimes({{10, 0, 0, 0}, {10, 0, 1, 50}});
    EXPECT_EQ(dos.timeOfDay().seconds, 0);
    EXPECT_EQ(dos.timeOfDay().hundredths, 50);
    EXPECT_EQ(dos.timeOfDay().hundredths, 50);

    DateOrder order = DateOrder::MonthDayYear;
    dos.setDateOrder(DateOrder::YearMonthDay);
    ASSERT_TRUE(dos.countryDateOrder(order));
    EXPECT_EQ(order, DateOrder::YearMonthDay);
    dos.setDateOrder(DateOrder::DayMonthYear, false);
    EXPECT_FALSE(dos.countryDateOrder(order));
    EXPECT_EQ(dos.majorVersion(), 5);
}

// Counts its calls through the context, then throws, so the interrupted host call never returns to
// its caller.
void throwOnBreak(void* context) {
    ++*static_cast<int*>(context);
    throw AbortRequest{};
}

TEST_F(MemoryDosTest, ARaisedBreakArrivesAtTheNextHostCall) {
    int calls = 0;
    dos.setBreakHandler(throwOnBreak, &calls);
    dos.setBreakChecking(true);
    EXPECT_EQ(dos.currentDrive(), 'C');
    // Raising only marks the break; the handler runs inside the next host call, which is why the
    // count is still zero here.
    breakLine.raise();
    EXPECT_EQ(calls, 0);
    FindRecord record;
    EXPECT_THROW(dos.findFirst("*.*", 0, record), AbortRequest);
    EXPECT_EQ(calls, 1);
    // Delivering the break also uses it up, so the call after it runs without another throw.
    EXPECT_NO_THROW(dos.findNext(record));
}

}  // namespace
}  // namespace qfx
