#include "main_loop_stall.h"

#include "bridges/bank_page.h"
#include "bridges/bank_sync.h"
#include "config/config.h"
#include "fakes/fake_bank.h"
#include "fakes/fake_desktop.h"
#include "fakes/fake_environment.h"
#include "fakes/memory_settings.h"
#include "fakes/recording_log.h"
#include "linux/gio_script_runner.h"
#include "linux/glib_scheduler.h"
#include "posix/libplist_reader.h"
#include "posix/osascript_output.h"
#include "posix/posix_local_time.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <algorithm>
#include <cstdlib>

namespace bench {
namespace {

using namespace orvanta;

constexpr const char* bankId = "com.moneymoney-app.retail";

// The banking application's script command: a stand-in first on PATH that prints the export at
// once, so that the run reads it through the application's own runner, as a child's output.
class ExportingCommand {
public:
    explicit ExportingCommand(const std::string& exported)
        : folder_(g_dir_make_tmp("orvanta-bank-bench-XXXXXX", nullptr))
    {
        if (folder_ == nullptr) std::abort();
        exportFile_ = std::string(folder_) + "/export.plist";
        command_ = std::string(folder_) + "/" + posix::scriptCommand;
        const std::string script = "#!/bin/sh\nexec cat '" + exportFile_ + "'\n";
        if (!g_file_set_contents(exportFile_.c_str(), exported.data(), static_cast<gssize>(exported.size()), nullptr) ||
            !g_file_set_contents(command_.c_str(), script.c_str(), -1, nullptr) || g_chmod(command_.c_str(), 0700) != 0)
            std::abort();
        const char* path = g_getenv("PATH");
        savedPath_ = path != nullptr ? path : "";
        g_setenv("PATH", (std::string(folder_) + ":" + savedPath_).c_str(), TRUE);
    }
    ~ExportingCommand()
    {
        g_setenv("PATH", savedPath_.c_str(), TRUE);
        g_remove(command_.c_str());
        g_remove(exportFile_.c_str());
        g_rmdir(folder_);
        g_free(folder_);
    }
    ExportingCommand(const ExportingCommand&) = delete;
    ExportingCommand& operator=(const ExportingCommand&) = delete;

private:
    gchar* folder_;
    std::string exportFile_;
    std::string command_;
    std::string savedPath_;
};

// The time between two turns of the main loop, watched by a source that asks to run every
// millisecond: any longer gap is work that held the loop.
struct StallMeter {
    gint64 last = g_get_monotonic_time();
    gint64 longest = 0;
    static gboolean tick(gpointer data)
    {
        auto* self = static_cast<StallMeter*>(data);
        const gint64 now = g_get_monotonic_time();
        self->longest = std::max(self->longest, now - self->last);
        self->last = now;
        return G_SOURCE_CONTINUE;
    }
};

} // namespace

double longestStallDuringBankSync(const std::string& exported)
{
    testing::MemorySettings settings;
    testing::FakeEnvironment environment;
    settings.values["BaseURL"] = "https://w.example";
    const Config config(settings, environment);

    gtk::GlibScheduler scheduler;
    testing::FakeApplications applications;
    applications.registered.insert(bankId);
    applications.runningIds.insert(bankId);
    const ExportingCommand command(exported);
    gtk::GioScriptRunner scripts;
    posix::LibplistReader propertyLists;
    posix::PosixLocalTime localTime;
    testing::Journal journal;
    auto page = std::make_shared<testing::FakeWebView>(WebViewConfig {}, journal);
    page->url = "https://w.example/rechnungen";
    testing::RecordingLog log;
    auto bank = BankSync::create(
        BankSyncParts {config, settings, environment, applications, scripts, propertyLists, localTime, scheduler, log});

    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    StallMeter meter;
    const guint ticks = g_timeout_add(1, StallMeter::tick, &meter);
    // The page: answers every batch waiting in it on the loop's next turn, and ends the loop
    // once the run has told it how it ended.
    struct Page {
        std::shared_ptr<testing::FakeWebView> view;
        std::shared_ptr<BankSync> bank;
        GMainLoop* loop;
    } state {page, bank, loop};
    const guint answering = g_timeout_add(
        1,
        [](gpointer data) -> gboolean {
            auto* state = static_cast<Page*>(data);
            auto waiting = std::move(state->view->scripts);
            state->view->scripts.clear();
            for (auto& script : waiting) {
                if (script.script == BankPage::uploadScript()) script.completion({true, {500, 500}, {}});
            }
            if (!state->bank->running()) g_main_loop_quit(state->loop);
            return G_SOURCE_CONTINUE;
        },
        &state);
    meter.last = g_get_monotonic_time();
    bank->run(page, true);
    g_main_loop_run(loop);
    g_source_remove(answering);
    g_source_remove(ticks);
    g_main_loop_unref(loop);
    return static_cast<double>(meter.longest) / 1e6;
}

} // namespace bench
