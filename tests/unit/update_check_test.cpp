/*
 * Checks how the application learns of a newer version, first through the free functions that form
 * the record's address, read the answer and compare versions, then through the running delegate.
 * There a check goes out at launch and again every six hours; its answer decides the offer, and
 * the tray menu shows or drops its update entry accordingly. A check that fails leaves the earlier
 * offer in place, so the steps of the longer test depend on their order.
 */
#include "app/app_delegate.h"
#include "app/update_check.h"
#include "config/config.h"
#include "fakes/core_fixture.h"

namespace orvanta {
namespace {

using Json = nlohmann::json;
using namespace std::chrono_literals;

// What a check found, in words, so that a table reads as what happens.
std::string describe(const VersionCheck& check)
{
    // get_if gives null when the check holds a failure instead, and the function goes on to the
    // two failure forms.
    if (const auto* record = std::get_if<VersionRecord>(&check))
        return "record " + record->version + " at " + record->url;
    const auto& failure = std::get<VersionCheckFailure>(check);
    // Without an answer there is no status, so the client's message is shown; otherwise the status
    // is all there is to tell.
    if (failure.fault == VersionCheckFault::NoAnswer) return "no answer: " + failure.answer.message;
    return "no record (HTTP " + std::to_string(failure.status) + ")";
}

// The response always names the same final address, whatever base a case uses. A missing body
// (nullopt) and an empty one are different inputs, and the table below has both.
HttpResult answer(int status, std::optional<std::string> body)
{
    return HttpResponse {status, "https://w.example/download/mac.json", std::move(body)};
}

TEST(UpdateCheckTest, TheRecordIsFetchedAtTheRootOfTheBasesHost)
{
    const std::pair<const char*, const char*> cases[] = {
        {"https://w.example", "https://w.example/download/mac.json"},
        {"https://w.example/sub/dir/?x=1#f", "https://w.example/download/mac.json"},
        {"http://127.0.0.1:8080/vorzimmer", "http://127.0.0.1:8080/download/mac.json"},
    };
    for (const auto& [base, expected] : cases) {
        // The parsed base is dereferenced unchecked, so each base in the table has to be a valid
        // address.
        const auto url = versionRecordUrl(*Url::parse(base));
        ASSERT_TRUE(url) << base;
        EXPECT_EQ(url->str(), expected) << base;
    }
}

// A record needs a version and a url that are both strings, and the url must be non-empty and form
// an address with the base. Everything else becomes a failure that carries the HTTP status.
TEST(UpdateCheckTest, ReadingTheVersionRecord)
{
    struct Case {
        const char* name;
        const char* base;
        HttpResult result;
        std::string expected;
    };
    const std::string record = R"({"version":"2.0","url":"/download/orvanta-2.0.tar.gz"})";
    const Case cases[] = {
        {"a path on the base's host", "https://w.example/sub/dir/?x=1", answer(200, record),
         "record 2.0 at https://w.example/download/orvanta-2.0.tar.gz"},
        {"a relative path, against the base's own", "https://w.example/sub/dir/",
         answer(200, R"({"version":"2.0","url":"orvanta.tar.gz"})"),
         "record 2.0 at https://w.example/sub/dir/orvanta.tar.gz"},
        {"an absolute address stays as it is", "https://w.example",
         answer(200, R"({"version":"1.10","url":"https://downloads.example/Orvanta-1.10.tar.gz?src=app"})"),
         "record 1.10 at https://downloads.example/Orvanta-1.10.tar.gz?src=app"},
        {"any scheme is read; the dialog judges it", "https://w.example",
         answer(200, R"({"version":"2.0","url":"file:///etc/passwd"})"), "record 2.0 at file:///etc/passwd"},
        {"other keys are ignored", "https://w.example",
         answer(200, R"({"notes":[1,2],"version":"2.0","url":"/d","size":12})"), "record 2.0 at https://w.example/d"},
        {"the status is not looked at", "https://w.example", answer(404, record),
         "record 2.0 at https://w.example/download/orvanta-2.0.tar.gz"},
        {"a 404 page", "https://w.example", answer(404, "<!doctype html><title>Nicht gefunden</title>"),
         "no record (HTTP 404)"},
        {"a server error", "https://w.example", answer(500, R"({"error":"down"})"), "no record (HTTP 500)"},
        {"no body", "https://w.example", answer(204, std::nullopt), "no record (HTTP 204)"},
        {"an empty body", "https://w.example", answer(200, ""), "no record (HTTP 200)"},
        {"not JSON", "https://w.example", answer(200, "version=2.0"), "no record (HTTP 200)"},
        {"cut off", "https://w.example", answer(200, R"({"version":"2.0","url":"/d")"), "no record (HTTP 200)"},
        {"an array", "https://w.example", answer(200, R"([{"version":"2.0","url":"/d"}])"), "no record (HTTP 200)"},
        {"a string", "https://w.example", answer(200, R"("2.0")"), "no record (HTTP 200)"},
        {"null", "https://w.example", answer(200, "null"), "no record (HTTP 200)"},
        {"no version", "https://w.example", answer(200, R"({"url":"/d"})"), "no record (HTTP 200)"},
        {"a version as a number", "https://w.example", answer(200, R"({"version":2.0,"url":"/d"})"),
         "no record (HTTP 200)"},
        {"a version of null", "https://w.example", answer(200, R"({"version":null,"url":"/d"})"),
         "no record (HTTP 200)"},
        {"no url", "https://w.example", answer(200, R"({"version":"2.0"})"), "no record (HTTP 200)"},
        {"a url as a number", "https://w.example", answer(200, R"({"version":"2.0","url":42})"),
         "no record (HTTP 200)"},
        {"a url as an object", "https://w.example", answer(200, R"({"version":"2.0","url":{"href":"/d"}})"),
         "no record (HTTP 200)"},
        {"an empty url", "https://w.example", answer(200, R"({"version":"2.0","url":""})"), "no record (HTTP 200)"},
        {"a url that forms no address", "https://w.example",
         answer(200, R"({"version":"2.0","url":"https://[broken"})"), "no record (HTTP 200)"},
        {"no answer", "https://w.example", HttpFailure {"Could not connect: Connection refused"},
         "no answer: Could not connect: Connection refused"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(describe(readVersionRecord(c.result, *Url::parse(c.base))), c.expected) << c.name;
    }
}

TEST(UpdateCheckTest, OnlyAStrictlyNewerVersionIsOffered)
{
    struct Case {
        const char* record;
        const char* running;
        bool offered;
    };
    // Parts are compared as numbers: 1.10 beats 1.9 because 10 is more than 9, while a comparison
    // as text would say the opposite. An extra part makes 1.9.1 newer than 1.9, a leading zero
    // changes nothing (1.09 equals 1.9), and an empty version is not newer than 0.
    const Case cases[] = {
        {"1.10", "1.9", true},  {"2.0", "1.9.9", true},  {"1.9.1", "1.9", true}, {"1.9", "1.9", false},
        {"1.9", "1.10", false}, {"1.8.9", "1.9", false}, {"1.09", "1.9", false}, {"", "0", false},
    };
    for (const auto& c : cases) {
        const auto offer = offeredUpdate(VersionRecord {c.record, "https://w.example/d"}, c.running);
        EXPECT_EQ(offer.has_value(), c.offered) << c.record << " for " << c.running;
        if (offer) {
            // The offer carries the record's version and address unchanged.
            EXPECT_EQ(*offer, (UpdateOffer {c.record, "https://w.example/d"}));
        }
    }
}

// The application's own check, as the launch starts it.
class UpdateCheckDelegateTest : public testing::CoreFixture {
protected:
    // On return the first version check has been sent and is still unanswered. The base address
    // has to be in the settings before this call.
    void launch()
    {
        delegate = std::make_shared<AppDelegate>(appParts());
        launchUntilFirstLoadStarted(*delegate);
        scheduler.runDue();
    }
    // The tray's update entry, as the tray host has it now, without the menu being opened.
    std::optional<std::string> trayUpdateEntry() const
    {
        for (const auto& row : statusItem.rows) {
            if (row.action.command == MenuCommand::OpenUpdate) return row.title;
        }
        // No value means that the tray offers no update, which tests compare directly with a step
        // that expects no offer.
        return std::nullopt;
    }
    // The default url is a path, so the offer's address depends on the base in the settings.
    static std::string recordOf(const std::string& version, const std::string& url = "/download/orvanta.tar.gz")
    {
        return Json {{"version", version}, {"url", url}}.dump();
    }

    // Tests reset this to end the delegate while a timer or a request is still pending.
    std::shared_ptr<AppDelegate> delegate;
};

// The base has a path, a query and a fragment, so the expected address shows that the launch goes
// through the same root rule as versionRecordUrl.
TEST_F(UpdateCheckDelegateTest, TheLaunchChecksOnceWithAPlainRequestAtTheHostsRoot)
{
    settings.values["BaseURL"] = "https://w.example/sub/dir/?x=1#f";
    launch();
    ASSERT_EQ(updateHttp.requests.size(), 1u);
    const HttpRequest& request = updateHttp.requests.front();
    EXPECT_EQ(request.url, "https://w.example/download/mac.json");
    EXPECT_TRUE(request.headers.empty());
    EXPECT_FALSE(request.cookieHeader) << "the application adds no cookies";
    EXPECT_EQ(request.timeout, Duration::zero()) << "the session's own limit";
    // 64 times 1024 is 65536 bytes, the limit that the updater's failure text also names.
    EXPECT_EQ(request.bodyLimit, 64u * 1024u) << "two short texts";
    EXPECT_FALSE(trayUpdateEntry()) << "nothing is offered before the answer";
}

TEST_F(UpdateCheckDelegateTest, TheCheckRepeatsEverySixHours)
{
    launch();
    updateHttp.fail();
    // One second short of the interval nothing may be sent; the second that follows completes the
    // six hours and brings request two.
    scheduler.advance(6h - 1s);
    EXPECT_EQ(updateHttp.requests.size(), 1u);
    scheduler.advance(1s);
    EXPECT_EQ(updateHttp.requests.size(), 2u);
    updateHttp.fail();
    // Twelve more hours bring the checks at 12 and 18 hours, which makes four. The test gives the
    // third no answer, and the fourth goes out all the same.
    scheduler.advance(12h);
    EXPECT_EQ(updateHttp.requests.size(), 4u);
    // The timer holds the delegate weakly: once it is gone, the timer does nothing.
    delegate.reset();
    scheduler.advance(6h);
    EXPECT_EQ(updateHttp.requests.size(), 4u);
}

// Each step's expected value is the offer after that step, carried over from the one before. The
// unreadable records say 100.0, so an offer still at 99.0 proves that none of them was used. A
// failure after the running version likewise keeps the offer empty.
TEST_F(UpdateCheckDelegateTest, EachCheckThatReadsARecordDecidesAndEveryFailureLeavesTheOfferAsItWas)
{
    // Taken from the configuration, so the step with the running version stays right when the
    // version is raised.
    const std::string running = Config::version();
    const std::string newer = "99.0";
    const std::optional<UpdateOffer> offer = UpdateOffer {newer, "https://workspace.orvanta.example/download/o.tar.gz"};
    struct Step {
        const char* name;
        HttpResult answer;
        std::optional<UpdateOffer> expected;
    };
    const Step steps[] = {
        {"a newer version", answer(200, recordOf(newer, "/download/o.tar.gz")), offer},
        {"no answer", HttpFailure {"timed out"}, offer},
        {"a 404 page", answer(404, "<html><body>Nicht gefunden</body></html>"), offer},
        {"not JSON", answer(200, "oops"), offer},
        {"not an object", answer(200, "[]"), offer},
        {"no url", answer(200, R"({"version":"100.0"})"), offer},
        {"a url as a number", answer(200, R"({"version":"100.0","url":42})"), offer},
        {"no version", answer(200, R"({"url":"/x"})"), offer},
        {"the running version", answer(200, recordOf(running)), std::nullopt},
        {"a failure after that", answer(500, "{}"), std::nullopt},
        {"an older version", answer(200, recordOf("0.0.0")), std::nullopt},
        {"an absolute address", answer(200, recordOf("99.0.1", "https://downloads.example/o.tar.gz")),
         UpdateOffer {"99.0.1", "https://downloads.example/o.tar.gz"}},
        {"an older version again", answer(200, recordOf("0.0.0")), std::nullopt},
    };
    // Works with the offers object directly instead of launch(), because the offer itself is
    // compared and not just the tray row.
    const auto [offers, tray] = startOffersWithTray();
    EXPECT_FALSE(trayUpdateEntry());
    bool first = true;
    for (const auto& step : steps) {
        // The first step answers the check that is already waiting. Each later step has to let six
        // hours pass before there is a request to answer.
        if (!first) scheduler.advance(6h);
        first = false;
        updateHttp.answer(step.answer);
        EXPECT_EQ(offers->offer(), step.expected) << step.name;
        // The tray's menu follows at once, before anyone opens it.
        const std::optional<std::string> entry = step.expected
            ? std::optional<std::string>("Update auf " + step.expected->version + " installieren \u2026")
            : std::nullopt;
        EXPECT_EQ(trayUpdateEntry(), entry) << step.name;
    }
}

TEST_F(UpdateCheckDelegateTest, AnAnswerAfterTheDelegateIsGoneDoesNothing)
{
    launch();
    // Read while the delegate still exists, so a menu set by the late answer would show up as a
    // difference.
    const int menuSets = statusItem.menuSets;
    delegate.reset();
    updateHttp.answer(200, recordOf("99.0"));
    EXPECT_EQ(statusItem.menuSets, menuSets);
}

} // namespace
} // namespace orvanta
