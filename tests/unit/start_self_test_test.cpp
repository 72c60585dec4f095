/*
 * Runs the start self-test on the fixture's fakes, with a clock moved by hand. A file name in
 * ORVANTA_SMOKE_OPEN goes through readRunOptions into options; five seconds after the start a case
 * is opened, and 300 ms later a picture of the window is requested under that name and a line is
 * logged. Tests that go through the delegate call requestSelfTest first, then launch, then advance
 * the scheduler, and read the outcome from the desktop's journal and the log.
 */
#include "app/app_delegate.h"
#include "app/start_self_test.h"
#include "fakes/core_fixture.h"

#include <algorithm>

namespace orvanta {
namespace {

using namespace std::chrono_literals;

constexpr const char* caseLoad = "load https://workspace.orvanta.example/arbeitsplatz?v=1&von=mitteilung";
constexpr const char* overlayWhileOpening = "Öffne: Deine Antwort ist da: Angebot Frontend-Projekt";

class StartSelfTest : public testing::CoreFixture {
protected:
    std::shared_ptr<AppDelegate> launch()
    {
        auto delegate = std::make_shared<AppDelegate>(appParts());
        launchUntilFirstLoadStarted(*delegate);
        // Marks where the launch's own calls end in the journal, so that sinceLaunch gives just
        // what came afterwards. Another launch moves the mark.
        launched = desktop.journal.size();
        return delegate;
    }
    // What the desktop was asked for since the launch.
    testing::Journal sinceLaunch() const
    {
        // A copy of the journal's tail. The mark must not lie beyond the end, so the journal may
        // grow after launch() but not be cleared.
        return testing::Journal(desktop.journal.begin() + static_cast<std::ptrdiff_t>(launched), desktop.journal.end());
    }
    size_t selfTestLines() const
    {
        return std::count_if(log.lines.begin(), log.lines.end(),
                             [](const std::string& line) { return line.starts_with("Orvanta Starttest"); });
    }
    void requestSelfTest(const std::string& file)
    {
        // Stands in for the process environment: one variable is set and all others are absent.
        // The result replaces options as a whole.
        options = readRunOptions([&](std::string_view name) -> std::optional<std::string> {
            if (name == "ORVANTA_SMOKE_OPEN") return file;
            return std::nullopt;
        });
    }

    size_t launched = 0;
};

TEST_F(StartSelfTest, WithoutAFileNameNothingHappens)
{
    // The absent case comes first because requestSelfTest leaves options changed for the rest of
    // the test.
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "set to the empty value" : "absent");
        if (present) requestSelfTest("");
        auto delegate = launch();
        // Far beyond the 5.3 seconds the self-test takes, so a step that was merely late would
        // show too.
        scheduler.advance(1min);
        for (const auto& call : sinceLaunch()) {
            EXPECT_FALSE(call.starts_with("snapshot")) << call;
            EXPECT_NE(call, caseLoad);
        }
        EXPECT_EQ(selfTestLines(), 0u);
    }
}

TEST_F(StartSelfTest, OpensTheCaseAfterFiveSecondsAndSavesThePictureAThirdOfASecondLater)
{
    requestSelfTest("/tmp/orvanta-smoke.png");
    auto delegate = launch();

    scheduler.advance(4999ms);
    // front() is not allowed on an empty journal, but the message is built only when the check has
    // failed.
    EXPECT_TRUE(sinceLaunch().empty()) << sinceLaunch().front();
    scheduler.advance(1ms);
    // As a click on the case's notification opens it: the window comes forward and the case loads
    // under the loading overlay.
    EXPECT_EQ(sinceLaunch(), (testing::Journal {"present", caseLoad}));
    EXPECT_EQ(desktop.window->overlay.text, overlayWhileOpening);
    EXPECT_EQ(selfTestLines(), 0u);

    // Stops at 5299 ms, one short of the picture, so the journal still holds just the two calls of
    // the opening.
    scheduler.advance(299ms);
    EXPECT_EQ(sinceLaunch().size(), 2u);
    scheduler.advance(1ms);
    EXPECT_EQ(sinceLaunch().back(),
              std::string("snapshot /tmp/orvanta-smoke.png with overlay \"") + overlayWhileOpening + "\"");
    ASSERT_EQ(selfTestLines(), 1u);
    EXPECT_EQ(log.lines.back(), "Orvanta Starttest: Lade-Ebene als Bild /tmp/orvanta-smoke.png");

    // Once per launch.
    scheduler.advance(1h);
    EXPECT_EQ(selfTestLines(), 1u);
    EXPECT_EQ(std::count_if(desktop.journal.begin(), desktop.journal.end(),
                            [](const std::string& call) { return call.starts_with("snapshot"); }),
              1);
}

TEST_F(StartSelfTest, TheLineIsWrittenWhetherOrNotTheFileCouldBeButNotWithoutAPicture)
{
    struct Case {
        const char* name;
        ContentSnapshot outcome;
        bool logged;
    };
    const Case cases[] = {
        {"saved", ContentSnapshot::Saved, true},
        {"drawn but not written", ContentSnapshot::NotSaved, true},
        {"nothing to draw", ContentSnapshot::Unavailable, false},
    };
    for (const auto& c : cases) {
        // Each round launches anew on the same log, so a line left by the round before would be
        // counted again.
        log.lines.clear();
        requestSelfTest("missing-folder/smoke.png");
        auto delegate = launch();
        desktop.window->snapshotOutcome = c.outcome;
        // Covers both steps in one go: 5000 ms until the opening and 300 ms until the picture.
        scheduler.advance(5300ms);
        EXPECT_EQ(selfTestLines(), c.logged ? 1u : 0u) << c.name;
        if (c.logged) {
            // The path as it was given, relative or not.
            EXPECT_EQ(log.lines.back(), "Orvanta Starttest: Lade-Ebene als Bild missing-folder/smoke.png") << c.name;
        }
    }
}

TEST_F(StartSelfTest, ADelegateGoneBeforeTheOpeningEndsIt)
{
    requestSelfTest("/tmp/orvanta-smoke.png");
    auto delegate = launch();
    scheduler.advance(4s);
    // Lets the delegate go one second before the opening is due, while that step is still waiting
    // in the scheduler.
    delegate.reset();
    scheduler.advance(1min);
    // The hot key goes with the delegate; nothing else is asked of the desktop.
    EXPECT_EQ(sinceLaunch(), (testing::Journal {"shortcuts.release ctrl+alt+space"}));
    EXPECT_EQ(selfTestLines(), 0u);
}

TEST_F(StartSelfTest, OnceTheCaseIsOpeningThePictureIsTakenAnyway)
{
    requestSelfTest("/tmp/orvanta-smoke.png");
    // The self-test made from its own parts, on a window of its own that the test can let go.
    auto window = MainWindow::create(ports());
    startSelfTest(StartSelfTestParts {environment, scheduler, log, options.selfTestPicture}, window);
    scheduler.advance(5s);
    // The picture's step holds the window, so the test ends as it began.
    std::weak_ptr<MainWindow> weak = window;
    // From here on the scheduled step is what keeps the window alive. If it held the window
    // weakly, the next check would fail.
    window.reset();
    EXPECT_FALSE(weak.expired());
    scheduler.advance(300ms);
    EXPECT_EQ(selfTestLines(), 1u);
    EXPECT_TRUE(weak.expired()) << "let go once the picture is taken";
}

} // namespace
} // namespace orvanta
