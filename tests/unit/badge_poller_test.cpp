/*
 * Drives a BadgePoller against fakes and checks what each kind of answer does to the stored list
 * of seen cases, to the notifications and to the values handed to onUpdate. A poll has two waits:
 * poll() asks the cookie store, whose reply comes when the scheduler runs, and then a request
 * stays pending until the test settles it with answer() or fail(). Settings, notifier and the
 * updates list live as long as the test, so tests that loop over cases clear what they count. The
 * state a poller starts from has to be set before the poller is made.
 */
#include "bridges/badge_poller.h"
#include "fakes/core_fixture.h"

namespace orvanta {
namespace {

using Json = nlohmann::json;
using namespace std::chrono_literals;

// An answer of the service with these cases, in this order.
std::string answerWith(std::vector<std::int64_t> ids, std::int64_t open = -1)
{
    Json recent = Json::array();
    for (const auto id : ids) {
        recent.push_back({{"id", id},
                          {"lane", "decide"},
                          {"from", "Absender " + std::to_string(id)},
                          {"subject", "Betreff " + std::to_string(id)},
                          {"summary", ""}});
    }
    // A negative count stands for the length of the list, repeats included: ids {7, 7} give an
    // open of 2.
    return Json {{"open", open < 0 ? static_cast<std::int64_t>(ids.size()) : open}, {"recent", recent}}.dump();
}

// Both ends are included, so 1 to 1999 gives 1999 ids; a first above last gives an empty array,
// not null.
Json seenRange(std::int64_t first, std::int64_t last)
{
    Json ids = Json::array();
    for (auto id = first; id <= last; ++id) ids.push_back(id);
    return ids;
}

class BadgePollerTest : public testing::CoreFixture {
protected:
    // Made when first used, so that a test can set the stored state it starts from.
    BadgePoller& poller()
    {
        if (!poller_) {
            // The interval is handed over here, so a test that changes it must drop the old poller
            // first.
            poller_ = BadgePoller::create(
                BadgePollerParts {config, settings, http, cookies, notifier, scheduler, options.badgeInterval});
            // A failed poll is kept as an empty entry, which tells it apart from a poll that
            // handed on nothing at all.
            poller_->onUpdate = [this](const std::optional<BadgeInfo>& badge) { updates.push_back(badge); };
        }
        return *poller_;
    }
    // Puts the store in the state after a first answer, so that unknown cases are announced
    // instead of only recorded. Call it before the first poller(), which takes in SeenPrimed when
    // it is made; SeenCases is read again for each answer and may be swapped later.
    void primed(Json seen = Json::array())
    {
        settings.values["SeenPrimed"] = true;
        settings.values["SeenCases"] = std::move(seen);
    }
    // One poll: the cookie store answers, then the service.
    void pollAnswering(int status, std::optional<std::string> body)
    {
        poller().poll();
        // Delivers the cookies, which is what sends the request; before this there is nothing for
        // the answer to settle.
        scheduler.runDue();
        http.answer(status, std::move(body));
    }
    // Lists the ids in the order they were posted, with repeats, also where a later notification
    // replaced an earlier one on screen.
    std::vector<std::string> notifiedIds() const
    {
        std::vector<std::string> ids;
        for (const auto& n : notifier.posted) ids.push_back(n.id);
        return ids;
    }

    // Resetting this lets the poller go, even in the middle of a poll; the next poller() then
    // builds one from the settings and options of that moment.
    std::shared_ptr<BadgePoller> poller_;
    std::vector<std::optional<BadgeInfo>> updates;
};

TEST_F(BadgePollerTest, TheRequestCarriesTheServiceCookiesOnly)
{
    struct Case {
        const char* name;
        const char* base;
        std::vector<Cookie> store;
        const char* url;
        std::optional<std::string> cookieHeader;
    };
    // Against the host w.example, the domain with a leading dot matches, while the foreign domain
    // and the subdomain app.w.example do not. The cookie lang goes along although its path /prefs
    // does not cover /api/app/badge.
    const std::vector<Cookie> store {
        {"sid", "s1", ".w.example", "/", true},
        {"track", "t", "ads.example", "/", false},
        {"lang", "de", "w.example", "/prefs", false},
        {"deep", "d", "app.w.example", "/", false},
    };
    // The base's path, query and fragment drop out of the address, but its port stays. Without a
    // matching cookie the header is absent, not empty.
    const Case cases[] = {
        {"a base with a path of its own", "https://w.example/sub/dir/?x=1#f", store, "https://w.example/api/app/badge",
         "sid=s1; lang=de"},
        {"plain http keeps Secure cookies home", "http://w.example:8080", store, "http://w.example:8080/api/app/badge",
         "lang=de"},
        {"no cookie for the service: sent all the same", "https://nobody.example", store,
         "https://nobody.example/api/app/badge", std::nullopt},
    };
    for (const auto& c : cases) {
        // The same poller serves all the cases, so this passes only if base and cookies are looked
        // up anew for each poll.
        settings.values["BaseURL"] = c.base;
        cookies.cookies = c.store;
        http.requests.clear();
        poller().poll();
        scheduler.runDue();
        ASSERT_EQ(http.requests.size(), 1u) << c.name;
        const HttpRequest& request = http.requests.front();
        EXPECT_EQ(request.url, c.url) << c.name;
        EXPECT_EQ(request.headers, (std::vector<HttpHeader> {{"Accept", "application/json"}})) << c.name;
        EXPECT_EQ(request.cookieHeader, c.cookieHeader) << c.name;
        EXPECT_EQ(request.timeout, Duration(20s)) << c.name;
        EXPECT_EQ(request.bodyLimit, 1024u * 1024u) << c.name;
        // Settles the request, so that the next case does not start with an old one pending.
        http.fail();
    }
}

TEST_F(BadgePollerTest, StartPollsAtOnceAndThenEveryMinute)
{
    poller().start();
    scheduler.runDue();
    EXPECT_EQ(http.requests.size(), 1u);
    scheduler.advance(59s);
    EXPECT_EQ(http.requests.size(), 1u);
    scheduler.advance(1s);
    EXPECT_EQ(http.requests.size(), 2u);
    // Two more minutes bring two more polls, 2 + 2 = 4. None of the requests has been answered, so
    // the timer does not wait for answers.
    scheduler.advance(120s);
    EXPECT_EQ(http.requests.size(), 4u);
}

// A stress run shortens the interval, and the poll keeps to it exactly.
TEST_F(BadgePollerTest, AShortenedIntervalIsKeptToExactly)
{
    // 59999 ms would expose rounding to whole seconds; no value means the default of one minute.
    const std::vector<std::pair<std::optional<std::chrono::milliseconds>, int>> cases {
        {100ms, 100}, {59999ms, 59999}, {std::nullopt, 60000}};
    for (const auto& [interval, millis] : cases) {
        SCOPED_TRACE(millis);
        options.badgeInterval = interval;
        http.requests.clear();
        poller_.reset();
        poller().start();
        scheduler.runDue();
        scheduler.advance(std::chrono::milliseconds(millis) - 1ms);
        EXPECT_EQ(http.requests.size(), 1u);
        scheduler.advance(1ms);
        EXPECT_EQ(http.requests.size(), 2u);
    }
}

TEST_F(BadgePollerTest, TheFirstAnswerOnAMachineOnlyRecordsWhatWaits)
{
    // Nothing is stored yet, so the three ids become the starting list without a notification,
    // while the open count is still handed on.
    pollAnswering(200, answerWith({1, 2, 3}));
    EXPECT_EQ(settings.values["SeenCases"], Json::array({1, 2, 3}));
    EXPECT_EQ(settings.values["SeenPrimed"], true);
    EXPECT_TRUE(poller().primed());
    EXPECT_TRUE(notifier.posted.empty());
    ASSERT_EQ(updates.size(), 1u);
    ASSERT_TRUE(updates[0]);
    EXPECT_EQ(updates[0]->open, 3);
}

TEST_F(BadgePollerTest, ThreeOfFiveNewCasesAreAnnouncedAndAllAreRecorded)
{
    // With 9 known, the new ones are 5, 4, 3, 2 and 1. The first three in the answer's order are
    // announced, and all five are appended after the 9, so 2 and 1 stay unannounced for good.
    primed(Json::array({9}));
    pollAnswering(200, answerWith({5, 9, 4, 3, 2, 1}));
    EXPECT_EQ(notifiedIds(), (std::vector<std::string> {"case-5", "case-4", "case-3"}));
    EXPECT_EQ(settings.values["SeenCases"], Json::array({9, 5, 4, 3, 2, 1}));

    pollAnswering(200, answerWith({5, 9, 4, 3, 2, 1}));
    EXPECT_EQ(notifier.posted.size(), 3u) << "cases already seen are never announced again";
    EXPECT_EQ(updates.size(), 2u);
}

TEST_F(BadgePollerTest, AnIdTwiceInOneAnswerIsNewBothTimes)
{
    primed();
    // Both entries are compared with the list as it stood before the answer, so the first 7 does
    // not make the second one known. They share the id case-7, hence two posts but one
    // notification shown.
    pollAnswering(200, answerWith({7, 7}));
    EXPECT_EQ(notifiedIds(), (std::vector<std::string> {"case-7", "case-7"}));
    EXPECT_EQ(settings.values["SeenCases"], Json::array({7, 7}));
    EXPECT_EQ(notifier.shown.size(), 1u) << "the second replaces the first";
}

TEST_F(BadgePollerTest, TheListKeepsTheNewest2000)
{
    primed(seenRange(1, 1999));
    pollAnswering(200, answerWith({5001, 5002, 5003, 5004}));
    const Json& seen = settings.values["SeenCases"];
    // 1999 stored and 4 new make 2003, so 1, 2 and 3 go from the front. The old 1999 then sits at
    // index 1995 and the new ids fill 1996 to 1999.
    ASSERT_EQ(seen.size(), 2000u);
    EXPECT_EQ(seen.front(), 4) << "the three oldest are dropped";
    EXPECT_EQ(seen.back(), 5004);
    EXPECT_EQ(seen[1995], 1999);
    EXPECT_EQ(seen[1996], 5001);
}

TEST_F(BadgePollerTest, NotifyOffStopsOnlyTheAnnouncements)
{
    struct Case {
        const char* name;
        std::optional<Json> notify;
        bool announced;
    };
    // Only a stored boolean false silences the announcements; a missing value, text or the number
    // 0 leaves them on.
    const Case cases[] = {
        {"absent", std::nullopt, true}, {"true", true, true}, {"false", false, false},
        {"text", "nein", true},         {"zero", 0, true},
    };
    for (const auto& c : cases) {
        // Replacing the whole store also removes SeenCases, which makes 31 new again in each
        // round.
        settings.values = Json::object({{"SeenPrimed", true}});
        if (c.notify) settings.values["Notify"] = *c.notify;
        notifier.posted.clear();
        updates.clear();
        pollAnswering(200, answerWith({31}));
        EXPECT_EQ(notifier.posted.size(), c.announced ? 1u : 0u) << c.name;
        EXPECT_EQ(settings.values["SeenCases"], Json::array({31})) << c.name;
        EXPECT_EQ(updates.size(), 1u) << c.name;
    }
}

TEST_F(BadgePollerTest, AnUnreadableListCountsAsEmptyAndIsReplaced)
{
    // One bad item voids the whole list: from [1, "2"] not even the 1 is kept, so case 1 is
    // announced again.
    const std::pair<const char*, Json> stored[] = {
        {"text", "1,2"},
        {"an object", Json::object({{"1", 1}})},
        {"an item of text", Json::array({1, "2"})},
        {"an item with a fraction", Json::array({1, 2.5})},
        {"an item that is null", Json::array({1, nullptr})},
    };
    for (const auto& [name, value] : stored) {
        primed(value);
        notifier.posted.clear();
        pollAnswering(200, answerWith({1, 2}));
        EXPECT_EQ(notifiedIds(), (std::vector<std::string> {"case-1", "case-2"})) << name;
        EXPECT_EQ(settings.values["SeenCases"], Json::array({1, 2})) << name;
    }
}

TEST_F(BadgePollerTest, EveryFailureHandsOnNothingAndChangesNothing)
{
    struct Case {
        const char* name;
        std::function<void(testing::FakeHttpClient&)> answer;
    };
    // Two of these carry a well-formed record under 403 and 203, which shows that the status must
    // be exactly 200 before the body counts.
    const Case cases[] = {
        {"no connection", [](auto& h) { h.fail(); }},
        {"timed out", [](auto& h) { h.fail("Socket I/O timed out"); }},
        {"not signed in", [](auto& h) { h.answer(401, R"({"error":"unauthorized"})"); }},
        {"forbidden", [](auto& h) { h.answer(403, answerWith({1})); }},
        {"server error", [](auto& h) { h.answer(500, "Internal Server Error"); }},
        {"a record with another success status", [](auto& h) { h.answer(203, answerWith({1})); }},
        {"a login page served with 200", [](auto& h) { h.answer(200, "<html><form action=/login>"); }},
        {"200 without a body", [](auto& h) { h.answer(200, std::nullopt); }},
        {"a summary that is null",
         [](auto& h) {
             h.answer(200, R"({"open":1,"recent":[{"id":1,"lane":"x","from":"a","subject":"b","summary":null}]})");
         }},
    };
    for (const auto& c : cases) {
        // An unprimed poller must stay so after a failure; otherwise the next good answer would
        // announce the waiting cases instead of only recording them.
        for (const bool wasPrimed : {false, true}) {
            settings.values = Json::object({{"SeenCases", Json::array({8})}});
            if (wasPrimed) settings.values["SeenPrimed"] = true;
            // The new poller takes in the SeenPrimed just written; the old one would still hold
            // the previous round's.
            poller_.reset();
            updates.clear();
            poller().poll();
            scheduler.runDue();
            c.answer(http);
            ASSERT_EQ(updates.size(), 1u) << c.name;
            EXPECT_FALSE(updates[0]) << c.name;
            EXPECT_EQ(settings.values["SeenCases"], Json::array({8})) << c.name;
            EXPECT_EQ(settings.values.contains("SeenPrimed"), wasPrimed) << c.name;
            EXPECT_EQ(poller().primed(), wasPrimed) << c.name;
            EXPECT_TRUE(notifier.posted.empty()) << c.name;
        }
    }
}

// Whether the service itself answered, for a window waiting on its offline page: any answer of
// the service counts, also one that leaves nothing to show; a failure at the service or before
// it does not.
TEST_F(BadgePollerTest, TellsWhenTheServiceItselfAnswered)
{
    struct Case {
        const char* name;
        std::function<void(testing::FakeHttpClient&)> answer;
        bool answered;
    };
    const Case cases[] = {
        {"a record", [](auto& h) { h.answer(200, answerWith({1})); }, true},
        {"not signed in", [](auto& h) { h.answer(401, "{}"); }, true},
        {"forbidden", [](auto& h) { h.answer(403, "{}"); }, true},
        {"a login page served with 200", [](auto& h) { h.answer(200, "<html><form action=/login>"); }, true},
        {"200 without a body", [](auto& h) { h.answer(200, std::nullopt); }, true},
        {"server error", [](auto& h) { h.answer(500, "Internal Server Error"); }, false},
        {"a gateway without its service", [](auto& h) { h.answer(502, "<html>Bad Gateway"); }, false},
        {"unavailable", [](auto& h) { h.answer(503, "<html>"); }, false},
        {"no connection", [](auto& h) { h.fail(); }, false},
        {"timed out", [](auto& h) { h.fail("Socket I/O timed out"); }, false},
    };
    for (const auto& c : cases) {
        int answered = 0;
        // This handler refers to locals of one pass while the poller lives on, so it is set again
        // before each poll. The updates are cleared below, so finding one here proves that
        // onUpdate ran first.
        poller().onServiceAnswered = [&] {
            ++answered;
            EXPECT_EQ(updates.size(), 1u) << c.name << ": after the update";
        };
        updates.clear();
        poller().poll();
        scheduler.runDue();
        c.answer(http);
        EXPECT_EQ(answered, c.answered ? 1 : 0) << c.name;
        EXPECT_EQ(updates.size(), 1u) << c.name;
    }
}

TEST_F(BadgePollerTest, OverlappingPollsAnnounceACaseOnce)
{
    primed();
    poller().poll();
    poller().poll();
    scheduler.runDue();
    ASSERT_EQ(http.pending.size(), 2u);
    // The second answer is compared with the list the first one left, not with the list at the
    // time of its poll, so only 42 is still new.
    http.answer(200, answerWith({40, 41}));
    http.answer(200, answerWith({41, 40, 42}));
    EXPECT_EQ(notifiedIds(), (std::vector<std::string> {"case-40", "case-41", "case-42"}));
    EXPECT_EQ(settings.values["SeenCases"], Json::array({40, 41, 42}));
    EXPECT_EQ(updates.size(), 2u);
}

TEST_F(BadgePollerTest, CasesTheStoreRefusedToRecordAreAnnouncedOnceItTakesThem)
{
    primed();
    settings.failWrites = true;
    // The new list has to be stored before anything is announced. The write fails, so case 50
    // stays new and unannounced, yet the badge is handed on.
    pollAnswering(200, answerWith({50}));
    EXPECT_TRUE(notifier.posted.empty()) << "otherwise every answer would announce the case again";
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_TRUE(updates[0]);

    settings.failWrites = false;
    pollAnswering(200, answerWith({50}));
    EXPECT_EQ(notifiedIds(), std::vector<std::string> {"case-50"});
}

TEST_F(BadgePollerTest, NotificationsArePresentedAsTheDelegateSays)
{
    primed();
    auto presentation = NotificationPriority::Low;
    // The function is asked for each answer, so a change between two polls takes effect without a
    // new poller. Low comes without sound, Normal with it.
    poller().presentation = [&] { return presentation; };
    pollAnswering(200, answerWith({60}));
    presentation = NotificationPriority::Normal;
    pollAnswering(200, answerWith({61, 60}));
    ASSERT_EQ(notifier.posted.size(), 2u);
    EXPECT_EQ(notifier.posted[0].priority, NotificationPriority::Low);
    EXPECT_FALSE(notifier.posted[0].sound);
    EXPECT_EQ(notifier.posted[1].priority, NotificationPriority::Normal);
    EXPECT_TRUE(notifier.posted[1].sound);
    EXPECT_EQ(notifier.posted[1].openPath, "/arbeitsplatz?v=61&von=mitteilung");
    EXPECT_EQ(notifier.posted[1].openTitle, "Betreff 61");
}

TEST_F(BadgePollerTest, APollerGoneMidwayEndsItsPollSilently)
{
    // Gone before the cookies arrive, the poller sends no request; gone after that, its answer is
    // dropped. Otherwise this 200 would record case 1, as a first answer does.
    for (const bool beforeTheCookies : {true, false}) {
        poller_.reset();
        http.pending.clear();
        http.requests.clear();
        poller().poll();
        if (beforeTheCookies) {
            poller_.reset();
            scheduler.runDue();
            EXPECT_TRUE(http.requests.empty());
        } else {
            scheduler.runDue();
            poller_.reset();
            http.answer(200, answerWith({1}));
        }
        EXPECT_TRUE(updates.empty());
        EXPECT_FALSE(settings.values.contains("SeenCases"));
    }
}

} // namespace
} // namespace orvanta
