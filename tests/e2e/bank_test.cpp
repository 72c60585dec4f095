// Bank reconciliation from end to end: the page's "Kontoabgleich" button, the banking stand-in
// answering the export script through an osascript-compatible command, the batches that reach
// the stand-in's endpoint with the page's token, and what the page's hook is told.
#include "banking_stand_in.h"
#include "running_app_fixture.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <ctime>
#include <fstream>

namespace e2e {
namespace {

// The local date 60 days ago, as the export's script names it.
std::string sixtyDaysAgo()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    local.tm_mday -= 60;
    local.tm_hour = 12; // away from any change of summer time
    local.tm_isdst = -1;
    std::mktime(&local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

std::string exportScript(const std::string& id)
{
    return "tell application id \"" + id + "\" to export transactions from date \"" + sixtyDaysAgo() +
        "\" as \"plist\"";
}

class BankTest : public RunningAppTest {
protected:
    StartOptions options(nlohmann::json settings = nlohmann::json::object(),
                         std::map<std::string, std::string> more = {})
    {
        auto environment = banking.environment();
        environment.insert(more.begin(), more.end());
        return {.settings = std::move(settings), .environment = environment};
    }

    // Starts the application and signs its window in on the stand-in.
    void startSignedIn(const StartOptions& start)
    {
        ASSERT_TRUE(app.start(start)) << app.output();
        ASSERT_TRUE(app.open("/test/sign-in"));
        ASSERT_TRUE(waitUntil([&] {
            for (const auto& request : standIn.records()) {
                if (request.value("target", "") == "/vorzimmer" && request.value("signedIn", false)) return true;
            }
            return false;
        })) << "the window did not sign in";
    }

    // Presses "Kontoabgleich" on the invoices page and returns what the page's hook was told.
    std::optional<nlohmann::json> reconcile()
    {
        const size_t first = standIn.recordCount();
        if (!app.open("/rechnungen?click=kontoabgleich", "Rechnungen")) return std::nullopt;
        const auto done = standIn.waitForNote("bankDone", std::nullopt, first, 30s);
        if (!done) return std::nullopt;
        return nlohmann::json::parse(done->value("detail", ""), nullptr, false);
    }

    // What reached the bank endpoint: one note per POST.
    std::vector<nlohmann::json> uploads() const
    {
        std::vector<nlohmann::json> out;
        for (const auto& note : standIn.notes("bank")) out.push_back(nlohmann::json::parse(note.value("detail", "{}")));
        return out;
    }

    void chooseAnswer(const std::string& mode)
    {
        httplib::Client client("127.0.0.1", standIn.port());
        const auto answer = client.Post("/__bank?mode=" + mode);
        ASSERT_TRUE(answer && answer->status == 204) << mode;
    }

    nlohmann::json storedSettings() const
    {
        return nlohmann::json::parse(std::ifstream(profile.settingsFile()), nullptr, false);
    }

    BankingStandIn banking {profile.root()};
};

TEST_F(BankTest, TheButtonUploadsEveryPaymentInBatchesWithThePagesTokenAndSwitchesTheAutomaticRunsOn)
{
    banking.configure({{"count", 1234}});
    startSignedIn(options());
    const auto payload = reconcile();
    ASSERT_TRUE(payload) << app.output();
    EXPECT_EQ(*payload, (nlohmann::json {{"received", 1234}, {"matched", 250 + 250 + 117}, {"auto", false}}));

    const auto calls = banking.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["arguments"], (nlohmann::json {"-e", exportScript(BankingStandIn::bundleId)}))
        << "found in the home folder's Applications";

    const auto batches = uploads();
    ASSERT_EQ(batches.size(), 3u);
    std::vector<int> sizes;
    for (const auto& batch : batches) {
        sizes.push_back(batch["count"]);
        EXPECT_TRUE(batch["signedIn"]);
        EXPECT_TRUE(batch["csrf"]) << "the page's token in x-csrf-token";
        EXPECT_TRUE(batch["valid"]);
    }
    EXPECT_EQ(sizes, (std::vector<int> {500, 500, 234}));
    const auto& first = batches[0]["first"];
    EXPECT_EQ(first["id"], "4711");
    EXPECT_EQ(first["booked"], true);
    EXPECT_EQ(first["currency"], "EUR");
    EXPECT_LT(first["amount"].get<double>(), 0);
    EXPECT_EQ(first.size(), 8u);
    EXPECT_EQ(batches[2]["last"]["id"], std::to_string(4711 + 1233)) << "the left-out ones are not uploaded";
    EXPECT_EQ(storedSettings()["BankSync"], true);
}

TEST_F(BankTest, FailuresAreToldToThePageAndScriptErrorsLogged)
{
    // Registered with the desktop, this id is found before any bundle.
    const fs::path applications = profile.root() / "data" / "applications";
    fs::create_directories(applications);
    std::ofstream(applications / "com.moneymoney-app.mas.desktop")
        << "[Desktop Entry]\nType=Application\nName=MoneyMoney\nExec=/bin/true\nNoDisplay=true\n";
    startSignedIn(options());

    struct Case {
        nlohmann::json config;
        nlohmann::json payload;
        const char* line;
    };
    const Case cases[] = {
        {{{"mode", "locked"}},
         {{"error", "locked"}},
         "Orvanta Kontoabgleich: AppleScript-Fehler -2700 moneymoney got an error: moneymoney ist gesperrt."},
        {{{"mode", "denied"}},
         {{"error", "denied"}},
         "Orvanta Kontoabgleich: AppleScript-Fehler -1743 not authorized to send apple events to moneymoney."},
        {{{"mode", "error"}, {"message", "Zu 100 % %@ KAPUTT"}, {"number", -1}},
         {{"error", "failed"}},
         "Orvanta Kontoabgleich: AppleScript-Fehler -1 zu 100 % %@ kaputt"},
        {{{"mode", "garbage"}}, {{"error", "failed"}}, nullptr},
    };
    for (const auto& c : cases) {
        banking.configure(c.config);
        const auto payload = reconcile();
        ASSERT_TRUE(payload) << c.config.dump() << app.output();
        EXPECT_EQ(*payload, c.payload) << c.config.dump();
        if (c.line != nullptr) {
            EXPECT_TRUE(waitUntil([&] { return app.output().find(c.line) != std::string::npos; })) << c.line;
        }
    }
    for (const auto& call : banking.calls()) EXPECT_EQ(call["arguments"][1], exportScript("com.moneymoney-app.mas"));
    EXPECT_TRUE(uploads().empty());
    EXPECT_FALSE(storedSettings().contains("BankSync")) << "not switched on by failures";

    // The service's odd answers count what they can, and a run with nothing kept says so.
    banking.configure({{"count", 3}});
    chooseAnswer("half");
    EXPECT_EQ(reconcile(), (nlohmann::json {{"received", 17}, {"matched", 2}, {"auto", false}}));
    chooseAnswer("not-json");
    EXPECT_EQ(reconcile(), (nlohmann::json {{"received", 0}, {"matched", 0}, {"auto", false}}));
    EXPECT_EQ(storedSettings()["BankSync"], true) << "switched on: it uploaded, whatever the service answered";
}

TEST_F(BankTest, AnAutomaticRunWorksOnlyWhileTheBankingApplicationRuns)
{
    banking.configure({{"count", 2}});
    // The first automatic run comes five seconds after launch, when the start page has loaded.
    const auto start = options({{"BankSync", true}}, {{"ORVANTA_BANK_FIRST_RUN_MS", "5000"}});
    startSignedIn(start);
    // Nothing is started, nothing is asked and nothing is sent while it is not on the bus.
    EXPECT_TRUE(nothingWithin(7s, [&] { return !banking.calls().empty() || !uploads().empty(); }));

    Process running = banking.run(profile.root() / "banking-running.log");
    app.terminate();
    ASSERT_TRUE(app.start(start)) << app.output();
    ASSERT_TRUE(waitUntil([&] { return uploads().size() == 1; })) << app.output();
    EXPECT_EQ(uploads()[0]["count"], 2);
    EXPECT_TRUE(uploads()[0]["csrf"]);
    EXPECT_EQ(banking.calls().size(), 1u);
}

} // namespace
} // namespace e2e
