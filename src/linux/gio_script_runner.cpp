#include "linux/gio_script_runner.h"

#include "posix/osascript_output.h"

#include <gio/gio.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace orvanta::gtk {
namespace {

// How a command ended: it printed `out` and `err` and exited with `status`, or a signal ended
// it (no status); it could not be started; its output could not be read; or it was cancelled.
struct Exited {
    std::string out;
    std::string err;
    std::optional<int> status;
};
struct Unstarted {
    std::string reason;
};
struct Unread {
    std::string reason;
};
struct Cancelled { };
using CommandEnd = std::variant<Exited, Unstarted, Unread, Cancelled>;

std::string systemReason(const char* what, int number)
{
    return std::string(what) + ": " + g_strerror(number);
}

// A descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : fd_(fd)
    {
    }
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    void reset()
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

// Starts `program -e script` with its input on /dev/null, its output and errors on pipes and no
// other descriptor of this process, and reads both to their ends, on the calling thread.
// posix_spawn shares the process's memory with the child until it has started the command,
// where fork would first copy the page tables of the whole process, and the main thread would
// wait for that on its next touch of fresh memory. `cancelled` turns readable when the run is
// cancelled: the command is then ended and reaped.
CommandEnd runCommand(const std::string& program, const std::string& script, int cancelled)
{
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    if (::pipe2(out, O_CLOEXEC) != 0) return Unstarted {systemReason("pipe", errno)};
    Descriptor outRead(out[0]);
    Descriptor outWrite(out[1]);
    if (::pipe2(err, O_CLOEXEC) != 0) return Unstarted {systemReason("pipe", errno)};
    Descriptor errRead(err[0]);
    Descriptor errWrite(err[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outWrite.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errWrite.get(), STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The command starts with no signal blocked and with a broken pipe ending it, whatever
    // this process does with them.
    sigset_t none;
    sigemptyset(&none);
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &pipe);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const char* argv[] = {program.c_str(), "-e", script.c_str(), nullptr};
    pid_t pid = -1;
    const int spawned =
        ::posix_spawn(&pid, program.c_str(), &actions, &attributes, const_cast<char* const*>(argv), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return Unstarted {systemReason(program.c_str(), spawned)};
    outWrite.reset();
    errWrite.reset();
    // Its end shows on a descriptor too, so that a command that closed its output and lives on
    // can still be cancelled.
    Descriptor ended(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));

    Exited exited;
    std::string* const into[] = {&exited.out, &exited.err};
    Descriptor* const from[] = {&outRead, &errRead};
    std::optional<std::string> unread;
    bool cancel = false;
    bool gone = ended.get() < 0;
    while (!cancel && !unread && (outRead.get() >= 0 || errRead.get() >= 0 || !gone)) {
        pollfd watched[] = {{outRead.get(), POLLIN, 0},
                            {errRead.get(), POLLIN, 0},
                            {gone ? -1 : ended.get(), POLLIN, 0},
                            {cancelled, POLLIN, 0}};
        if (::poll(watched, 4, -1) < 0) {
            if (errno != EINTR) unread = systemReason("poll", errno);
            continue;
        }
        cancel = (watched[3].revents & POLLIN) != 0;
        gone = gone || watched[2].revents != 0;
        for (int i = 0; i < 2 && !cancel; ++i) {
            if (watched[i].revents == 0) continue;
            constexpr size_t chunk = 64 * 1024;
            std::string& text = *into[i];
            const size_t had = text.size();
            text.resize(had + chunk);
            const ssize_t got = ::read(from[i]->get(), text.data() + had, chunk);
            text.resize(had + static_cast<size_t>(std::max<ssize_t>(got, 0)));
            if (got == 0) from[i]->reset();
            if (got < 0 && errno != EINTR && errno != EAGAIN) unread = systemReason("read", errno);
        }
    }
    if (cancel || unread) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    if (cancel) return Cancelled {};
    if (unread) return Unread {*unread};
    if (WIFEXITED(status)) exited.status = WEXITSTATUS(status);
    return exited;
}

// One run of the command: whom to tell, and how to end it early. The main thread tells and
// cancels; the worker that runs the command sees only the cancellable, which GIO guards.
class ScriptRun final : public Cancellable {
public:
    explicit ScriptRun(std::function<void(ScriptOutcomeKind)> done)
        : done_(std::move(done))
        , cancellable_(g_cancellable_new())
    {
    }
    ~ScriptRun() override { g_object_unref(cancellable_); }
    ScriptRun(const ScriptRun&) = delete;
    ScriptRun& operator=(const ScriptRun&) = delete;

    void cancel() override
    {
        if (cancelled_) return;
        cancelled_ = true;
        done_ = nullptr;
        // The worker ends the command once it sees this, wherever it is in the run.
        g_cancellable_cancel(cancellable_);
    }

    // Tells the outcome on the next turn of the main loop, as every outcome comes. May be called
    // from any thread: the outcome only moves, so a long result is never copied by the main loop.
    static void tellLater(std::shared_ptr<ScriptRun> run, ScriptOutcomeKind outcome)
    {
        auto* pending =
            new std::pair<std::shared_ptr<ScriptRun>, ScriptOutcomeKind>(std::move(run), std::move(outcome));
        g_idle_add_full(
            G_PRIORITY_DEFAULT_IDLE,
            [](gpointer data) -> gboolean {
                auto* item = static_cast<std::pair<std::shared_ptr<ScriptRun>, ScriptOutcomeKind>*>(data);
                item->first->tell(std::move(item->second));
                return G_SOURCE_REMOVE;
            },
            pending,
            [](gpointer data) { delete static_cast<std::pair<std::shared_ptr<ScriptRun>, ScriptOutcomeKind>*>(data); });
    }

    // Runs `program` with the script on a worker, from its start to its end: starting a child
    // from a large process and taking in tens of megabytes of its output both take longer than
    // a frame. The outcome goes to the main loop unless the run was cancelled meanwhile.
    static void execute(std::shared_ptr<ScriptRun> run, const std::string& program, const std::string& script)
    {
        GPollFD cancelled {};
        if (g_cancellable_is_cancelled(run->cancellable_) || !g_cancellable_make_pollfd(run->cancellable_, &cancelled))
            return;
        auto ended = runCommand(program, script, cancelled.fd);
        g_cancellable_release_fd(run->cancellable_);
        if (g_cancellable_is_cancelled(run->cancellable_)) return;
        if (auto* failure = std::get_if<Unstarted>(&ended))
            return tellLater(std::move(run), ScriptOutcome::Unavailable {failure->reason});
        if (auto* failure = std::get_if<Unread>(&ended))
            return tellLater(std::move(run), ScriptOutcome::Broken {failure->reason});
        const auto& done = std::get<Exited>(ended);
        // The one copy of what the command printed is made here, and the output is freed here.
        tellLater(std::move(run), posix::osascriptOutcome(done.status, done.out, done.err));
    }

private:
    void tell(ScriptOutcomeKind outcome)
    {
        if (cancelled_ || !done_) return;
        auto done = std::exchange(done_, nullptr);
        done(std::move(outcome));
    }

    std::function<void(ScriptOutcomeKind)> done_;
    GCancellable* cancellable_;
    bool cancelled_ = false;
};

} // namespace

GioScriptRunner::~GioScriptRunner()
{
    for (const auto& started : started_) {
        if (const auto run = started.lock()) run->cancel();
    }
}

std::shared_ptr<Cancellable> GioScriptRunner::run(const std::string& script,
                                                  std::function<void(ScriptOutcomeKind)> done)
{
    auto run = std::make_shared<ScriptRun>(std::move(done));
    // Looked up at each run, so a command installed while the application runs is found.
    gchar* program = g_find_program_in_path(posix::scriptCommand);
    if (program == nullptr) {
        ScriptRun::tellLater(run, ScriptOutcome::Unavailable {std::string("no ") + posix::scriptCommand + " on PATH"});
        return run;
    }
    std::string command(program);
    g_free(program);
    std::erase_if(started_, [](const auto& started) { return started.expired(); });
    started_.push_back(run);
    // The script goes to the command as one argument, never through a shell.
    runs_.run(
        [run, command = std::move(command), script]() mutable { ScriptRun::execute(std::move(run), command, script); });
    return run;
}

} // namespace orvanta::gtk
