#include "linux/gio_script_runner.h"

#include "posix/osascript_output.h"

#include <gio/gio.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvanta::gtk {
namespace {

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
        GCancellable* cancellable = run->cancellable_;
        const gchar* argv[] = {program.c_str(), "-e", script.c_str(), nullptr};
        GError* error = nullptr;
        // Its input is /dev/null, GSubprocess's default: nothing it asks can wait for an answer.
        GSubprocess* process = g_subprocess_newv(
            argv, static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_PIPE),
            &error);
        if (process == nullptr) {
            const std::string reason = error != nullptr ? error->message : "the script command did not start";
            g_clear_error(&error);
            if (!g_cancellable_is_cancelled(cancellable))
                tellLater(std::move(run), ScriptOutcome::Unavailable {reason});
            return;
        }
        const std::unique_ptr<GSubprocess, decltype(&g_object_unref)> processHolder(process, g_object_unref);
        GBytes* out = nullptr;
        GBytes* err = nullptr;
        // Returns at once, cancelled, when the run was cancelled before it began.
        const gboolean read = g_subprocess_communicate(process, nullptr, cancellable, &out, &err, &error);
        const std::unique_ptr<GBytes, decltype(&g_bytes_unref)> outHolder(out, g_bytes_unref);
        const std::unique_ptr<GBytes, decltype(&g_bytes_unref)> errHolder(err, g_bytes_unref);
        if (g_cancellable_is_cancelled(cancellable)) {
            g_clear_error(&error);
            // Safe after the process ended: a process already gone is not signalled. GLib reaps it.
            g_subprocess_force_exit(process);
            return;
        }
        if (!read) {
            const std::string message = error != nullptr ? error->message : "the script command could not be read";
            g_clear_error(&error);
            return tellLater(std::move(run), ScriptOutcome::Broken {message});
        }
        std::optional<int> status;
        if (g_subprocess_get_if_exited(process)) status = g_subprocess_get_exit_status(process);
        // The one copy of what the command printed is made here, and the output is freed here.
        tellLater(std::move(run), posix::osascriptOutcome(status, text(out), text(err)));
    }

private:
    void tell(ScriptOutcomeKind outcome)
    {
        if (cancelled_ || !done_) return;
        auto done = std::exchange(done_, nullptr);
        done(std::move(outcome));
    }

    // What the command printed, read in place.
    static std::string_view text(GBytes* bytes)
    {
        if (bytes == nullptr) return {};
        gsize size = 0;
        const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
        return data != nullptr ? std::string_view(data, size) : std::string_view();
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
