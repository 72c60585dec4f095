#include "linux/gio_script_runner.h"

#include "posix/osascript_output.h"

#include <gio/gio.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace orvanta::gtk {
namespace {

// One run of the command: whom to tell, and how to end it early.
class ScriptRun final : public Cancellable {
public:
    explicit ScriptRun(std::function<void(ScriptOutcomeKind)> done)
        : done_(std::move(done))
        , cancellable_(g_cancellable_new())
    {
    }
    ~ScriptRun() override
    {
        if (process_ != nullptr) g_object_unref(process_);
        g_object_unref(cancellable_);
    }
    ScriptRun(const ScriptRun&) = delete;
    ScriptRun& operator=(const ScriptRun&) = delete;

    void cancel() override
    {
        if (cancelled_) return;
        cancelled_ = true;
        done_ = nullptr;
        g_cancellable_cancel(cancellable_);
        // Safe after the process ended: a process already gone is not signalled.
        if (process_ != nullptr) g_subprocess_force_exit(process_);
    }

    void start(GSubprocess* process, std::shared_ptr<ScriptRun> self)
    {
        process_ = process;
        g_subprocess_communicate_async(process_, nullptr, cancellable_, onCommunicated,
                                       new std::shared_ptr<ScriptRun>(std::move(self)));
    }

    // Tells the outcome on the next turn of the main loop, as every outcome comes.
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

private:
    void tell(ScriptOutcomeKind outcome)
    {
        if (cancelled_ || !done_) return;
        auto done = std::exchange(done_, nullptr);
        done(std::move(outcome));
    }

    // What the command printed, read in place: an export runs to tens of megabytes, and the
    // outcome makes the one copy of it that the main loop pays for.
    static std::string_view text(GBytes* bytes)
    {
        if (bytes == nullptr) return {};
        gsize size = 0;
        const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
        return data != nullptr ? std::string_view(data, size) : std::string_view();
    }

    static void onCommunicated(GObject* source, GAsyncResult* result, gpointer data)
    {
        const std::unique_ptr<std::shared_ptr<ScriptRun>> holder(static_cast<std::shared_ptr<ScriptRun>*>(data));
        ScriptRun& run = **holder;
        GBytes* out = nullptr;
        GBytes* err = nullptr;
        GError* error = nullptr;
        const gboolean read = g_subprocess_communicate_finish(G_SUBPROCESS(source), result, &out, &err, &error);
        const std::unique_ptr<GBytes, decltype(&g_bytes_unref)> outHolder(out, g_bytes_unref);
        const std::unique_ptr<GBytes, decltype(&g_bytes_unref)> errHolder(err, g_bytes_unref);
        const std::string_view output = text(out);
        const std::string_view errors = text(err);
        if (!read) {
            const std::string message = error != nullptr ? error->message : "the script command could not be read";
            g_clear_error(&error);
            return run.tell(ScriptOutcome::Broken {message});
        }
        std::optional<int> status;
        if (g_subprocess_get_if_exited(run.process_)) status = g_subprocess_get_exit_status(run.process_);
        run.tell(posix::osascriptOutcome(status, output, errors));
    }

    std::function<void(ScriptOutcomeKind)> done_;
    GCancellable* cancellable_;
    GSubprocess* process_ = nullptr;
    bool cancelled_ = false;
};

} // namespace

std::shared_ptr<Cancellable> GioScriptRunner::run(const std::string& script,
                                                  std::function<void(ScriptOutcomeKind)> done)
{
    auto run = std::make_shared<ScriptRun>(std::move(done));
    // Looked up at each run, so a command installed while the application runs is found. The
    // script goes to the command as one argument, never through a shell.
    gchar* program = g_find_program_in_path(posix::scriptCommand);
    if (program == nullptr) {
        ScriptRun::tellLater(run, ScriptOutcome::Unavailable {std::string("no ") + posix::scriptCommand + " on PATH"});
        return run;
    }
    const gchar* argv[] = {program, "-e", script.c_str(), nullptr};
    GError* error = nullptr;
    // Its input is /dev/null, GSubprocess's default: nothing it asks can wait for an answer.
    GSubprocess* process = g_subprocess_newv(
        argv, static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_PIPE), &error);
    g_free(program);
    if (process == nullptr) {
        const std::string reason = error != nullptr ? error->message : "the script command did not start";
        g_clear_error(&error);
        ScriptRun::tellLater(run, ScriptOutcome::Unavailable {reason});
        return run;
    }
    run->start(process, run);
    return run;
}

} // namespace orvanta::gtk
