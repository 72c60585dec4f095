#include "main_loop_stall.h"

#include "bridges/bank_page.h"
#include "bridges/bank_sync.h"
#include "config/config.h"
#include "fakes/fake_bank.h"
#include "fakes/fake_desktop.h"
#include "fakes/fake_environment.h"
#include "fakes/memory_settings.h"
#include "fakes/recording_log.h"
#include "linux/glib_scheduler.h"
#include "posix/libplist_reader.h"
#include "posix/posix_local_time.h"

#include <glib.h>

#include <algorithm>

namespace bench {
namespace {

using namespace orvanta;

constexpr const char* bankId = "com.moneymoney-app.retail";

// The banking application, answering the export at once from the main loop, as the real runner
// hands over what the command printed: one copy of the text, made on the main loop.
class AnsweringScriptRunner final : public ScriptRunner {
public:
    AnsweringScriptRunner(Scheduler& scheduler, const std::string& text)
        : scheduler_(scheduler)
        , text_(text)
    {
    }
    std::shared_ptr<Cancellable> run(const std::string&, std::function<void(ScriptOutcomeKind)> done) override
    {
        struct Run final : Cancellable {
            bool cancelled = false;
            void cancel() override { cancelled = true; }
        };
        auto run = std::make_shared<Run>();
        scheduler_.post([run, done = std::move(done), &text = text_] {
            if (!run->cancelled) done(ScriptOutcome::Result {text});
        });
        return run;
    }

private:
    Scheduler& scheduler_;
    const std::string& text_;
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
    AnsweringScriptRunner scripts(scheduler, exported);
    posix::LibplistReader propertyLists;
    posix::PosixLocalTime localTime;
    testing::Journal journal;
    auto page = std::make_shared<testing::FakeWebView>(WebViewConfig {}, journal);
    page->url = "https://w.example/rechnungen";
    testing::RecordingLog log;
    auto bank = BankSync::create(
        BankSyncPorts {config, settings, environment, applications, scripts, propertyLists, localTime, scheduler, log});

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
