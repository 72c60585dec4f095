/*
 * Plays a whole bank run against fakes. A run finds the application, exports its transactions by
 * script, has the result read on a worker, sends the kept records through the page in batches and
 * finally tells the page the totals or a failure. The tests act as the outside world: answerExport
 * ends the script and the reading, and answerUploads replies to the batches. Work waits in the
 * fake scheduler until runDue or advance is called, so a run can be held at each stage. Many tests
 * repeat their cases for manual and automatic runs, which differ in what they tell the page.
 */
#include "bridges/bank_page.h"
#include "bridges/bank_sync.h"
#include "fakes/core_fixture.h"
#include "fakes/property_lists.h"

namespace orvanta {
namespace {

using namespace testing::plist;
using testing::PropertyList;

constexpr const char* retail = "com.moneymoney-app.retail";
constexpr const char* servicePage = "https://workspace.orvanta.example/rechnungen";

// Starts from a state in which a run can reach its uploads: the page shows the service and the
// application is registered and running. Each test then changes what it is about.
class BankSyncTest : public testing::CoreFixture {
protected:
    BankSyncTest()
    {
        page->url = servicePage;
        applications.registered.insert(retail);
        applications.runningIds.insert(retail);
    }

    // The bank is made without a page, which is handed to each run instead. The tests can
    // therefore drop the page or the bank separately while a run is under way.
    std::shared_ptr<BankSync> bank = BankSync::create(
        BankSyncParts {config, settings, environment, applications, scripts, propertyLists, localTime, scheduler, log});
    // Declared before the page, because members are initialised in this order and the page is
    // constructed with the journal.
    testing::Journal journal;
    std::shared_ptr<testing::FakeWebView> page = std::make_shared<testing::FakeWebView>(WebViewConfig {}, journal);

    // An export of `count` kept payments, known to the reader by its text.
    std::string exportOf(int count, std::initializer_list<PropertyList> more = {})
    {
        // The extra transactions stand ahead of the counted ones. Those have ids from 1 and
        // amounts from -1.0 downward, so that each is outgoing. Both sizes go into the text, as in
        // "export of 1234+2"; a second export with the same two sizes replaces the first under
        // that key.
        PropertyList::Array transactions(more);
        for (int i = 0; i < count; ++i) transactions.push_back(payment(i + 1, -1.0 - i));
        const std::string text = "export of " + std::to_string(count) + "+" + std::to_string(more.size());
        propertyLists.documents[text] = {PropertyList::Dictionary {{"transactions", {std::move(transactions)}}}};
        return text;
    }

    // The scripts the page was asked to run, split into the uploads (with their batch sizes)
    // and the payloads it was told.
    std::vector<size_t> uploads() const
    {
        // Sees just the uploads still in the page's list, since answerUploads takes out those it
        // has answered. The body travels as JSON text inside the arguments, hence the second
        // parse.
        std::vector<size_t> sizes;
        for (const auto& s : page->scripts) {
            if (s.script == BankPage::uploadScript())
                sizes.push_back(nlohmann::json::parse(s.arguments["body"].get<std::string>())["transactions"].size());
        }
        return sizes;
    }
    std::vector<std::string> payloads() const
    {
        // The prefix ends with the second opening bracket, so taking 2 characters off the end
        // removes the matching "))" and leaves the bare JSON.
        std::vector<std::string> told;
        const std::string prefix = "void (window.OrvantaBankDone && window.OrvantaBankDone(";
        for (const auto& s : page->scripts) {
            if (s.script.starts_with(prefix))
                told.push_back(s.script.substr(prefix.size(), s.script.size() - prefix.size() - 2));
        }
        return told;
    }
    // The banking application answers with `text`, and the worker that reads it hands the
    // records back.
    void answerExport(const std::string& text)
    {
        // This alone leaves the reading queued; runDue then does it and lets the run go on to its
        // first batch or its end. Tests about the time in between call scripts.answer themselves.
        scripts.answer(text);
        scheduler.runDue();
    }
    // Answers every upload waiting in the page with `answer`, one after another, as the page does.
    void answerUploads(const ScriptResult& answer)
    {
        // A completion may put the next batch into the scheduler, so each turn runs what is due
        // before looking for another upload. The loop ends once none is waiting.
        for (;;) {
            scheduler.runDue();
            const auto waiting = std::find_if(page->scripts.begin(), page->scripts.end(),
                                              [](const auto& s) { return s.script == BankPage::uploadScript(); });
            if (waiting == page->scripts.end()) return;
            // Moved out and erased before its completion runs, because that may add a script to
            // the same list and leave the iterator invalid.
            auto pending = std::move(*waiting);
            page->scripts.erase(waiting);
            answered.push_back(pending.arguments);
            pending.completion(answer);
        }
    }
    // The arguments of the uploads answered by answerUploads, in order. They gather over all the
    // runs of a test.
    std::vector<nlohmann::json> answered;
};

TEST_F(BankSyncTest, TheApplicationIsLookedForInItsOrder)
{
    const std::string home = "/home/test/Applications/MoneyMoney.app";
    // Besides the result, `asked` pins each lookup in turn, which shows that the search stops at
    // its first hit.
    struct Case {
        const char* name;
        std::set<std::string, std::less<>> registered;
        std::map<std::filesystem::path, std::string> bundles;
        std::optional<std::string> expected;
        std::vector<std::string> asked;
    };
    const std::vector<std::string> allIds = {"registered com.moneymoney-app.retail",
                                             "registered com.moneymoney-app.mas", "registered com.moneymoney-app.beta"};
    // Takes the first list by value, so that allIds stays as it is for the other cases.
    const auto then = [](std::vector<std::string> a, std::initializer_list<std::string> b) {
        a.insert(a.end(), b);
        return a;
    };
    // Registered ids come before the bundle paths, and those are tried just when no id is
    // registered. A bundle found at a path supplies its own id, even an unfamiliar one such as
    // com.a. The id with a quote in it would break out of the script's string, so that bundle is
    // passed over and the search goes on to com.c.
    const Case cases[] = {
        {"the first registered id",
         {"com.moneymoney-app.retail", "com.moneymoney-app.beta"},
         {},
         retail,
         {"registered com.moneymoney-app.retail"}},
        {"a later registered id before any bundle",
         {"com.moneymoney-app.beta"},
         {{"/Applications/MoneyMoney.app", "com.other"}},
         "com.moneymoney-app.beta",
         allIds},
        {"the system's bundle",
         {},
         {{"/Applications/MoneyMoney.app", "com.a"}, {home, "com.b"}},
         "com.a",
         then(allIds, {"bundle /Applications/MoneyMoney.app"})},
        {"the one in the home folder",
         {},
         {{home, "com.moneymoney-app.mas"}},
         "com.moneymoney-app.mas",
         then(allIds, {"bundle /Applications/MoneyMoney.app", "bundle " + home})},
        {"Setapp's",
         {},
         {{"/Applications/Setapp/MoneyMoney.app", "com.moneymoney-app.setapp"}},
         "com.moneymoney-app.setapp",
         then(allIds,
              {"bundle /Applications/MoneyMoney.app", "bundle " + home, "bundle /Applications/Setapp/MoneyMoney.app"})},
        {"a bundle whose id is more than a name is skipped",
         {},
         {{home, "com.x\" to do shell script \"rm -rf ~"}, {"/Applications/Setapp/MoneyMoney.app", "com.c"}},
         "com.c",
         then(allIds,
              {"bundle /Applications/MoneyMoney.app", "bundle " + home, "bundle /Applications/Setapp/MoneyMoney.app"})},
        {"nowhere",
         {},
         {},
         std::nullopt,
         then(allIds,
              {"bundle /Applications/MoneyMoney.app", "bundle " + home, "bundle /Applications/Setapp/MoneyMoney.app"})},
    };
    for (const auto& c : cases) {
        applications.registered = c.registered;
        applications.bundles = c.bundles;
        // The fake keeps its list from case to case, so it is emptied to hold the lookups of one
        // search.
        applications.asked.clear();
        EXPECT_EQ(bank->bundleId(), c.expected) << c.name;
        EXPECT_EQ(applications.asked, c.asked) << c.name;
    }
}

TEST_F(BankSyncTest, ARunExportsTheLastSixtyDaysOnceTheApplicationIsFound)
{
    // The start of the export is a local calendar day, so the zone's offset has a part in it.
    // Counting sixty days back to 2025-12-02 begins at 2026-01-31: 31 days lead to 2025-12-31 and
    // 29 more to 2025-12-02.
    localTime.offset = std::chrono::hours(1);
    bank->run(page, true);
    ASSERT_EQ(scripts.runs.size(), 1u);
    EXPECT_EQ(scripts.runs[0]->script,
              "tell application id \"com.moneymoney-app.retail\" to export transactions from "
              "date \"2025-12-02\" as \"plist\"");
    EXPECT_TRUE(bank->running()) << "from before the script starts";
    EXPECT_EQ(std::count(applications.asked.begin(), applications.asked.end(), "running com.moneymoney-app.retail"), 0)
        << "a manual run may start the application";
}

TEST_F(BankSyncTest, WithoutTheApplicationOnlyAManualRunTellsThePage)
{
    applications.registered.clear();
    // The automatic run goes first and must leave the page's list empty, so the payload checked
    // below can come from the manual run alone.
    bank->run(page, false);
    scheduler.runDue();
    EXPECT_TRUE(page->scripts.empty());
    bank->run(page, true);
    EXPECT_EQ(payloads(), std::vector<std::string> {R"({"error":"not_installed"})"});
    EXPECT_TRUE(scripts.runs.empty());
    // A run that ends before its script must still clear the running state, or each later run
    // would be dropped.
    EXPECT_FALSE(bank->running());
}

TEST_F(BankSyncTest, AnAutomaticRunNeedsTheApplicationRunning)
{
    applications.runningIds.clear();
    bank->run(page, false);
    EXPECT_TRUE(scripts.runs.empty()) << "never started by an automatic run";
    EXPECT_FALSE(bank->running());
    applications.runningIds.insert(retail);
    // The refused run must not have left the bank busy, or this one would be dropped as well.
    bank->run(page, false);
    EXPECT_EQ(scripts.runs.size(), 1u);
}

TEST_F(BankSyncTest, RecordsGoUpInBatchesOfFiveHundredAndThePageHearsTheSums)
{
    bank->run(page, true);
    // The two extra transactions, one incoming and one not booked, are filtered out before the
    // batches are cut. That leaves 1234 records, sent as 500, 500 and 234.
    answerExport(exportOf(1234, {payment(9000, 50), payment(9001, -1, {{"booked", boolean(false)}})}));
    ASSERT_EQ(uploads(), std::vector<size_t> {500}) << "one batch at a time";
    answerUploads({true, {100, 7}, {}});
    // Asserted, because answered[1] is read below.
    ASSERT_EQ(answered.size(), 3u);
    std::vector<size_t> sizes;
    for (const auto& arguments : answered)
        sizes.push_back(nlohmann::json::parse(arguments["body"].get<std::string>())["transactions"].size());
    EXPECT_EQ(sizes, (std::vector<size_t> {500, 500, 234}));
    // Records 1 to 500 went with the first batch; a slip by one at the border would repeat or lose
    // a payment.
    EXPECT_EQ(nlohmann::json::parse(answered[1]["body"].get<std::string>())["transactions"][0]["id"], "501")
        << "the second batch starts where the first ended";
    // The totals are sums of the page's answers and not of the records sent: three times {100, 7}
    // gives 300 received and 21 matched.
    EXPECT_EQ(payloads(), std::vector<std::string> {R"({"auto":false,"matched":21,"received":300})"});
    EXPECT_FALSE(bank->running());
    EXPECT_EQ(settings.values["BankSync"], true);
}

TEST_F(BankSyncTest, OddPageAnswersCountWhatTheyCan)
{
    struct Case {
        const char* name;
        std::vector<ScriptResult> answers; // one per batch of three
        const char* expected;
    };
    // Each answer is turned into whole numbers before it is added: 17.5 and 0.5 count as 17 and 0,
    // so the first case ends at 17 + 1 + 1 = 19 received and 0 + 1 + 1 = 2 matched. In the third,
    // an array in place of a number and an empty answer add 0 where the number is absent. A failed
    // call adds nothing and the next batch still goes out.
    const Case cases[] = {
        {"fractions",
         {{true, {17.5, 0.5}, {}}, {true, {1, 1}, {}}, {true, {1, 1}, {}}},
         R"({"auto":false,"matched":2,"received":19})"},
        {"texts",
         {{true, {"17", "x"}, {}}, {true, {1, 1}, {}}, {true, {1, 1}, {}}},
         R"({"auto":false,"matched":2,"received":2})"},
        {"arrays",
         {{true, {nlohmann::json::array({5}), 1}, {}}, {true, nlohmann::json::array(), {}}, {true, {1, 1}, {}}},
         R"({"auto":false,"matched":2,"received":1})"},
        {"failed calls go on",
         {{false, nullptr, "TypeError"}, {true, {2, 2}, {}}, {false, nullptr, "gone"}},
         R"({"auto":false,"matched":2,"received":2})"},
    };
    for (const auto& c : cases) {
        page->scripts.clear();
        bank->run(page, true);
        // 1001 records are the fewest that need three batches: 500, 500 and 1.
        answerExport(exportOf(1001));
        for (const auto& answer : c.answers) {
            scheduler.runDue();
            ASSERT_FALSE(page->scripts.empty()) << c.name;
            page->answer(answer);
        }
        EXPECT_EQ(payloads(), std::vector<std::string> {c.expected}) << c.name;
        EXPECT_FALSE(bank->running()) << c.name;
    }
}

TEST_F(BankSyncTest, ARunWhileOneRunsIsDroppedWithoutAWord)
{
    bank->run(page, true);
    bank->run(page, true);
    EXPECT_EQ(scripts.runs.size(), 1u) << "during the export";
    // 600 records make two batches, so the run is still uploading when the next two calls come.
    answerExport(exportOf(600));
    bank->run(page, true);
    bank->run(page, false);
    EXPECT_EQ(scripts.runs.size(), 1u) << "during the upload";
    answerUploads({true, {1, 0}, {}});
    // Dropped calls are neither queued for later nor answered with an error.
    EXPECT_EQ(payloads().size(), 1u) << "one run, one payload";
    bank->run(page, true);
    EXPECT_EQ(scripts.runs.size(), 2u) << "once the run has ended";
}

TEST_F(BankSyncTest, OnlyAManualRunThatUploadedSwitchesTheAutomaticRunsOn)
{
    struct Case {
        const char* name;
        bool manual;
        int records;
        bool switchedOn;
    };
    const Case cases[] = {
        {"manual, nothing to upload", true, 0, false},
        {"automatic, with records", false, 3, false},
        {"manual, with records", true, 3, true},
    };
    for (const auto& c : cases) {
        // The settings outlive a case, so a value stored by one would hide what the next does.
        settings.values.erase("BankSync");
        page->scripts.clear();
        bank->run(page, c.manual);
        // The incoming payment is filtered out, so the first case has an export that is not empty
        // and yet nothing to upload.
        answerExport(exportOf(c.records, {payment(77, 5)}));
        // The page reports 0 received and 0 matched on purpose: what switches the automatic runs
        // on is that records were sent, not what the page made of them.
        answerUploads({true, {0, 0}, {}});
        EXPECT_EQ(settings.values.contains("BankSync"), c.switchedOn) << c.name;
        EXPECT_EQ(payloads(),
                  std::vector<std::string> {c.manual ? R"({"auto":false,"matched":0,"received":0})"
                                                     : R"({"auto":true,"matched":0,"received":0})"})
            << c.name << ": nothing kept is told to the page in either kind of run";
    }
}

TEST_F(BankSyncTest, AFailedScriptIsLoggedAndToldToTheUserOnly)
{
    struct Case {
        const char* name;
        ScriptOutcome::Error error;
        const char* payload;
        const char* line;
    };
    // The message reaches the log lower-cased, with its percent signs untouched. A missing number
    // is logged as 0 and a missing message as nothing, which leaves the space at the end of the
    // line.
    const Case cases[] = {
        {"not allowed",
         {-1743, "Not authorized to send Apple events to MoneyMoney."},
         R"({"error":"denied"})",
         "Orvanta Kontoabgleich: AppleScript-Fehler -1743 not authorized to send apple events to moneymoney."},
        {"locked",
         {-2700, "MoneyMoney ist gesperrt"},
         R"({"error":"locked"})",
         "Orvanta Kontoabgleich: AppleScript-Fehler -2700 moneymoney ist gesperrt"},
        {"another error",
         {-1728, "Can’t get 100 %d of %@"},
         R"({"error":"failed"})",
         "Orvanta Kontoabgleich: AppleScript-Fehler -1728 can’t get 100 %d of %@"},
        {"no number, no message",
         {std::nullopt, std::nullopt},
         R"({"error":"failed"})",
         "Orvanta Kontoabgleich: AppleScript-Fehler 0 "},
    };
    for (const bool manual : {true, false}) {
        for (const auto& c : cases) {
            page->scripts.clear();
            log.lines.clear();
            bank->run(page, manual);
            scripts.end(c.error);
            scheduler.runDue();
            // The log gets its line in both kinds of run, while the page hears of the failure in a
            // manual run alone.
            EXPECT_EQ(log.lines, std::vector<std::string> {c.line}) << c.name;
            EXPECT_EQ(payloads(), manual ? std::vector<std::string> {c.payload} : std::vector<std::string> {})
                << c.name << (manual ? " (manual)" : " (automatic)");
            EXPECT_FALSE(bank->running()) << c.name;
        }
    }
}

TEST_F(BankSyncTest, AFailedExportIsToldToTheUserOnlyAndNotLogged)
{
    struct Case {
        const char* name;
        std::function<void()> fail;
    };
    // The cases fail at successive stages: the script cannot start, it breaks off, it yields
    // nothing, its text cannot be read, or it reads well but has no list of transactions. The last
    // differs from an empty list, which ends a run normally with totals of 0.
    const Case cases[] = {
        {"no command to run the script", [&] { scripts.end(ScriptOutcome::Unavailable {"no osascript"}); }},
        {"the command died", [&] { scripts.end(ScriptOutcome::Broken {"signal"}); }},
        {"no result", [&] { answerExport(""); }},
        {"not a property list", [&] { answerExport("<html>"); }},
        {"no transactions in it",
         [&] {
             propertyLists.documents["accounts"] = dict({{"accounts", array()}});
             answerExport("accounts");
         }},
    };
    for (const bool manual : {true, false}) {
        for (const auto& c : cases) {
            page->scripts.clear();
            bank->run(page, manual);
            c.fail();
            // The first two cases end the script without running the scheduler, so whatever they
            // left waiting is run here.
            scheduler.runDue();
            EXPECT_EQ(payloads(),
                      manual ? std::vector<std::string> {R"({"error":"failed"})"} : std::vector<std::string> {})
                << c.name;
            EXPECT_FALSE(bank->running()) << c.name;
        }
    }
    // Checked once after both loops, so it covers all ten runs.
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(BankSyncTest, AnExportWithNoAnswerInTwoMinutesFailsAndIsLoggedLikeTheApplicationsOwnErrors)
{
    for (const bool manual : {true, false}) {
        page->scripts.clear();
        log.lines.clear();
        bank->run(page, manual);
        // Stopping 1 ms short and then adding that millisecond pins the limit exactly: the run is
        // still open before it and over right after it.
        scheduler.advance(BankSync::exportTimeout - std::chrono::milliseconds(1));
        ASSERT_TRUE(bank->running());
        scheduler.advance(std::chrono::milliseconds(1));
        EXPECT_TRUE(scripts.runs.back()->cancelled) << "the command is ended";
        // -1712 is the system's own number for an Apple event that timed out. The bank's time
        // limit is logged in the same form, and with no word about a lock in the message it is
        // told as failed.
        EXPECT_EQ(log.lines,
                  std::vector<std::string> {"Orvanta Kontoabgleich: AppleScript-Fehler -1712 appleevent timed out."});
        EXPECT_EQ(payloads(),
                  manual ? std::vector<std::string> {R"({"error":"failed"})"} : std::vector<std::string> {});
        EXPECT_FALSE(bank->running());
    }
}

TEST_F(BankSyncTest, AnExportThatAnswersLateAfterTheTimeLimitIsIgnored)
{
    bank->run(page, true);
    scheduler.advance(BankSync::exportTimeout);
    const auto exported = exportOf(3);
    scripts.runs.back()->cancelled = false; // as if the answer was already on its way
    // The run is over and the page has its payload, so this answer must bring neither an upload
    // nor a second payload.
    answerExport(exported);
    EXPECT_EQ(payloads(), std::vector<std::string> {R"({"error":"failed"})"});
    EXPECT_TRUE(uploads().empty());
}

TEST_F(BankSyncTest, ABatchThatCannotBeWrittenFailsEitherKindOfRun)
{
    for (const bool manual : {true, false}) {
        page->scripts.clear();
        bank->run(page, manual);
        // \xC3 opens a two-byte UTF-8 character that is never completed, and nlohmann's dump
        // throws on such text by default. The batch therefore has no body to send. Unlike a failed
        // export, this is told to the page in an automatic run too.
        answerExport(exportOf(2, {payment(5, -5, {{"purpose", text("Miete \xC3")}})}));
        EXPECT_EQ(payloads(), std::vector<std::string> {R"({"error":"failed"})"});
        EXPECT_TRUE(uploads().empty());
        EXPECT_FALSE(bank->running());
    }

    // A later batch that cannot be written ends the run without the totals so far.
    page->scripts.clear();
    bank->run(page, true);
    PropertyList::Array many;
    // 501 good payments and a faulty one put the fault into the second batch: the first holds ids
    // 0 to 499, the second id 500 and the faulty 999.
    for (int i = 0; i < 501; ++i) many.push_back(payment(i, -1));
    many.push_back(payment(999, -1, {{"name", text("\xFF")}}));
    propertyLists.documents["late fault"] = {std::move(many)};
    answerExport("late fault");
    answerUploads({true, {500, 500}, {}});
    EXPECT_EQ(answered.size(), 1u);
    // The first batch was answered with 500 and 500, yet the page is told just the error, and the
    // setting stays absent although records went up.
    EXPECT_EQ(payloads(), std::vector<std::string> {R"({"error":"failed"})"});
    EXPECT_FALSE(settings.values.contains("BankSync"));
}

TEST_F(BankSyncTest, PaymentsGoOnlyToTheServicesPage)
{
    bank->run(page, true);
    // The address changes after the run has begun, so a check made at its start alone would not
    // notice.
    page->url = "https://elsewhere.example/api";
    answerExport(exportOf(700));
    EXPECT_TRUE(uploads().empty()) << "not sent to another host";
    // Both batches of the 700 records are passed over, and the run still ends with totals of 0 and
    // not with an error.
    EXPECT_EQ(payloads(), std::vector<std::string> {R"({"auto":false,"matched":0,"received":0})"});

    // The window leaves the service while the first of three batches is out, and comes back
    // before the third.
    page->scripts.clear();
    page->url = servicePage;
    bank->run(page, true);
    answerExport(exportOf(1200));
    ASSERT_EQ(uploads(), std::vector<size_t> {500});
    // Taken by hand and not through answerUploads, so that the address can change before the
    // completion runs.
    auto first = std::move(page->scripts.front());
    page->scripts.clear();
    page->url = "https://elsewhere.example/api";
    first.completion({true, {500, 400}, {}});
    EXPECT_TRUE(uploads().empty()) << "the second batch is not sent elsewhere";
    // The third batch is still waiting in the scheduler at this point, so the address can be put
    // back before it is looked at.
    page->url = servicePage;
    answerUploads({true, {200, 100}, {}});
    EXPECT_EQ(answered.size(), 1u) << "the third batch finds the service again";
    // 1200 records make batches of 500, 500 and 200. The passed-over second adds nothing, which
    // leaves 500 + 200 = 700 received and 400 + 100 = 500 matched.
    EXPECT_EQ(payloads(), std::vector<std::string> {R"({"auto":false,"matched":500,"received":700})"});
}

TEST_F(BankSyncTest, ARunWhosePageIsGoneEndsQuietly)
{
    bank->run(page, true);
    answerExport(exportOf(600));
    // The window goes while the first batch is out; the engine then fails the call.
    auto pending = std::move(page->scripts.front());
    // The upload was moved out first, because its completion is still needed once the page and its
    // list are gone.
    page.reset();
    pending.completion({false, nullptr, "the web view is gone"});
    scheduler.runDue();
    EXPECT_FALSE(bank->running());
    EXPECT_FALSE(settings.values.contains("BankSync"));
}

// The export is read on a worker; what goes while it reads is told nothing, and nothing of the
// run is left behind.
TEST_F(BankSyncTest, WhatGoesWhileTheExportIsReadHearsNothingOfIt)
{
    // The window: the run ends quietly, as the records come back.
    bank->run(page, true);
    // Without runDue the reading stays queued, so the page goes before the records are back.
    scripts.answer(exportOf(700));
    page.reset();
    scheduler.runDue();
    EXPECT_FALSE(bank->running());
    EXPECT_FALSE(settings.values.contains("BankSync"));

    // The bank: the page hears nothing of the run.
    page = std::make_shared<testing::FakeWebView>(WebViewConfig {}, journal);
    // Set again because this is a new page; away from the service, the uploads would be missing
    // for another reason.
    page->url = servicePage;
    bank->run(page, true);
    scripts.answer(exportOf(700));
    std::weak_ptr<BankSync> weak = bank;
    bank.reset();
    scheduler.runDue();
    // Checked after the queued reading has run: it may hold the bank for a while, but not beyond
    // its end.
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(page->scripts.empty());
}

TEST_F(BankSyncTest, TheBankIsNotHeldByItsRuns)
{
    bank->run(page, true);
    std::weak_ptr<BankSync> weak = bank;
    bank.reset();
    // Expired while the export is still open, so neither the waiting script nor the time limit
    // holds a strong reference to the bank.
    EXPECT_TRUE(weak.expired());
    // The answer and then the time limit both arrive for a bank that is gone, and neither may
    // reach the page.
    answerExport(exportOf(1));
    scheduler.advance(BankSync::exportTimeout);
    EXPECT_TRUE(page->scripts.empty());
}

} // namespace
} // namespace orvanta
