/*
 * Runs replaceAtomically on real files in a temporary folder and checks its answer, which is empty
 * on success and otherwise the reason as text. The folder is listed after each attempt, because a
 * forgotten temporary would show up there. The umask, the file-size limit and the SIGXFSZ handling
 * belong to the whole process, so a test that changes one puts it back.
 */
#include "posix/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace orvanta {
using posix::AtomicReplacement;
using posix::replaceAtomically;
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("orvanta-atomic-" + std::to_string(::getpid()));
        // The process id keeps simultaneous runs apart, but ids are reused, so leftovers of an
        // earlier run are cleared first.
        fs::remove_all(folder);
        fs::create_directories(folder);
        file = folder / "entry.txt";
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string read(const fs::path& path) const
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        return buffer.str();
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(folder)) out.push_back(entry.path().filename().string());
        // A directory iterator promises no order, so the names are sorted before they are
        // compared.
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path folder;
    fs::path file;
};

TEST_F(AtomicFileTest, TheNewContentsTakeTheFilesPlaceWithTheirOwnPermissions)
{
    std::ofstream(file) << "old";
    // Under this umask a file merely created with 0644 would end up as 0600, since 0644 without
    // the bits of 0077 is 0600.
    const mode_t oldMask = ::umask(0077);
    EXPECT_EQ(replaceAtomically(file, "new contents\n", {".tmp-", 0644, nullptr}), std::nullopt);
    ::umask(oldMask);

    EXPECT_EQ(read(file), "new contents\n");
    struct stat info { };
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u) << "the mode asked for, not the umask's";
    EXPECT_EQ(names(), (std::vector<std::string> {"entry.txt"}));
}

// Whichever step fails, the caller hears the system's words for it, the old contents stay, and
// no temporary is left beside them. The file-size limit makes the writing itself fail, as a full
// disk does, without a disk to fill.
TEST_F(AtomicFileTest, AFailedStepSaysTheSystemsReasonAndLeavesNothingBehind)
{
    struct Case {
        const char* name;
        std::function<void(AtomicReplacement&)> arrange;
        std::string reason;
    };
    rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Four bytes against contents of thirty. Only the soft limit is lowered, because an
    // unprivileged process could not raise the hard one again.
    const rlimit small {4, limit.rlim_max};
    // Writing past the limit raises SIGXFSZ, which by default ends the process; ignored, it leaves
    // the write to fail with EFBIG.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    const Case cases[] = {
        {"no room for the contents", [&](AtomicReplacement&) { setrlimit(RLIMIT_FSIZE, &small); },
         std::strerror(EFBIG)},
        {"the disk full before the rename",
         [](AtomicReplacement& how) {
             // Returning false stops the replacement, and the errno left behind becomes the
             // reason; the next case leaves 0 and gets the fixed sentence instead.
             how.beforeReplace = [] {
                 errno = ENOSPC;
                 return false;
             };
         },
         std::strerror(ENOSPC)},
        {"a step that fails without a reason",
         [](AtomicReplacement& how) {
             how.beforeReplace = [] {
                 errno = 0;
                 return false;
             };
         },
         "the file could not be written"},
        {"a folder where the file should be",
         [&](AtomicReplacement&) {
             fs::remove(file);
             fs::create_directories(file / "inside");
         },
         std::strerror(EISDIR)},
    };
    for (const auto& c : cases) {
        // The last case puts a folder here, so the entry is removed with all it holds before each
        // start.
        fs::remove_all(file);
        std::ofstream(file) << "old";
        AtomicReplacement how {".tmp-", 0600, nullptr};
        c.arrange(how);
        const auto reason = replaceAtomically(file, "contents longer than the limit", how);
        // Lifted before the checks, since their failure messages may themselves go to a file that
        // the limit would cut short.
        setrlimit(RLIMIT_FSIZE, &limit);
        EXPECT_EQ(reason, c.reason) << c.name;
        EXPECT_EQ(names(), (std::vector<std::string> {"entry.txt"})) << c.name << ": no temporary is left";
        // The folder case has no old text to compare; there the list of names shows that the entry
        // survived.
        if (fs::is_regular_file(file)) {
            EXPECT_EQ(read(file), "old") << c.name;
        }
    }
    std::signal(SIGXFSZ, oldSignal);
}

TEST_F(AtomicFileTest, AFolderThatIsMissingIsTheReason)
{
    EXPECT_EQ(replaceAtomically(folder / "missing" / "entry.txt", "text", {".", 0600, nullptr}), std::strerror(ENOENT));
    // The list is empty, so the missing folder was not created on the way either.
    EXPECT_TRUE(names().empty());
}

} // namespace
} // namespace orvanta
