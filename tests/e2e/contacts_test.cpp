// The contacts import on the desktop: the page's "syncContacts" reads the desktop's address book
// (a private Evolution Data Server on the test's own bus) after the user's consent, uploads the
// records through the page, and tells the page's hook the sum, or that access was denied.
#include "address_book.h"
#include "needs_x11.h"
#include "running_app_fixture.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace e2e {
namespace {

using Json = nlohmann::json;

const std::string question = "Kontakte an Orvanta übergeben?";

const std::vector<std::string> sampleCards = {
    "BEGIN:VCARD\nVERSION:3.0\nUID:anna-berg\nN:Berg;Anna;;;\nFN:Anna Berg\nORG:Kanzlei Berg\nTITLE:Partnerin\n"
    "EMAIL;TYPE=WORK:anna@berg.example\nEMAIL;TYPE=HOME:a.berg@privat.example\nTEL;TYPE=CELL:+49 170 1234567\n"
    "TEL;TYPE=IPHONE:0171 99\nTEL;TYPE=WORK,VOICE:030 123\nTEL:040 55\nBDAY:1980-07-04\n"
    "URL:https://berg.example\nURL:https://blog.berg.example\nEND:VCARD",
    "BEGIN:VCARD\nVERSION:3.0\nUID:cem\nN:;Cem;;;\nFN:Cem\nORG:Kiosk am Eck\nEMAIL:cem@example.org\n"
    "BDAY:--0704\nEND:VCARD",
    "BEGIN:VCARD\nVERSION:3.0\nUID:dora\nN:Sommer;;;;\nFN:Sommer\nEMAIL:dora@example.org\n"
    "BDAY;X-APPLE-OMIT-YEAR=1604:1604-03-09\nTEL;TYPE=HOME:089 1\nEND:VCARD",
    // No e-mail address: never sent.
    "BEGIN:VCARD\nVERSION:3.0\nUID:emil\nN:Funk;Emil;;;\nFN:Emil Funk\nTEL;TYPE=CELL:0170 2\nEND:VCARD",
};

const Json expectedRecords = Json::parse(R"([
  {"id": "anna-berg", "name": "Anna Berg", "emails": ["anna@berg.example", "a.berg@privat.example"],
   "phones": ["030 123", "040 55"], "mobiles": ["+49 170 1234567", "0171 99"], "company": "Kanzlei Berg",
   "title": "Partnerin", "birthday": "1980-07-04", "urls": ["https://berg.example", "https://blog.berg.example"]},
  {"id": "cem", "name": "Cem", "emails": ["cem@example.org"], "phones": [], "mobiles": [], "company": "Kiosk am Eck",
   "title": "", "birthday": "0000-07-04", "urls": []},
  {"id": "dora", "name": "Sommer", "emails": ["dora@example.org"], "phones": ["089 1"], "mobiles": [], "company": "",
   "title": "", "birthday": "0000-03-09", "urls": []}
])");

std::string card(int n)
{
    const std::string id = std::to_string(n);
    return "BEGIN:VCARD\nVERSION:3.0\nUID:person-" + id + "\nN:Person;Nummer " + id + ";;;\nFN:Nummer " + id +
        "\nEMAIL:person" + id + "@example.org\nEND:VCARD";
}

class ContactsTest : public RunningAppTest {
protected:
    explicit ContactsTest(bool withService = true)
        : book(profile, withService)
    {
    }
    void SetUp() override { ASSERT_TRUE(book.ready()) << "no private bus"; }

    // The application on the private bus, signed in on the stand-in.
    void startSignedIn()
    {
        StartOptions options;
        options.environment = {{"DBUS_SESSION_BUS_ADDRESS", book.address()}, {"NO_AT_BRIDGE", "1"}};
        ASSERT_TRUE(app.start(options)) << app.output();
        const size_t before = standIn.recordCount();
        ASSERT_TRUE(book.activateAction("open", "('/test/sign-in', '')"));
        ASSERT_TRUE(standIn.waitForNote("loaded", "/vorzimmer", before));
    }
    // Opens the contacts page, which asks for the import `requests` times once loaded: once with
    // its button, more often with the message alone. Returns where the stand-in's records stood
    // before.
    size_t sync(int requests = 1)
    {
        const size_t before = standIn.recordCount();
        EXPECT_TRUE(book.activateAction("open", "('/kontakte?sync=" + std::to_string(requests) + "', 'Kontakte')"));
        return before;
    }
    // Answers the access question with keys. Return and Escape decline; allowing takes the
    // focus back from the default button to "Erlauben" first. The application runs on the
    // address book's bus, where no screen reader could press the dialog's buttons.
    static constexpr const char* answeringKeys = "answers the access question with keys";
    bool answer(const std::vector<std::string>& keys)
    {
        const auto dialog = app.waitForWindowTitled(question, 30s);
        if (!dialog) return false;
        focusWindow(*dialog);
        for (const auto& key : keys) pressKey(key);
        return waitUntil([&] { return !app.windowTitled(question); });
    }
    bool allow() { return answer({"shift+Tab", "Return"}); }
    // The payload the page's hook got, after `before`.
    std::optional<Json> payload(size_t before)
    {
        const auto note = standIn.waitForNote("contactsDone", std::nullopt, before, 60s);
        if (!note) return std::nullopt;
        return Json::parse((*note)["detail"].get<std::string>());
    }
    // The upload bodies that arrived after `before`, in order.
    std::vector<Json> uploads(size_t before)
    {
        std::vector<Json> out;
        const auto& records = standIn.records();
        for (size_t i = before; i < records.size(); ++i) {
            if (records[i].value("event", "") == "contacts")
                out.push_back(Json::parse(records[i]["detail"].get<std::string>()));
        }
        return out;
    }
    bool setAnswers(const std::string& answers)
    {
        httplib::Client client("127.0.0.1", standIn.port());
        const auto result = client.Post("/__contacts?answers=" + answers);
        return result && result->status == 204;
    }
    fs::path decisionFile() const { return profile.root() / "state" / "orvanta" / "contacts-access.json"; }
    // The user's earlier "Erlauben", as the application remembers it.
    void grantAccess() const
    {
        fs::create_directories(decisionFile().parent_path());
        std::ofstream(decisionFile()) << R"({"contacts":"granted"})";
    }
    size_t payloadsSince(size_t before) const
    {
        size_t count = 0;
        const auto& records = standIn.records();
        for (size_t i = before; i < records.size(); ++i) count += records[i].value("event", "") == "contactsDone";
        return count;
    }

    PrivateAddressBook book;
};

Json sortedById(Json records)
{
    std::sort(records.begin(), records.end(), [](const Json& a, const Json& b) { return a["id"] < b["id"]; });
    return records;
}

// The tests of ContactsTest that type keys, on X11 and on a Wayland seat (label keys).
class ContactsKeysTest : public ContactsTest { };

TEST_F(ContactsKeysTest, AllowedOnceTheBookIsUploadedThroughThePageAndThePageGetsTheSum)
{
    ORVANTA_NEEDS_KEYS(answeringKeys);
    ASSERT_TRUE(book.add(PrivateAddressBook::book, sampleCards));
    ASSERT_TRUE(book.add(PrivateAddressBook::disabledBook, {card(99)}));
    startSignedIn();

    size_t before = sync();
    ASSERT_TRUE(allow()) << "no access question";
    EXPECT_EQ(payload(before), (Json {{"imported", 3}}));
    auto posted = uploads(before);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(sortedById(posted[0]["contacts"]), expectedRecords) << "a switched-off book is never read";
    EXPECT_EQ(Json::parse(std::ifstream(decisionFile())), (Json {{"contacts", "granted"}}));

    // The answer is remembered: the next import asks nothing.
    before = sync();
    EXPECT_EQ(payload(before), (Json {{"imported", 3}}));
    EXPECT_FALSE(app.windowTitled(question));
    EXPECT_EQ(uploads(before).size(), 1u);
}

TEST_F(ContactsKeysTest, ABigBookGoesInBatchesOf400AndAnswersWithoutACountCountNothing)
{
    ORVANTA_NEEDS_KEYS(answeringKeys);
    std::vector<std::string> cards;
    for (int i = 0; i < 2200; ++i) cards.push_back(card(i));
    ASSERT_TRUE(book.add(PrivateAddressBook::book, cards));
    // One answer for each batch: a count, then 17.5, a page that is no JSON, a server error, a
    // text and an array.
    ASSERT_TRUE(setAnswers("ok,fraction,not-json,500,text,array"));
    startSignedIn();

    const size_t before = sync();
    ASSERT_TRUE(allow());
    EXPECT_EQ(payload(before), (Json {{"imported", 400}}));
    const auto posted = uploads(before);
    ASSERT_EQ(posted.size(), 6u);
    std::vector<std::string> ids;
    for (size_t i = 0; i < posted.size(); ++i) {
        EXPECT_EQ(posted[i]["contacts"].size(), i < 5 ? 400u : 200u) << i;
        for (const auto& record : posted[i]["contacts"]) ids.push_back(record["id"]);
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids.size(), 2200u);
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end()) << "every contact once";
}

TEST_F(ContactsKeysTest, ADenialIsToldWithoutAnUploadAndRememberedUntilItIsRemoved)
{
    ORVANTA_NEEDS_KEYS(answeringKeys);
    ASSERT_TRUE(book.add(PrivateAddressBook::book, sampleCards));
    startSignedIn();

    // Return declines too: the page may raise the question while the user types into it.
    for (const char* key : {"Escape", "Return"}) {
        fs::remove(decisionFile());
        const size_t before = sync();
        ASSERT_TRUE(answer({key})) << key;
        EXPECT_EQ(payload(before), (Json {{"denied", true}})) << key;
        EXPECT_TRUE(uploads(before).empty()) << key;
    }
    size_t before = 0;

    before = sync();
    EXPECT_EQ(payload(before), (Json {{"denied", true}})) << "denied at once";
    EXPECT_FALSE(app.windowTitled(question));
    EXPECT_TRUE(uploads(before).empty());

    fs::remove(decisionFile());
    before = sync();
    ASSERT_TRUE(allow()) << "not asked again after the decision was removed";
    EXPECT_EQ(payload(before), (Json {{"imported", 3}}));
}

// What the application's own process holds: its threads, its open descriptors and its resident
// memory. The engine's garbage collector starts helpers of its own for the page's messages
// ("HeapHelper", as many as the machine's processors suggest), which are not counted.
struct Holdings {
    size_t threads = 0;
    size_t descriptors = 0;
    long residentKb = 0;
};

std::string text(const Holdings& h)
{
    return std::to_string(h.threads) + " threads, " + std::to_string(h.descriptors) + " descriptors, " +
        std::to_string(h.residentKb / 1024) + " MB";
}

Holdings holdingsOf(pid_t pid)
{
    const fs::path proc = "/proc/" + std::to_string(pid);
    Holdings holdings;
    std::error_code error;
    for (fs::directory_iterator task(proc / "task", error), end; !error && task != end; task.increment(error)) {
        std::string name;
        std::getline(std::ifstream(task->path() / "comm"), name);
        if (name != "HeapHelper") ++holdings.threads;
    }
    for (fs::directory_iterator fd(proc / "fd", error), end; !error && fd != end; fd.increment(error)) {
        // The engine's memory monitor keeps the kernel's memory figures open once the process
        // has grown past its mark, as it does under the sanitizers: no request holds those.
        std::error_code unreadable;
        const std::string target = fs::read_symlink(fd->path(), unreadable).string();
        if (target.rfind("/proc/", 0) == 0 || target.rfind("/sys/", 0) == 0) continue;
        ++holdings.descriptors;
    }
    std::ifstream status(proc / "status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) std::istringstream(line.substr(6)) >> holdings.residentKb;
    }
    return holdings;
}

// A page that asks for the import ten thousand times at once is served a few imports at a time:
// the requests that find the readings and their queue full are dropped with a line each, and the
// application's threads and descriptors stay where they were while it lives on.
TEST_F(ContactsTest, AFloodOfRequestsIsServedAFewAtATimeAndTheApplicationLivesOn)
{
    const std::string dropped = "Orvanta Kontakte: Import verworfen (2 laufen, 4 warten)";
    constexpr size_t requests = 10000;
    ASSERT_TRUE(book.add(PrivateAddressBook::book, sampleCards));
    grantAccess();
    startSignedIn();
    // One import first, so that the address-book libraries are loaded before the count starts.
    size_t before = sync();
    ASSERT_EQ(payload(before), (Json {{"imported", 3}}));
    const Holdings rested = holdingsOf(app.pid());

    // The log's lines carry the time and the process in front.
    auto droppedLines = [&] {
        const auto& lines = app.outputLines();
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.size() >= dropped.size() &&
                line.compare(line.size() - dropped.size(), dropped.size(), dropped) == 0;
        }));
    };
    const size_t droppedBefore = droppedLines();
    before = sync(static_cast<int>(requests));
    // Every request ends as a payload to the page or as a line in the log; until they all have,
    // the process is looked at on every round.
    Holdings most = rested;
    const bool allEnded = waitUntil(
        [&] {
            if (!app.running()) return true;
            const Holdings now = holdingsOf(app.pid());
            most = {std::max(most.threads, now.threads), std::max(most.descriptors, now.descriptors),
                    std::max(most.residentKb, now.residentKb)};
            return droppedLines() - droppedBefore + payloadsSince(before) >= requests;
        },
        120s, 10ms);
    ASSERT_TRUE(app.running()) << "the application ended under the flood";
    const size_t served = payloadsSince(before);
    ASSERT_TRUE(allEnded) << droppedLines() - droppedBefore << " dropped, " << served << " served";
    EXPECT_TRUE(standIn.waitForNote("contactsAsked", std::to_string(requests), before)) << "the page asked them all";
    // The last readings give their main contexts back as they end, a moment after their payloads;
    // under the sanitizers that moment is longer.
    Holdings after = holdingsOf(app.pid());
    waitUntil(
        [&] {
            after = holdingsOf(app.pid());
            return after.threads <= rested.threads + 6 && after.descriptors <= rested.descriptors + 4;
        },
        15s);
    const std::string measured = "at rest " + text(rested) + "; at most " + text(most) + "; after " + text(after);
    RecordProperty("holdings", measured);

    EXPECT_GE(served, 6u) << "two readings and four waiting";
    EXPECT_EQ(droppedLines() - droppedBefore + served, requests);
    for (size_t i = before; i < standIn.recordCount(); ++i) {
        const auto& record = standIn.records()[i];
        if (record.value("event", "") == "contactsDone") {
            EXPECT_EQ(record["detail"], R"({"imported":3})") << "every import served read the whole book";
        }
    }
    // The reading thread and the address book's own for its registry, and the few that GLib
    // keeps for its pools; the descriptors of the readings' main contexts and bus objects.
    EXPECT_LE(most.threads, rested.threads + 6) << measured;
    EXPECT_LE(most.descriptors, rested.descriptors + 16) << measured;
    EXPECT_LE(after.threads, rested.threads + 6) << measured;
    EXPECT_LE(after.descriptors, rested.descriptors + 4) << measured;

    // And the next import is served as ever.
    before = sync();
    EXPECT_EQ(payload(before), (Json {{"imported", 3}}));
}

// The address-book service starts on the test's bus when a book is used, and nothing of it
// outlives the bus.
TEST(PrivateAddressBookTest, ItsServicesEndWithIt)
{
    Profile profile;
    std::vector<pid_t> started;
    {
        PrivateAddressBook book(profile);
        ASSERT_TRUE(book.ready());
        ASSERT_TRUE(book.add(PrivateAddressBook::book, {card(1)}));
        started = book.processesOnBus();
        EXPECT_GE(started.size(), 3u) << "the bus, the source registry and the address-book factory";
    }
    for (pid_t pid : started) EXPECT_TRUE(processEnded(pid)) << pid;
}

// The stand-in takes uploads only from a signed-in session with its CSRF token.
TEST(ContactsStandInTest, TheUploadNeedsTheSessionAndItsToken)
{
    StandIn standIn;
    httplib::Client client("127.0.0.1", standIn.port());
    const std::string body = R"({"contacts":[{"id":"a"}]})";
    EXPECT_EQ(client.Post("/api/app/contacts", body, "application/json")->status, 401);

    const auto signedIn = client.Get("/test/sign-in");
    ASSERT_TRUE(signedIn);
    const std::string setCookie = signedIn->get_header_value("Set-Cookie");
    const httplib::Headers session {{"Cookie", setCookie.substr(0, setCookie.find(';'))}};
    const auto page = client.Get("/kontakte", session);
    ASSERT_TRUE(page);
    const std::string marker = "<meta name=\"csrf-token\" content=\"";
    const size_t at = page->body.find(marker) + marker.size();
    const std::string token = page->body.substr(at, page->body.find('"', at) - at);
    EXPECT_NE(page->body.find("Kontakte übernehmen"), std::string::npos);

    auto withToken = [&](const std::string& value) {
        auto headers = session;
        headers.emplace("x-csrf-token", value);
        return headers;
    };
    EXPECT_EQ(client.Post("/api/app/contacts", withToken("forged"), body, "application/json")->status, 403);
    EXPECT_EQ(client.Post("/api/app/contacts", withToken(token), "[]", "application/json")->status, 400);
    const auto taken = client.Post("/api/app/contacts", withToken(token), body, "application/json");
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->status, 200);
    EXPECT_EQ(Json::parse(taken->body), (Json {{"imported", 1}}));
    EXPECT_EQ(client.Post("/__contacts?answers=ok,sometimes")->status, 400);
}

class ContactsWithoutServiceTest : public ContactsTest {
protected:
    ContactsWithoutServiceTest()
        : ContactsTest(false)
    {
    }
};

// The tests of ContactsWithoutServiceTest that type keys, on X11 and on a Wayland seat (label keys).
class ContactsWithoutServiceKeysTest : public ContactsWithoutServiceTest { };

// Without an address-book service on the bus the reading ends at once, with nothing to send.
TEST_F(ContactsWithoutServiceKeysTest, NoAddressBookServiceImportsNothing)
{
    ORVANTA_NEEDS_KEYS(answeringKeys);
    startSignedIn();
    const size_t before = sync();
    ASSERT_TRUE(allow());
    EXPECT_EQ(payload(before), (Json {{"imported", 0}}));
    EXPECT_TRUE(uploads(before).empty());
}

} // namespace
} // namespace e2e
