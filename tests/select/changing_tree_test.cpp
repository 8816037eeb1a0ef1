// The /S walk on a real tree that another process changes while the walk
// goes on: the Linux host under the program, with the changes made between
// two host calls, where a race would make them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/program.h"
#include "driver/lifecycle.h"
#include "host/linux/linux_dos.h"
#include "host/memory/virtual_screen.h"
#include "output/output_world.h"
#include "support/watched_dos.h"

namespace qfx::test {
namespace {

namespace fs = std::filesystem;

class ChangingTree : public ::testing::Test {
protected:
    ~ChangingTree() override { fs::remove_all(root); }

    static std::string makeTemporaryDirectory() {
        std::string pattern = (fs::temp_directory_path() / "qfxtreeXXXXXX").string();
        return mkdtemp(pattern.data());
    }
    std::string at(const std::string& relative) const { return root + "/" + relative; }
    void file(const std::string& relative, const std::string& content) {
        fs::create_directories(fs::path(at(relative)).parent_path());
        std::ofstream(at(relative)) << content;
    }
    // Runs /SN *.TXT KEY from the tree's root and returns the screen.
    std::string walk() {
        char program[] = "qfx";
        char walkSwitch[] = "/SN";
        char files[] = "*.TXT";
        char key[] = "key";
        char* argv[] = {program, walkSwitch, files, key, nullptr};
        LinuxDos linux(breakLine, root, 4, argv);
        WatchedDos dos(linux);
        dos.afterFound = afterFound;
        dos.afterEntered = afterEntered;
        VirtualScreen screen(breakLine, 25, 80);
        auto run = std::make_unique<Program>(Host{dos, screen});
        runProgram(*run);
        return screen.transcript();
    }

    std::string root = makeTemporaryDirectory();
    volatile std::sig_atomic_t flag = 0;
    BreakLine breakLine{&flag};
    std::function<void(const std::string&)> afterFound;
    std::function<void(const std::string&)> afterEntered;
};

// The directory the walk stands in is removed: its later siblings are
// still walked.
TEST_F(ChangingTree, SiblingsAfterARemovedDirectoryAreWalked) {
    for (const char* name : {"a", "b", "c"}) file(std::string(name) + "/t.txt", std::string(name) + " key\n");
    afterEntered = [&](const std::string& directory) {
        if (directory == "C:\\A\\") fs::remove_all(at("a"));
    };
    const std::string shown = walk();
    EXPECT_EQ(occurrences(shown, "b key"), 1u) << shown;
    EXPECT_EQ(occurrences(shown, "c key"), 1u) << shown;
}

// A sibling created during the walk sorts first and would shift every
// alias after it: the directories keep the names they were shown under,
// so none is walked twice, and the new one takes the next free number.
TEST_F(ChangingTree, ANewSiblingDoesNotShiftTheAliases) {
    file("longdirname1/t.txt", "one key\n");
    file("longdirname3/t.txt", "three key\n");
    afterEntered = [&](const std::string& directory) {
        if (directory == "C:\\LONGDI~1\\" && !fs::exists(at("longdirname0"))) {
            file("longdirname0/t.txt", "zero key\n");
        }
    };
    const std::string shown = walk();
    EXPECT_EQ(occurrences(shown, "one key"), 1u) << shown;
    EXPECT_EQ(occurrences(shown, "three key"), 1u) << shown;
    EXPECT_EQ(occurrences(shown, "C:\\LONGDI~2\\T.TXT"), 1u) << shown;
    EXPECT_LE(occurrences(shown, "zero key"), 1u) << shown;
}

// A directory swapped for a link to another tree between being found and
// being entered is not entered: the walk never follows a link.
TEST_F(ChangingTree, ADirectorySwappedForALinkIsNotFollowed) {
    file("d1/t.txt", "d1 key\n");
    file("d2/t.txt", "d2 key\n");
    const std::string outside = makeTemporaryDirectory();
    std::ofstream(outside + "/t.txt") << "outside key\n";
    afterFound = [&](const std::string& name) {
        if (name != "D2" || fs::is_symlink(at("d2"))) return;
        fs::rename(at("d2"), at("moved"));
        fs::create_directory_symlink(outside, at("d2"));
    };
    const std::string shown = walk();
    fs::remove_all(outside);
    EXPECT_EQ(occurrences(shown, "d1 key"), 1u) << shown;
    EXPECT_EQ(occurrences(shown, "outside key"), 0u) << shown;
}

}  // namespace
}  // namespace qfx::test
