#include "posix/bubblewrap_probe.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace orvanta::posix {
namespace {

// The namespaces the engine makes for a web process, in a root with /proc and /dev of its own.
constexpr const char* sandboxArguments[] = {"--die-with-parent",
                                            "--unshare-pid",
                                            "--unshare-uts",
                                            "--unshare-net",
                                            "--unshare-ipc",
                                            "--ro-bind",
                                            "/",
                                            "/",
                                            "--proc",
                                            "/proc",
                                            "--dev",
                                            "/dev",
                                            "true"};

SandboxProbeResult fromWaitStatus(int status)
{
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {SandboxProbeResult::Outcome::Ran, 0};
    // A program the spawn could not run ends with 127 in the child.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return {SandboxProbeResult::Outcome::NotStarted, 127};
    return {SandboxProbeResult::Outcome::Failed, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)};
}

} // namespace

BubblewrapProbe::BubblewrapProbe(const std::filesystem::path& program)
{
    std::vector<std::string> arguments {program.string()};
    arguments.insert(arguments.end(), std::begin(sandboxArguments), std::end(sandboxArguments));
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    // What bubblewrap says about a refusal is the log line's reason in other words; the log gets
    // the one line the decision writes.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        pid_ = -1;
        result_ = SandboxProbeResult {SandboxProbeResult::Outcome::NotStarted, 0};
    }
    posix_spawn_file_actions_destroy(&actions);
}

BubblewrapProbe::~BubblewrapProbe()
{
    if (pid_ > 0 && !result_) result(std::chrono::milliseconds(0));
}

SandboxProbeResult BubblewrapProbe::result(std::chrono::milliseconds timeout)
{
    if (result_) return *result_;
    // The run takes a few milliseconds and has usually ended before it is asked for; the wait
    // only bounds a bubblewrap that hangs.
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) return *(result_ = fromWaitStatus(status));
        if (done < 0) return *(result_ = SandboxProbeResult {SandboxProbeResult::Outcome::NotStarted, 0});
        if (std::chrono::steady_clock::now() >= end) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    return *(result_ = SandboxProbeResult {SandboxProbeResult::Outcome::NoAnswer, 0});
}

} // namespace orvanta::posix
