// The soak test, run only when QFX_SOAK is set (QFX_SOAK=1 ./run-tests):
// while a writer creates, removes, renames and replaces directories and
// files of a tree, QFX (the sanitizer build when there is one) walks it
// 100 times. No run may report a sanitizer finding, walk into a link or
// show a directory twice.
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <thread>

#include "e2e/e2e.h"

namespace qfx::test {
namespace {

namespace fs = std::filesystem;

const std::string& soakBinary() {
#ifdef QFX_SANITIZED_BINARY
    static const std::string sanitized = QFX_SANITIZED_BINARY;
    if (access(sanitized.c_str(), X_OK) == 0) return sanitized;
#endif
    return qfxBinary();
}

// Short names, and long ones that need aliases and so shift when a sibling
// comes or goes.
std::string someName(std::mt19937& random) {
    static const char* const names[] = {"a",   "b", "c", "longdirectory1", "longdirectory2", "longdirectory3",
                                        "x.y", "zz"};
    return names[random() % std::size(names)];
}

// Changes the tree at random until told to stop.
void changeTree(const std::string& root, const std::string& outside, std::atomic<bool>& stop) {
    std::mt19937 random(1992);
    std::error_code ignored;
    while (!stop) {
        fs::path at = root;
        for (unsigned depth = random() % 3; depth > 0; --depth) at /= someName(random);
        const fs::path target = at / someName(random);
        switch (random() % 6) {
            case 0: fs::create_directories(target, ignored); break;
            case 1: fs::remove_all(target, ignored); break;
            case 2: fs::rename(target, at / someName(random), ignored); break;
            case 3:  // a directory swapped for a link to a tree the walk must never show
                fs::rename(target, at / "moved", ignored);
                fs::create_directory_symlink(outside, target, ignored);
                break;
            case 4: std::ofstream(target / "t.txt") << "inside key\n"; break;
            case 5: fs::remove(target / "t.txt", ignored); break;
        }
    }
}

TEST(Soak, WalksOfATreeThatChangesMeanwhile) {
    if (std::getenv("QFX_SOAK") == nullptr) GTEST_SKIP() << "set QFX_SOAK to run the soak test";
    TempDir dir;
    TempDir outside;
    outside.write("t.txt", "outside key\n");
    outside.makeDirectory("deeper");
    for (const char* path : {"a/b", "longdirectory1/c", "longdirectory3", "zz/x.y"}) dir.makeDirectory(path);
    std::atomic<bool> stop = false;
    std::thread writer(changeTree, dir.path(), outside.path(), std::ref(stop));
    ProcessOptions options;
    options.args = {"/S", "*.TXT", "key"};
    options.cwd = dir.path();
    options.env = {{"ASAN_OPTIONS", "detect_leaks=1"}, {"UBSAN_OPTIONS", "print_stacktrace=1"}};
    for (int walk = 0; walk < 100 && !HasFailure(); ++walk) {
        SCOPED_TRACE("walk " + std::to_string(walk));
        const ProcessResult run = runProcess(soakBinary(), options);
        // 2: the only file found was caught between the writer's truncation
        // and its write.
        EXPECT_TRUE(run.exitCode <= 2) << run.exitCode << "\n" << run.err << run.out;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out.find("outside key"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("DEEPER"), std::string::npos) << run.out;
        // The lines of directories entered; not the one that says where the
        // walk stands after a directory it could not enter.
        const std::vector<std::string> lines = linesOf(run.out);
        std::set<std::string> directories;
        for (size_t i = 1; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            if (line.size() < 4 || line.rfind("C:\\", 0) != 0 || line.back() != '\\') continue;
            if (lines[i - 1] == "UN-ABLE TO CHANGE DIRECTORY") continue;
            EXPECT_TRUE(directories.insert(line).second) << line << " twice in\n" << run.out;
        }
    }
    stop = true;
    writer.join();
}

}  // namespace
}  // namespace qfx::test
