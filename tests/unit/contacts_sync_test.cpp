/*
 * Follows an import of the address book from the page's request to the total handed back to the
 * page. The first tests cover the parts without state: batch bodies, the count taken from an
 * answer, and the question's wording. The others run whole imports against fakes that halt at each
 * step, in this order: access decision, reading, uploads of up to 400 records one after the other,
 * closing call of the page's hook. A test moves an import along through the dialog, the scheduler,
 * contacts.read() and the page's answers.
 */
#include "app/app_delegate.h"
#include "bridges/contact_record.h"
#include "bridges/contacts_sync.h"
#include "fakes/core_fixture.h"

namespace orvanta {
namespace {

using Json = nlohmann::json;
using testing::FakeWebView;

// Compared character by character with the script the code produces. The name body is not declared
// in it; it arrives as an argument of the call. A reply that is not JSON turns into an empty
// object and so into the count 0, instead of an error.
constexpr const char* uploadScript = R"(const m = document.querySelector('meta[name=' + "csrf-token" + ']');
const r = await fetch("/api/app/contacts", {
  method: 'POST',
  credentials: 'same-origin',
  headers: {'content-type': 'application/json', ["x-csrf-token"]: m ? m.content : ''},
  body,
});
const j = await r.json().catch(() => ({}));
return typeof j.imported === 'number' ? j.imported : 0;
)";

// The number appears in the id, the name and the address, so a test can tell from a record which
// place in the book it came from.
Contact withEmail(int n)
{
    Contact contact;
    contact.id = "uid-" + std::to_string(n);
    contact.givenName = "Person " + std::to_string(n);
    contact.emails = {"p" + std::to_string(n) + "@example.org"};
    return contact;
}

std::vector<Contact> withEmails(int count)
{
    std::vector<Contact> out;
    for (int i = 0; i < count; ++i) out.push_back(withEmail(i));
    return out;
}

TEST(ContactsUploadTest, TheScriptIsTheFourStatementsAndTheHookGetsCompactJson)
{
    EXPECT_EQ(contactsUploadScript(), uploadScript);
    EXPECT_EQ(contactsDoneScript(contactsImportedPayload(1234)),
              "void (window.OrvantaAppleDone && window.OrvantaAppleDone({\"imported\":1234}))");
    EXPECT_EQ(contactsDoneScript(contactsDeniedPayload()),
              "void (window.OrvantaAppleDone && window.OrvantaAppleDone({\"denied\":true}))");
}

TEST(ContactsUploadTest, BodiesHoldOneBatchFromItsStartAndNothingWhenARecordIsNoUtf8)
{
    ContactRecords records;
    for (int i = 0; i < 1000; ++i) records.push_back(*contactRecord(withEmail(i)));
    struct Case {
        size_t start;
        size_t count;
    };
    // With 1000 records the batches begin at 0, 400 and 800 and hold 400, 400 and 200. Start 999
    // shows that a single last record still makes a body.
    for (const auto& c : {Case {0, 400}, Case {400, 400}, Case {800, 200}, Case {999, 1}}) {
        const auto body = contactsUploadBody(records, c.start);
        ASSERT_TRUE(body);
        const auto parsed = Json::parse(*body);
        ASSERT_EQ(parsed.size(), 1u);
        ASSERT_EQ(parsed["contacts"].size(), c.count) << c.start;
        EXPECT_EQ(parsed["contacts"].front(), records[c.start]);
        EXPECT_EQ(parsed["contacts"].back(), records[c.start + c.count - 1]);
        // Parsing drops any white space between the tokens and dump() adds none, so the texts are
        // equal only if the body had none.
        EXPECT_EQ(parsed.dump(), *body) << "compact";
    }
    // Index 450 lies in the batch from 400 to 799. The batch before it ends at 399 and can still
    // be written.
    records[450]["name"] = std::string("Bj\xF6rn"); // Latin-1, not UTF-8
    EXPECT_TRUE(contactsUploadBody(records, 0));
    EXPECT_FALSE(contactsUploadBody(records, 400));
}

TEST(ContactsUploadTest, OnlyAnIntegerAnswerCounts)
{
    struct Case {
        const char* name;
        ScriptResult result;
        std::int64_t expected;
    };
    // The type decides, not the value: 17.0 is parsed as a floating-point number and counts as 0
    // although it is whole. 18446744073709551615 is 2^64 - 1, which a signed 64-bit count cannot
    // hold, so it gives 0 rather than a wrapped negative number.
    const Case cases[] = {
        {"an integer", {true, 17, {}}, 17},
        {"zero", {true, 0, {}}, 0},
        {"a fraction", {true, 17.5, {}}, 0},
        {"a whole number written as a fraction", {true, Json::parse("17.0"), {}}, 0},
        {"a text", {true, "17", {}}, 0},
        {"an array", {true, Json::array({17}), {}}, 0},
        {"an object", {true, Json {{"imported", 17}}, {}}, 0},
        {"a Boolean", {true, true, {}}, 0},
        {"nothing", {true, nullptr, {}}, 0},
        {"too large", {true, Json::parse("18446744073709551615"), {}}, 0},
        {"a failed call", {false, nullptr, "TypeError: Load failed"}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(importedCount(c.result), c.expected) << c.name;
}

TEST(ContactsUploadTest, TheQuestionSaysWhatGoesWhereInBothLanguages)
{
    const Choice german = contactsAccessQuestion("w.example", Language::German);
    EXPECT_EQ(german.title, "Kontakte an Orvanta übergeben?");
    EXPECT_NE(german.message.find("bei w.example"), std::string::npos) << german.message;
    EXPECT_NE(german.message.find("Telefonnummern"), std::string::npos);
    EXPECT_EQ(german.buttons, (std::vector<std::string> {"Nicht erlauben", "Erlauben"}))
        << "declining first: the default, which a Return typed for the page presses";
    // Closing the dialog has to mean the same as declining, so the cancel button is the first one,
    // "Nicht erlauben".
    EXPECT_EQ(german.cancelButton, 0u);
    EXPECT_EQ(german.buttons[contactsAllowButton], "Erlauben");
    const Choice english = contactsAccessQuestion("w.example", Language::English);
    EXPECT_EQ(english.buttons, (std::vector<std::string> {"Don\u2019t Allow", "Allow"}));
    EXPECT_NE(english.message.find("at w.example"), std::string::npos) << english.message;
    EXPECT_EQ(english.cancelButton, 0u);
}

// Holds one import service and one page that shows the service's own site, since batches are sent
// nowhere else. A test that wants another page replaces page or changes its url.
class ContactsSyncTest : public testing::CoreFixture {
protected:
    ContactsSyncTest()
    {
        // The members below are initialised before this body runs, so sync already has its config
        // when the address is stored. That works because the config looks the setting up at each
        // use.
        settings.values["BaseURL"] = "https://w.example";
        page->url = servicePage;
    }
    static constexpr const char* servicePage = "https://w.example/kontakte";

    std::shared_ptr<ContactsSync> sync =
        ContactsSync::create({config, contacts, contactsAccess, dialogs, scheduler, log});
    // Must stay above page, whose initialiser uses it.
    testing::Journal journal;
    std::shared_ptr<FakeWebView> page = std::make_shared<FakeWebView>(WebViewConfig {}, journal);

    void run() { sync->run(page); }
    // Runs an import whose access is granted and whose reading has ended.
    void runRead()
    {
        // The first runDue lets the queued import start its reading, read() delivers the book and
        // ends that reading, and the second runDue carries the result on to the page. Left out, a
        // step would leave the import halted there.
        run();
        scheduler.runDue();
        contacts.read();
        scheduler.runDue();
    }
    // The batch the page is asked to upload now: the records of its body.
    Json batch() const
    {
        // Looks at the first pending script without answering it, so it can be called before
        // answerValue. With nothing pending it returns null, whose size() is 0, and a size check
        // in the test fails instead of a crash.
        if (page->scripts.empty()) return nullptr;
        const auto& script = page->scripts.front();
        EXPECT_EQ(script.script, uploadScript);
        EXPECT_TRUE(script.arguments.is_object() && script.arguments.size() == 1u) << script.arguments.dump();
        EXPECT_TRUE(script.arguments["body"].is_string()) << "the body travels as text";
        const auto body = Json::parse(script.arguments["body"].get<std::string>());
        EXPECT_EQ(body.size(), 1u);
        return body["contacts"];
    }
    // The payload the page's hook was given, when that is what the page is asked now.
    std::optional<Json> payload()
    {
        // An upload carries an arguments object and the hook call carries none, which is how the
        // two are told apart.
        if (page->scripts.empty() || !page->scripts.front().arguments.is_null()) return std::nullopt;
        const std::string prefix = "void (window.OrvantaAppleDone && window.OrvantaAppleDone(";
        // Answering takes the script off the page's list, so with several imports each call to
        // payload() yields the next one's result.
        const std::string script = page->answerValue(nullptr).script;
        EXPECT_EQ(script.rfind(prefix, 0), 0u) << script;
        // Cuts off the prefix and the two closing brackets, leaving just the JSON given to the
        // hook.
        return Json::parse(script.substr(prefix.size(), script.size() - prefix.size() - 2));
    }
};

TEST_F(ContactsSyncTest, AThousandContactsGoInBatchesOf400OneAfterTheOtherAndThePageGetsTheSum)
{
    contactsAccess.decision = ContactsAccess::Granted;
    contacts.contacts = withEmails(1000);
    // One without an e-mail address in between is never sent.
    Contact phoneOnly;
    phoneOnly.id = "phone-only";
    phoneOnly.givenName = "Nur";
    phoneOnly.phones = {{"030 1", {"CELL"}}};
    // The book now has 1001 entries, and the extra one falls within the second batch. It must be
    // left out before the batches are cut, or the third batch would start one contact too early.
    contacts.contacts.insert(contacts.contacts.begin() + 500, phoneOnly);
    runRead();

    // The page reports 400 + 397 + 200 = 997 although 1000 records were sent: the total is what
    // the service says it took.
    const int answers[] = {400, 397, 200};
    const size_t sizes[] = {400, 400, 200};
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(page->scripts.size(), 1u) << "one batch at a time";
        const Json records = batch();
        ASSERT_EQ(records.size(), sizes[i]);
        EXPECT_EQ(records.front()["id"], "uid-" + std::to_string(i * 400)) << "in the book's order";
        for (const auto& record : records) EXPECT_NE(record["id"], "phone-only");
        page->answerValue(answers[i]);
    }
    EXPECT_EQ(payload(), (Json {{"imported", 997}}));
    EXPECT_TRUE(page->scripts.empty());
}

TEST_F(ContactsSyncTest, AnswersThatAreNoIntegerAndFailedCallsCountNothingAndTheImportGoesOn)
{
    contactsAccess.decision = ContactsAccess::Granted;
    // 2400 contacts make six full batches, one for each answer below. Only 7 and 5 are integers,
    // so the total is 12, and the failed fifth call does not stop the sixth batch.
    contacts.contacts = withEmails(6 * 400);
    runRead();
    const ScriptResult answers[] = {
        {true, 7, {}},
        {true, 17.5, {}},
        {true, "400", {}},
        {true, Json::array({400, 1}), {}},
        {false, nullptr, "the page went away"},
        {true, 5, {}},
    };
    for (const auto& answer : answers) {
        ASSERT_EQ(batch().size(), 400u);
        page->answer(answer);
    }
    EXPECT_EQ(payload(), (Json {{"imported", 12}}));
}

TEST_F(ContactsSyncTest, NothingToSendEndsWithZeroStraightAfterReading)
{
    struct Case {
        const char* name;
        std::vector<Contact> book;
        ContactsReadEnd end;
    };
    Contact noEmail;
    noEmail.givenName = "Nur Telefon";
    noEmail.phones = {{"030 1", {}}};
    // A missing address-book service looks the same to the page as an empty book: the hook is
    // called with 0, so the page is not left waiting.
    const Case cases[] = {
        {"an empty address book", {}, ContactsReadEnd::Complete},
        {"no contact with an e-mail address", {noEmail, noEmail}, ContactsReadEnd::Complete},
        {"no address-book service on the bus", {}, ContactsReadEnd::Interrupted},
    };
    contactsAccess.decision = ContactsAccess::Granted;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        contacts.contacts = c.book;
        contacts.end = c.end;
        runRead();
        EXPECT_EQ(payload(), (Json {{"imported", 0}}));
        EXPECT_TRUE(page->scripts.empty()) << "no upload";
    }
}

TEST_F(ContactsSyncTest, AReadingThatStopsEarlyUploadsWhatItFound)
{
    contactsAccess.decision = ContactsAccess::Granted;
    contacts.contacts = withEmails(5);
    contacts.end = ContactsReadEnd::Interrupted;
    // Three of the five contacts arrive before the reading breaks off, and those three are
    // uploaded as usual.
    contacts.deliveredBeforeEnd = 3;
    runRead();
    ASSERT_EQ(batch().size(), 3u);
    page->answerValue(3);
    EXPECT_EQ(payload(), (Json {{"imported", 3}}));
}

TEST_F(ContactsSyncTest, ABatchThatCannotBeWrittenEndsTheImportWithTheTotalSoFar)
{
    contactsAccess.decision = ContactsAccess::Granted;
    contacts.contacts = withEmails(900);
    // Index 850 is in the third batch, 800 to 899. That batch is given up as a whole, so its 99
    // other contacts are not sent either, and the page is told 400 + 400 = 800.
    contacts.contacts[850].familyName = "M\xFCller"; // Latin-1, not UTF-8
    runRead();
    page->answerValue(400);
    page->answerValue(400);
    EXPECT_EQ(payload(), (Json {{"imported", 800}}));
    EXPECT_TRUE(page->scripts.empty());
}

TEST_F(ContactsSyncTest, TheUserIsAskedOnceAndTheAnswerIsRemembered)
{
    contacts.contacts = withEmails(2);
    run();
    scheduler.runDue();
    ASSERT_EQ(dialogs.choices.size(), 1u);
    EXPECT_EQ(dialogs.choices[0], contactsAccessQuestion("w.example", Language::German));
    EXPECT_EQ(contacts.readings, 0) << "nothing is read before the user allowed it";

    // A second import while the question is open waits for the same answer.
    run();
    scheduler.runDue();
    EXPECT_EQ(dialogs.choices.size(), 1u);

    dialogs.choose(contactsAllowButton);
    // Two imports were waiting for the answer, yet the decision is stored once.
    EXPECT_EQ(contactsAccess.writes, std::vector<ContactsAccess> {ContactsAccess::Granted});
    ASSERT_EQ(contacts.waiting(), 2u);
    contacts.read();
    contacts.read();
    scheduler.runDue();
    ASSERT_EQ(page->scripts.size(), 2u) << "two imports run side by side";
    page->answerValue(2);
    page->answerValue(2);
    // Each import reports its own 2; the totals of parallel imports are not added up.
    EXPECT_EQ(payload(), (Json {{"imported", 2}}));
    EXPECT_EQ(payload(), (Json {{"imported", 2}}));

    // Later imports are not asked again.
    runRead();
    EXPECT_EQ(dialogs.choices.size(), 1u);
    EXPECT_EQ(batch().size(), 2u);
}

// A page that asks for an import again and again gets two readings at a time and four more
// waiting their turn, in order; every request beyond them is dropped with a line of its own, and
// once the readings have ended the next request is served again.
TEST_F(ContactsSyncTest, AFloodOfRequestsReadsTwoAtATimeKeepsFourWaitingAndDropsTheRest)
{
    const std::string dropped = "Orvanta Kontakte: Import verworfen (2 laufen, 4 warten)";
    struct Case {
        const char* name;
        // Whether the user is asked while the requests come, rather than the answer remembered.
        bool asked;
    };
    for (const Case c : {Case {"access remembered", false}, Case {"access given while the requests came", true}}) {
        SCOPED_TRACE(c.name);
        contactsAccess.decision = c.asked ? ContactsAccess::Undecided : ContactsAccess::Granted;
        contacts.contacts = withEmails(1);
        // The fake keeps counting through both cases, so readings are measured from here.
        const int before = contacts.readings;
        log.lines.clear();

        for (int i = 0; i < 100; ++i) run();
        scheduler.runDue();
        if (c.asked) {
            EXPECT_EQ(contacts.readings, before);
            dialogs.choose(contactsAllowButton);
        }
        EXPECT_EQ(contacts.readings - before, 2) << "two readings at once";
        // Of 100 requests two are reading and four are waiting, which leaves 100 - 2 - 4 = 94
        // dropped.
        EXPECT_EQ(log.lines, std::vector<std::string>(94, dropped));

        // Each reading that ends lets the oldest waiting one in.
        for (int ended = 1; ended <= 6; ++ended) {
            contacts.read();
            scheduler.runDue();
            // After the first reading ends a third has begun, after the fourth all six have. From
            // then on nobody is left to move up, so the number still open falls from 2 to 1 and
            // then to 0.
            EXPECT_EQ(contacts.readings - before, std::min(ended + 2, 6)) << ended;
            EXPECT_EQ(contacts.waiting(), static_cast<size_t>(std::min(2, 6 - ended))) << ended;
        }
        // The limit of two holds for readings only: an import gives up its place when its reading
        // ends, not when its upload does.
        ASSERT_EQ(page->scripts.size(), 6u) << "the imports taken upload side by side";
        for (int i = 0; i < 6; ++i) page->answerValue(1);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(payload(), (Json {{"imported", 1}})) << i;
        EXPECT_EQ(log.lines.size(), 94u);

        // The next request after the flood is served.
        run();
        scheduler.runDue();
        EXPECT_EQ(contacts.waiting(), 1u);
        contacts.read();
        scheduler.runDue();
        EXPECT_EQ(batch().size(), 1u);
        page->answerValue(1);
        EXPECT_EQ(payload(), (Json {{"imported", 1}}));
        EXPECT_EQ(log.lines.size(), 94u);
    }
}

TEST_F(ContactsSyncTest, ADenialIsToldAtOnceWithoutReadingUntilTheDecisionIsRemoved)
{
    contacts.contacts = withEmails(2);
    run();
    // Button 0 declines. The page hears of it straight from the dialog's answer, with no scheduler
    // run in between.
    dialogs.choose(0);
    EXPECT_EQ(contactsAccess.decision, ContactsAccess::Denied);
    EXPECT_EQ(payload(), (Json {{"denied", true}}));

    // Remembered: denied again with no question and no reading, and not before the request
    // returned.
    run();
    // Here the decision is known at once, so the reply is queued instead of reaching the page from
    // inside its own request.
    EXPECT_TRUE(page->scripts.empty());
    scheduler.runDue();
    EXPECT_EQ(payload(), (Json {{"denied", true}}));
    EXPECT_EQ(dialogs.choices.size(), 1u);
    EXPECT_EQ(contacts.readings, 0);

    // Once the decision is removed the user is asked again.
    contactsAccess.decision = ContactsAccess::Undecided;
    run();
    ASSERT_EQ(dialogs.choices.size(), 2u);
    dialogs.choose(contactsAllowButton);
    contacts.read();
    scheduler.runDue();
    EXPECT_EQ(batch().size(), 2u);
}

TEST_F(ContactsSyncTest, NothingReachesAPageThatIsGone)
{
    contactsAccess.decision = ContactsAccess::Granted;
    contacts.contacts = withEmails(3);
    run();
    scheduler.runDue();
    // Once the test lets go of the page, this pointer shows whether the import still holds it. It
    // must not, or an open reading would keep a closed page alive.
    std::weak_ptr<FakeWebView> gone = page;
    page.reset();
    contacts.read();
    scheduler.runDue();
    EXPECT_TRUE(gone.expired());

    // Also between two batches.
    page = std::make_shared<FakeWebView>(WebViewConfig {}, journal);
    page->url = servicePage;
    contacts.contacts = withEmails(500);
    runRead();
    // The script is moved out first so that its completion outlives the page. 100 of the 500
    // contacts are still unsent at that moment, and the completion has to cope with there being no
    // page to send them to.
    auto first = std::move(page->scripts.front());
    page.reset();
    first.completion({true, 400, {}});
}

TEST_F(ContactsSyncTest, BatchesGoOnlyToTheServicesPage)
{
    contactsAccess.decision = ContactsAccess::Granted;
    // 500 contacts make two batches, 400 and 100, so the page can change its address between them.
    contacts.contacts = withEmails(500);
    // The window went elsewhere while the books were read.
    page->url = "https://elsewhere.example/kontakte";
    runRead();
    ASSERT_EQ(page->scripts.size(), 1u) << "only the end is told";
    // The reading still runs to its end, but no contact leaves for the other site; only the
    // closing call with the total of 0 is made.
    EXPECT_EQ(payload(), (Json {{"imported", 0}}));

    // Back on the service after the first batch: the second one goes.
    page->url = servicePage;
    runRead();
    ASSERT_EQ(batch().size(), 400u);
    // This host merely begins with the service's name, so comparing beginnings would let the last
    // 100 contacts go there. The whole host has to match.
    page->url = "https://w.example.evil.example/";
    page->answerValue(400);
    EXPECT_EQ(payload(), (Json {{"imported", 400}})) << "the last batch stays home";
}

// The page's message reaches the import through the window's message channel.
TEST_F(ContactsSyncTest, ThePagesSyncContactsMessageStartsAnImport)
{
    auto delegate = std::make_shared<AppDelegate>(appParts());
    // Has to come before the next line, which uses the web view that the launch creates.
    launchUntilFirstLoadStarted(*delegate);
    FakeWebView& view = *desktop.webView;
    // Neither message may raise the question: the first comes from another host, the second spells
    // the action with a capital S, and both are compared exactly.
    view.postMessage("other.example", {{"action", "syncContacts"}});
    view.postMessage("w.example", {{"action", "SyncContacts"}});
    EXPECT_TRUE(dialogs.choices.empty());
    view.postMessage("w.example", {{"action", "syncContacts"}});
    ASSERT_EQ(dialogs.choices.size(), 1u);
    dialogs.choose(0);
    ASSERT_FALSE(view.scripts.empty());
    // Takes the last script, since the launched app may have given the page others before it.
    EXPECT_EQ(view.scripts.back().script,
              "void (window.OrvantaAppleDone && window.OrvantaAppleDone({\"denied\":true}))");
}

} // namespace
} // namespace orvanta
