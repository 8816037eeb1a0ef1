// Directories prefetched for the tree walk: what the walk takes is what it
// would have read itself, on a tree with aliases, hidden directories,
// links, paths too long to enter and changes between walks.
#include "host/linux/directory_prefetcher.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host/dos_probe.h"
#include "host/linux/linux_dos.h"

namespace qfx {
namespace {

class DirectoryPrefetcherTest : public ::testing::Test {
protected:
    ~DirectoryPrefetcherTest() override { std::filesystem::remove_all(root); }

    static std::string makeTemporaryDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qfxprefetchXXXXXX").string();
        return mkdtemp(pattern.data());
    }
    std::string at(const std::string& relative) const { return root + "/" + relative; }
    void directory(const std::string& relative) { ASSERT_EQ(::mkdir(at(relative).c_str(), 0755), 0) << relative; }
    void file(const std::string& relative) {
        const int fd = ::open(at(relative).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << relative;
        ::close(fd);
    }

    // Directories whose 8.3 names depend on one another, hidden ones, a
    // link to a directory, a chain deeper than a path may be, and files.
    void makeTree() {
        for (const char* name : {"Documentation", "documentation-old", "DOCUME~1", "drivers", "drivers.net", ".hidden",
                                 "net", "net/core", "net/core/a", "net/ipv4", "sound", "tools"}) {
            directory(name);
        }
        for (int i = 0; i < 12; ++i) directory("tools/build-step-" + std::to_string(i));
        std::string deep = "sound";
        for (int i = 0; i < 12; ++i) {
            deep += "/level" + std::to_string(i);
            directory(deep);
            file(deep + "/f.c");
        }
        for (const char* name : {"net/core/dev.c", "net/ipv4/tcp.c", "drivers/x.c", ".hidden/h.c", "top.c"}) {
            file(name);
        }
        ASSERT_EQ(symlink("net", at("netlink").c_str()), 0);
    }

    std::string root = makeTemporaryDirectory();
    char program[4] = "qfx";
    char* argv[2] = {program, nullptr};
    volatile std::sig_atomic_t flag = 0;
    BreakLine breakLine{&flag};
};

// The tree walk's pattern of calls: the files of a directory, then each
// subdirectory entered, walked and left, going on after the one left.
void walk(DosServices& dos, std::vector<std::string>& seen) {
    seen.push_back(test::currentText(dos));
    for (const std::string& name : test::foundNames(dos, "*.*", kAttrReadOnly | kAttrArchive)) seen.push_back(name);
    FindRecord entry;
    for (DosError found = dos.findFirst("*.*", kTreeWalkMask, entry); found == kNoError;) {
        const std::string name = entry.name;
        if (name == "." || name == ".." || dos.enterSubdirectory(name.c_str()) != kNoError) {
            seen.push_back("not entered: " + name);
            found = dos.findNext(entry);
            continue;
        }
        walk(dos, seen);
        EXPECT_EQ(dos.changeDirectory(".."), kNoError);
        found = dos.findAfter("*.*", kTreeWalkMask, name.c_str(), entry);
    }
}

std::vector<std::string> walked(DosServices& dos) {
    EXPECT_EQ(dos.changeDirectory("C:\\"), kNoError);
    std::vector<std::string> seen;
    walk(dos, seen);
    return seen;
}

TEST_F(DirectoryPrefetcherTest, AWalkSeesWhatItSeesWithoutPrefetching) {
    makeTree();
    LinuxDos alone{breakLine, root, 1, argv};
    LinuxDos prefetching{breakLine, root, 1, argv};
    prefetching.prefetchDirectories(3);
    const std::vector<std::string> expected = walked(alone);
    ASSERT_GT(expected.size(), 40u);
    EXPECT_EQ(walked(prefetching), expected);
    // Again, with the listings kept from the first walk.
    EXPECT_EQ(walked(prefetching), walked(alone));
    // And after the tree changed: a directory gone, one new, one renamed,
    // a file new below a directory that did not change.
    file("net/core/a/added.c");
    std::filesystem::remove_all(at("net/ipv4"));
    directory("net/ipv6");
    file("net/ipv6/route.c");
    ASSERT_EQ(rename(at("tools/build-step-3").c_str(), at("tools/zz").c_str()), 0);
    EXPECT_EQ(walked(prefetching), walked(alone));
}

TEST_F(DirectoryPrefetcherTest, TakesWhatWasPrefetchedAndNothingElse) {
    directory("a");
    directory("a/below");
    directory("b");
    file("a/one.c");
    const int rootFd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(rootFd, 0);
    struct stat rootStatus {};
    ASSERT_EQ(fstat(rootFd, &rootStatus), 0);
    const DirectoryIdentity rootIdentity = identityOf(rootStatus);

    DescriptorBudget budget{64};
    DirectoryPrefetcher prefetcher(2, 16, budget);
    const std::vector<std::string_view> names{"a", "missing", "b"};
    prefetcher.request(rootFd, rootIdentity, names, true);
    ::close(rootFd);  // the prefetcher holds what it needs of the parent
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!prefetcher.idle() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(prefetcher.idle());

    PrefetchedDirectory a;
    ASSERT_TRUE(prefetcher.take(rootIdentity, "a", a));
    struct stat expected {};
    ASSERT_EQ(stat(at("a").c_str(), &expected), 0);
    EXPECT_EQ(identityOf(a.status), identityOf(expected));
    struct stat held {};
    ASSERT_EQ(fstat(a.fd, &held), 0);
    EXPECT_EQ(identityOf(held), identityOf(expected));
    EXPECT_TRUE(a.readable);
    std::vector<std::string> listed;
    for (const ListedEntry& entry : a.listing.entries()) listed.emplace_back(a.listing.realName(entry));
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"below", "one.c"}));

    // Taken once; one that cannot be opened, or was never asked for, is
    // the walk's to open.
    PrefetchedDirectory again;
    EXPECT_FALSE(prefetcher.take(rootIdentity, "a", again));
    EXPECT_FALSE(prefetcher.take(rootIdentity, "missing", again));
    EXPECT_FALSE(prefetcher.take(rootIdentity, "c", again));
    // What the walk enters below a directory prefetched is prefetched too.
    while (!prefetcher.idle() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    PrefetchedDirectory below;
    EXPECT_TRUE(prefetcher.take(identityOf(a.status), "below", below));
    PrefetchedDirectory b;
    EXPECT_TRUE(prefetcher.take(rootIdentity, "b", b));
    for (int fd : {a.fd, below.fd, b.fd}) {
        if (fd >= 0) ::close(fd);
    }
}

// A window of a few jobs, asked for more than it holds again and again
// (the later names pushing out those queued before): no job and no parent
// is lost on the way, nothing is taken twice, and in the end the window
// prefetches a whole request again.
// The descriptors the process has open.
int openDescriptors() {
    int count = 0;
    DIR* listing = opendir("/proc/self/fd");
    if (listing == nullptr) return -1;
    while (readdir(listing) != nullptr) ++count;
    closedir(listing);
    return count - 3;  // ".", ".." and the listing's own
}

bool waitIdle(DirectoryPrefetcher& prefetcher) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!prefetcher.idle() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return prefetcher.idle();
}

TEST_F(DirectoryPrefetcherTest, AWindowAskedForTooMuchLosesNoJob) {
    std::vector<std::string> names;
    for (char digit = '0'; digit < '6'; ++digit) {
        names.push_back(std::string("d") + digit);
        directory(names.back());
    }
    const int rootFd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(rootFd, 0);
    struct stat rootStatus {};
    ASSERT_EQ(fstat(rootFd, &rootStatus), 0);
    const DirectoryIdentity rootIdentity = identityOf(rootStatus);
    const std::vector<std::string_view> first(names.begin(), names.begin() + 4);
    const std::vector<std::string_view> later(names.begin() + 4, names.end());

    DescriptorBudget budget{64};
    DirectoryPrefetcher prefetcher(2, 4, budget);
    for (int round = 0; round < 300; ++round) {
        prefetcher.request(rootFd, rootIdentity, first, true);
        prefetcher.request(rootFd, rootIdentity, later, true);
        for (const std::string& name : names) {
            PrefetchedDirectory taken;
            if (!prefetcher.take(rootIdentity, name, taken)) continue;
            PrefetchedDirectory again;
            EXPECT_FALSE(prefetcher.take(rootIdentity, name, again)) << name;
            EXPECT_EQ(taken.listing.entries().size(), 0u) << name;
            ::close(taken.fd);
        }
    }
    ASSERT_TRUE(waitIdle(prefetcher));
    prefetcher.request(rootFd, rootIdentity, first, true);
    ASSERT_TRUE(waitIdle(prefetcher));
    for (std::string_view name : first) {
        PrefetchedDirectory taken;
        EXPECT_TRUE(prefetcher.take(rootIdentity, name, taken)) << name;
        if (taken.fd >= 0) ::close(taken.fd);
    }
    ::close(rootFd);
}

// A parent that cannot be copied (no descriptor left) leaves its
// directories to the walk and keeps every job for later; a budget of two
// descriptors holds the prefetcher to two, and every one comes back.
TEST_F(DirectoryPrefetcherTest, NoDescriptorForAParentAndASpentBudgetLoseNoJob) {
    std::vector<std::string> names;
    for (char digit = '0'; digit < '4'; ++digit) {
        names.push_back(std::string("d") + digit);
        directory(names.back());
    }
    const std::vector<std::string_view> all(names.begin(), names.end());
    const int rootFd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(rootFd, 0);
    struct stat rootStatus {};
    ASSERT_EQ(fstat(rootFd, &rootStatus), 0);
    const DirectoryIdentity rootIdentity = identityOf(rootStatus);
    const auto takeAll = [&](DirectoryPrefetcher& prefetcher) {
        int taken = 0;
        for (const std::string& name : names) {
            PrefetchedDirectory out;
            if (!prefetcher.take(rootIdentity, name, out)) continue;
            ++taken;
            ::close(out.fd);
        }
        return taken;
    };
    {
        DescriptorBudget budget{64};
        DirectoryPrefetcher prefetcher(2, 4, budget);
        struct rlimit saved {};
        ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
        const int lowest = ::dup(rootFd);
        ASSERT_GE(lowest, 0);
        ::close(lowest);
        // No descriptor from the lowest free one up.
        struct rlimit none = saved;
        none.rlim_cur = static_cast<rlim_t>(lowest);
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
        for (int round = 0; round < 4; ++round) prefetcher.request(rootFd, rootIdentity, {all.data(), 1}, true);
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
        EXPECT_EQ(takeAll(prefetcher), 0);
        prefetcher.request(rootFd, rootIdentity, all, true);
        ASSERT_TRUE(waitIdle(prefetcher));
        EXPECT_EQ(takeAll(prefetcher), 4);
        EXPECT_EQ(budget.left(), 64);
    }
    {
        DescriptorBudget budget{2};
        DirectoryPrefetcher prefetcher(2, 4, budget);
        const int before = openDescriptors();
        prefetcher.request(rootFd, rootIdentity, all, true);
        ASSERT_TRUE(waitIdle(prefetcher));
        EXPECT_LE(openDescriptors(), before + 2);
        EXPECT_GE(takeAll(prefetcher), 0);
        // Descriptors to be closed beyond the budget are closed at once.
        for (int i = 0; i < 8; ++i) prefetcher.closeLater(::dup(rootFd), false);
        EXPECT_LE(openDescriptors(), before + 2);
    }
    ::close(rootFd);
}

}  // namespace
}  // namespace qfx
