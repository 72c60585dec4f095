// The workspace stand-in answers what the application relies on from the service.
#include "harness.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <regex>

namespace e2e {
namespace {

class StandInTest : public ::testing::Test {
protected:
    // Must stay declared before `client`: members are initialised in this order, and the client's
    // initialiser asks for the port.
    StandIn standIn;
    httplib::Client client {"127.0.0.1", standIn.port()};

    // Signs in like a user would and returns the session cookie.
    std::string signIn()
    {
        const auto page = client.Get("/anmelden");
        std::smatch token;
        // The delimiter `re` is needed because the pattern itself contains `)"`, which would end a
        // plain raw string early.
        const std::regex csrf(R"re(name="csrf" value="([0-9a-f]+)")re");
        // `token` points into the page's body, so `page` has to outlive the post below. Each
        // failure returns an empty string, which callers assert against before going on.
        if (!page || !std::regex_search(page->body, token, csrf)) return {};
        const auto answer = client.Post("/anmelden", httplib::Params {{"csrf", token[1]}, {"name", "Anna"}});
        // httplib does not follow redirects unless told to, so a successful sign-in is seen as the
        // 302 itself.
        if (!answer || answer->status != 302) return {};
        const std::string cookie = answer->get_header_value("Set-Cookie");
        // Keeps only the pair a Cookie header takes: "a=b; Path=/" becomes "a=b".
        return cookie.substr(0, cookie.find(';'));
    }
};

TEST_F(StandInTest, EverySectionPageCarriesTheCsrfToken)
{
    for (const char* path : {"/vorzimmer", "/vorzimmer?source=mac", "/vorzimmer?omni=1", "/inbox", "/termine",
                             "/kontakte", "/netzwerk", "/rechnungen", "/prefs", "/vorgaenge", "/arbeitsplatz?v=1042"}) {
        const auto page = client.Get(path);
        ASSERT_TRUE(page) << path;
        EXPECT_EQ(page->status, 200) << path;
        EXPECT_NE(page->body.find("<meta name=\"csrf-token\" content=\""), std::string::npos) << path;
    }
    // The 200 for case 1042 above means something only if an unknown case number is refused.
    EXPECT_EQ(client.Get("/arbeitsplatz?v=1")->status, 404);
}

TEST_F(StandInTest, TheBadgeNeedsASignedInSessionAndHasTheExpectedShape)
{
    // Asked before signing in, while there is no session to send.
    EXPECT_EQ(client.Get("/api/app/badge")->status, 401);
    EXPECT_EQ(client.Post("/anmelden", httplib::Params {{"csrf", "forged"}, {"name", "Eve"}})->status, 400);

    const std::string cookie = signIn();
    ASSERT_FALSE(cookie.empty());
    const auto badge =
        client.Get("/api/app/badge", httplib::Headers {{"Cookie", cookie}, {"Accept", "application/json"}});
    ASSERT_TRUE(badge);
    ASSERT_EQ(badge->status, 200);
    const auto json = nlohmann::json::parse(badge->body);
    EXPECT_TRUE(json["open"].is_number_integer());
    ASSERT_TRUE(json["recent"].is_array());
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(json["recent"].empty());
    for (const auto& item : json["recent"]) {
        EXPECT_TRUE(item["id"].is_number_integer());
        for (const char* key : {"lane", "from", "subject", "summary"}) EXPECT_TRUE(item[key].is_string()) << key;
    }
}

// The knobs the end-to-end tests of the badge turn: cases come and go, and the answer fails in
// each of the ways a service can.
TEST_F(StandInTest, TestsAddAndRemoveCasesAndMakeTheBadgeFail)
{
    const std::string cookie = signIn();
    ASSERT_FALSE(cookie.empty());
    const httplib::Headers headers {{"Cookie", cookie}, {"Accept", "application/json"}};
    const auto badge = [&] { return client.Get("/api/app/badge", headers); };
    const auto before = nlohmann::json::parse(badge()->body);

    const nlohmann::json added {
        {"id", 2001}, {"lane", "decide"}, {"from", "Neu GmbH"}, {"subject", "Neuer Vorgang"}, {"summary", ""}};
    ASSERT_EQ(client.Post("/__cases", added.dump(), "application/json")->status, 204);
    auto after = nlohmann::json::parse(badge()->body);
    EXPECT_EQ(after["open"], before["open"].get<int>() + 1);
    // Compares whole objects: a field missing, changed or added in the answer fails, while the
    // order of keys does not matter.
    EXPECT_EQ(after["recent"][0], added) << "the newest case comes first";
    EXPECT_EQ(client.Get("/arbeitsplatz?v=2001")->status, 200) << "and has its page";

    ASSERT_EQ(client.Post("/__cases/remove?id=2001", "", "text/plain")->status, 204);
    // Removal has to restore the whole answer, the count as well as the list.
    EXPECT_EQ(nlohmann::json::parse(badge()->body), before);

    struct Case {
        const char* mode;
        int status;
        bool json;
    };
    // Two of these modes answer 200 with a body that is not JSON, so the status alone would not
    // reveal them.
    for (const Case& c : {Case {"error", 500, true}, Case {"malformed", 200, false}, Case {"login", 200, false}}) {
        ASSERT_EQ(client.Post(std::string("/__badge?mode=") + c.mode, "", "text/plain")->status, 204);
        const auto answer = badge();
        ASSERT_TRUE(answer) << c.mode;
        EXPECT_EQ(answer->status, c.status) << c.mode;
        // With exceptions switched off, parse() returns a discarded value for bad input instead of
        // throwing.
        EXPECT_EQ(!nlohmann::json::parse(answer->body, nullptr, false).is_discarded(), c.json) << c.mode;
    }
    client.Post("/__badge?mode=ok", "", "text/plain");
    EXPECT_EQ(badge()->status, 200);
}

// The soak's round of answers: one per request, in the order given, starting again at the head;
// each answer given is noted with its name, and a good one with its count.
TEST_F(StandInTest, TheBadgeAnswersInTurnFromARoundAndNotesEachAnswer)
{
    const std::string cookie = signIn();
    ASSERT_FALSE(cookie.empty());
    const httplib::Headers headers {{"Cookie", cookie}, {"Accept", "application/json"}};
    EXPECT_EQ(client.Post("/__badge?cycle=good,teapot", "", "text/plain")->status, 400);
    EXPECT_EQ(client.Post("/__badge?cycle=", "", "text/plain")->status, 400);
    ASSERT_EQ(client.Post("/__badge?cycle=good,401,500,malformed,login,drop", "", "text/plain")->status, 204);
    // Taken after the set-up, so that the loop over the records below starts at the round's own.
    const size_t records = standIn.recordCount();

    struct Case {
        const char* name;
        int status; // 0: the connection closes without an answer
        bool json;
    };
    // Seven requests for a round of six: the last `good` shows that it starts again at the head.
    const Case round[] = {{"good", 200, true},   {"401", 401, true}, {"500", 500, true}, {"malformed", 200, false},
                          {"login", 200, false}, {"drop", 0, false}, {"good", 200, true}};
    for (const Case& c : round) {
        const auto answer = client.Get("/api/app/badge", headers);
        if (c.status == 0) {
            // A Result without a response converts to false, and there is no status to read.
            EXPECT_FALSE(answer) << c.name;
            continue;
        }
        ASSERT_TRUE(answer) << c.name;
        EXPECT_EQ(answer->status, c.status) << c.name;
        EXPECT_EQ(!nlohmann::json::parse(answer->body, nullptr, false).is_discarded(), c.json) << c.name;
    }
    std::vector<std::string> noted;
    for (size_t i = records; i < standIn.recordCount(); ++i) {
        const auto& record = standIn.records()[i];
        // Other events may lie between the badge's; value() with a default skips records lacking
        // the key instead of throwing.
        if (record.value("event", "") == "badge") noted.push_back(record.value("detail", ""));
    }
    // `drop` is expected too, though the client received nothing for it.
    EXPECT_EQ(noted, (std::vector<std::string> {"good", "401", "500", "malformed", "login", "drop", "good"}));
    const auto notes = standIn.notes("badge");
    ASSERT_FALSE(notes.empty());
    // The first note belongs to the round's opening `good`; a missing count reads as 0 and fails.
    EXPECT_GT(notes.front().value("value", 0.0), 0) << "a good answer's note carries its count";

    // Without a session, a good answer in the round is refused, and noted as such.
    ASSERT_EQ(client.Post("/__badge?mode=good", "", "text/plain")->status, 204);
    // After seven requests the round would stand at its own `401`, hence the switch to `good`
    // first: the refusal should come from the missing Cookie header.
    EXPECT_EQ(client.Get("/api/app/badge")->status, 401);
    EXPECT_EQ(standIn.notes("badge").back().value("detail", ""), "401");
}

TEST_F(StandInTest, TheVersionRecordNamesAVersionAndAnAddress)
{
    const auto record = client.Get("/download/mac.json");
    ASSERT_TRUE(record);
    const auto json = nlohmann::json::parse(record->body);
    EXPECT_TRUE(json["version"].is_string());
    EXPECT_TRUE(json["url"].is_string());
}

} // namespace
} // namespace e2e
