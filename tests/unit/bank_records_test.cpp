#include "bridges/bank_dates.h"
#include "bridges/bank_errors.h"
#include "bridges/bank_page.h"
#include "bridges/bank_payloads.h"
#include "bridges/bank_records.h"
#include "bridges/bank_script.h"
#include "bridges/bank_upload_body.h"
#include "fakes/fake_bank.h"
#include "fakes/property_lists.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvanta {
namespace {

using namespace testing::plist;
using namespace std::chrono;
using testing::PropertyList;

// What the core sees of a plain property list: a document read from it.
Bank::Kept recordOf(const PropertyList& transaction, const LocalTime& zone)
{
    const testing::PlainPropertyDocument document(transaction);
    return Bank::recordOf(document.root(), zone);
}

// A record in words, or why there is none, so that a table reads as what is uploaded.
std::string describe(const Bank::Kept& kept)
{
    if (const auto* dropped = std::get_if<Bank::Dropped>(&kept)) {
        switch (*dropped) {
        case Bank::Dropped::NoAmount: return "dropped: no amount";
        case Bank::Dropped::NotOutgoing: return "dropped: not outgoing";
        case Bank::Dropped::NotBooked: return "dropped: not booked";
        case Bank::Dropped::NoDate: return "dropped: no date";
        }
    }
    return Bank::recordJson(std::get<Bank::Record>(kept)).dump();
}

std::string recordText(const char* id, const char* date, const char* amount, const char* currency = "EUR",
                       const char* name = "Stadtwerke", const char* account = "DE02120300000000202051",
                       const char* purpose = "Abschlag Januar")
{
    return std::string("{\"accountNumber\":\"") + account + "\",\"amount\":" + amount +
        ",\"booked\":true,\"bookingDate\":\"" + date + "\",\"currency\":\"" + currency + "\",\"id\":\"" + id +
        "\",\"name\":\"" + name + "\",\"purpose\":\"" + purpose + "\"}";
}

TEST(BankRecordsTest, WhichTransactionsAreUploadedAndHow)
{
    testing::FakeLocalTime utc;
    struct Case {
        const char* name;
        PropertyList transaction;
        std::string expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"an outgoing payment", payment(1, -12.5), recordText("1", "2026-01-05", "-12.5")},
        {"amount 0", payment(1, 0), "dropped: not outgoing"},
        {"a positive amount", payment(1, 80), "dropped: not outgoing"},
        {"an amount that is not a number", payment(1, nan), "dropped: no amount"},
        {"an amount of minus infinity", payment(1, -inf), "dropped: no amount"},
        {"an amount of infinity", payment(1, inf), "dropped: no amount"},
        {"a positive integer amount above the signed range", payment(1, -1, {{"amount", unsignedInteger(1ULL << 63)}}),
         "dropped: not outgoing"},
        {"the largest positive integer amount", payment(1, -1, {{"amount", unsignedInteger(~0ULL)}}),
         "dropped: not outgoing"},
        {"the most negative integer amount",
         payment(1, -1, {{"amount", integer(std::numeric_limits<std::int64_t>::min())}}),
         recordText("1", "2026-01-05", "-9.223372036854776e+18")},
        {"no amount", payment(1, -1, {{"amount", absent()}}), "dropped: no amount"},
        {"an amount as text", payment(1, -1, {{"amount", text("-5")}}), "dropped: no amount"},
        {"an integer amount", payment(1, -1, {{"amount", integer(-5)}}), recordText("1", "2026-01-05", "-5.0")},
        {"booked false", payment(1, -1, {{"booked", boolean(false)}}), "dropped: not booked"},
        {"booked absent counts as booked", payment(1, -1, {{"booked", absent()}}),
         recordText("1", "2026-01-05", "-1.0")},
        {"booked as text counts as booked", payment(1, -1, {{"booked", text("false")}}),
         recordText("1", "2026-01-05", "-1.0")},
        {"booked as the number 0 counts as booked", payment(1, -1, {{"booked", integer(0)}}),
         recordText("1", "2026-01-05", "-1.0")},
        {"the booking date before the value date", payment(1, -1, {{"bookingDate", date(2026, 1, 2)}}),
         recordText("1", "2026-01-02", "-1.0")},
        {"the value date only", payment(1, -1, {{"bookingDate", absent()}}), recordText("1", "2026-01-06", "-1.0")},
        {"a booking date as text gives way to the value date", payment(1, -1, {{"bookingDate", text("2026-01-02")}}),
         recordText("1", "2026-01-06", "-1.0")},
        {"neither date", payment(1, -1, {{"bookingDate", absent()}, {"valueDate", absent()}}), "dropped: no date"},
        {"the id as a number", payment(4711, -1), recordText("4711", "2026-01-05", "-1.0")},
        {"the id as text", payment(1, -1, {{"id", text("TX-0815")}}), recordText("TX-0815", "2026-01-05", "-1.0")},
        {"no id", payment(1, -1, {{"id", absent()}}), recordText("", "2026-01-05", "-1.0")},
        {"a negative id", payment(-3, -1), recordText("-3", "2026-01-05", "-1.0")},
        {"an id above the signed range", payment(1, -1, {{"id", unsignedInteger(~0ULL)}}),
         recordText("18446744073709551615", "2026-01-05", "-1.0")},
        {"a fractional id", payment(1, -1, {{"id", real(12.5)}}), recordText("12.5", "2026-01-05", "-1.0")},
        {"no currency", payment(1, -1, {{"currency", absent()}}), recordText("1", "2026-01-05", "-1.0", "EUR")},
        {"an empty currency stays empty", payment(1, -1, {{"currency", text("")}}),
         recordText("1", "2026-01-05", "-1.0", "")},
        {"a currency as a number", payment(1, -1, {{"currency", integer(978)}}),
         recordText("1", "2026-01-05", "-1.0", "EUR")},
        {"another currency", payment(1, -1, {{"currency", text("CHF")}}), recordText("1", "2026-01-05", "-1.0", "CHF")},
        {"texts that are not texts are empty",
         payment(1, -1, {{"name", integer(5)}, {"accountNumber", absent()}, {"purpose", array()}}),
         recordText("1", "2026-01-05", "-1.0", "EUR", "", "", "")},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(recordOf(c.transaction, utc)), c.expected) << c.name;
}

TEST(BankRecordsTest, DatesAreTheLocalCalendarsDays)
{
    testing::FakeLocalTime zone;
    struct Case {
        const char* name;
        seconds offset;
        PropertyList when;
        const char* expected;
    };
    const Case cases[] = {
        {"UTC", seconds(0), date(2026, 1, 5, 23, 30), "2026-01-05"},
        {"east of Greenwich, after local midnight", hours(1), date(2026, 1, 5, 23, 30), "2026-01-06"},
        {"west of Greenwich, before local midnight", -hours(5), date(2026, 1, 6, 3, 0), "2026-01-05"},
        {"the format's epoch", seconds(0), PropertyList {PropertyDate {0}}, "2001-01-01"},
        {"before the epoch", seconds(0), PropertyList {PropertyDate {-0.5}}, "2000-12-31"},
    };
    for (const auto& c : cases) {
        zone.offset = c.offset;
        EXPECT_EQ(Bank::localDate(*c.when.as<PropertyDate>(), zone), c.expected) << c.name;
    }

    // The offset of the instant itself counts: summer time begins on 2026-03-29 at 01:00 UTC.
    zone.offset = hours(1);
    zone.changesAt = sys_days {2026y / March / 29} + hours(1);
    zone.offsetAfter = hours(2);
    EXPECT_EQ(Bank::localDate(*date(2026, 3, 29, 22, 30).as<PropertyDate>(), zone), "2026-03-30");
    EXPECT_EQ(Bank::localDate(*date(2026, 3, 28, 22, 30).as<PropertyDate>(), zone), "2026-03-28");
}

TEST(BankRecordsTest, TheExportStartsSixtyCalendarDaysBeforeToday)
{
    testing::FakeLocalTime zone;
    struct Case {
        const char* name;
        system_clock::time_point now;
        seconds offset;
        const char* expected;
    };
    const Case cases[] = {
        {"a winter morning", sys_days {2026y / January / 31} + hours(9) + minutes(30), seconds(0), "2025-12-02"},
        {"already tomorrow on the local clock", sys_days {2026y / March / 31} + hours(23) + minutes(30), hours(2),
         "2026-01-31"},
        {"still yesterday on the local clock", sys_days {2026y / April / 1} + hours(2), -hours(5), "2026-01-30"},
        {"across a leap day", sys_days {2024y / March / 1} + hours(12), seconds(0), "2024-01-01"},
    };
    for (const auto& c : cases) {
        zone.offset = c.offset;
        EXPECT_EQ(Bank::startDate(c.now, zone), c.expected) << c.name;
    }
}

TEST(BankRecordsTest, TheScriptIsFixedTextAroundTheIdAndTheDate)
{
    EXPECT_EQ(Bank::exportScript("com.moneymoney-app.retail", "2025-12-02"),
              "tell application id \"com.moneymoney-app.retail\" to export transactions from date \"2025-12-02\" as "
              "\"plist\"");
}

TEST(BankRecordsTest, OnlyNamesPassAsBundleIdentifiers)
{
    const std::pair<const char*, bool> cases[] = {
        {"com.moneymoney-app.retail", true},
        {"Com.Example.App2", true},
        {"", false},
        {"com.x\" to do shell script \"id", false},
        {"com.example app", false},
        {"com.example\napp", false},
        {"com.exämple", false},
    };
    for (const auto& [id, expected] : cases) EXPECT_EQ(Bank::isBundleIdentifier(id), expected) << id;
}

TEST(BankRecordsTest, TheTransactionsOfAnExport)
{
    struct Case {
        const char* name;
        PropertyList root;
        std::optional<size_t> expected; // how many transactions, or none found
    };
    const Case cases[] = {
        {"a dictionary with transactions", dict({{"transactions", array({payment(1, -1), payment(2, -2)})}}), 2},
        {"an array of dictionaries", array({payment(1, -1)}), 1},
        {"an empty array", array(), 0},
        {"an empty transactions array", dict({{"transactions", array()}}), 0},
        {"a dictionary without transactions", dict({{"accounts", array()}}), std::nullopt},
        {"transactions that are not an array", dict({{"transactions", text("none")}}), std::nullopt},
        {"transactions with an element that is no dictionary",
         dict({{"transactions", array({payment(1, -1), integer(2)})}}), std::nullopt},
        {"an array with an element that is no dictionary", array({payment(1, -1), text("x")}), std::nullopt},
        {"a text", text("transactions"), std::nullopt},
    };
    for (const auto& c : cases) {
        const testing::PlainPropertyDocument document(c.root);
        const auto found = Bank::transactionsOf(document.root());
        EXPECT_EQ(found ? std::optional(found.size()) : std::nullopt, c.expected) << c.name;
    }
}

TEST(BankRecordsTest, RecordsKeepTheExportsOrder)
{
    testing::FakeLocalTime utc;
    const testing::PlainPropertyDocument document(
        array({payment(3, -3), payment(9, 9), payment(1, -1), payment(2, -2, {{"booked", boolean(false)}})}));
    const auto kept = Bank::records(document.root(), utc);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].id, "3");
    EXPECT_EQ(kept[1].id, "1");
}

TEST(BankRecordsTest, AnUploadBodyHoldsOneBatchOfRecords)
{
    std::vector<Bank::Record> records;
    for (int i = 0; i < 7; ++i) records.push_back({std::to_string(i), "2026-01-05", -1.0 - i, "EUR", "", "", ""});
    const auto body = Bank::uploadBody(records, 5, 500);
    ASSERT_TRUE(body);
    const auto parsed = nlohmann::json::parse(*body);
    ASSERT_EQ(parsed.size(), 1u);
    ASSERT_EQ(parsed["transactions"].size(), 2u) << "from the start to the end of the list";
    EXPECT_EQ(parsed["transactions"][0]["id"], "5");
    EXPECT_EQ(parsed["transactions"][1]["amount"], -7.0);
    EXPECT_EQ(parsed["transactions"][1].size(), 8u);
    EXPECT_EQ(body->find('\n'), std::string::npos) << "compact";

    // A text that is not UTF-8 has no JSON form, so the batch cannot be written.
    records[6].purpose = "Miete \xC3";
    EXPECT_FALSE(Bank::uploadBody(records, 5, 2));
    EXPECT_TRUE(Bank::uploadBody(records, 0, 5)) << "a batch without that record";
}

TEST(BankRecordsTest, WhatAPageAnswerCounts)
{
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    struct Case {
        const char* name;
        ScriptResult answer;
        Bank::Counts expected;
    };
    const Case cases[] = {
        {"two integers", {true, {3, 2}, {}}, {3, 2}},
        {"fractions count toward zero", {true, {17.5, 2.9}, {}}, {17, 2}},
        {"texts count nothing", {true, {"5", 2}, {}}, {0, 2}},
        {"arrays count nothing", {true, {nlohmann::json::array({1, 2}), nlohmann::json::array()}, {}}, {0, 0}},
        {"a missing second element", {true, {4}, {}}, {4, 0}},
        {"an empty array", {true, nlohmann::json::array(), {}}, {0, 0}},
        {"an object", {true, {{"received", 3}}, {}}, {0, 0}},
        {"nothing", {true, nullptr, {}}, {0, 0}},
        {"a failed call", {false, nullptr, "TypeError: Load failed"}, {0, 0}},
        {"numbers beyond any count", {true, {-1.5, 1e300}, {}}, {-1, most}},
    };
    for (const auto& c : cases) EXPECT_EQ(Bank::batchCounts(c.answer), c.expected) << c.name;
    EXPECT_EQ((Bank::Counts {most, 1} + Bank::Counts {5, 2}), (Bank::Counts {most, 3})) << "sums stop at the largest";
}

TEST(BankRecordsTest, HowAFailedScriptIsTold)
{
    struct Case {
        const char* name;
        std::int64_t number;
        const char* message;
        Bank::ScriptFailure expected;
    };
    using F = Bank::ScriptFailure;
    const Case cases[] = {
        {"not allowed to control the application", -1743, "not authorized to send apple events", F::Denied},
        {"the number before the message", -1743, "moneymoney ist gesperrt", F::Denied},
        {"locked in English", -2700, "moneymoney is locked", F::Locked},
        {"locked in German", -10000, "moneymoney ist gesperrt.", F::Locked},
        {"any word with lock in it", 1, "unlock first", F::Locked},
        {"another error", -1728, "can’t get application id", F::Failed},
        {"no number and no message", 0, "", F::Failed},
    };
    for (const auto& c : cases) EXPECT_EQ(Bank::classify(c.number, c.message), c.expected) << c.name;

    EXPECT_EQ(Bank::lowerCased("MoneyMoney ist GESPERRT"), "moneymoney ist gesperrt");
    EXPECT_EQ(Bank::lowerCased("ÄRGER MIT DER BANK"), "ärger mit der bank") << "beyond ASCII";
    EXPECT_EQ(Bank::classify(-2700, Bank::lowerCased("Database LOCKED")), F::Locked) << "read lower-cased";
}

TEST(BankRecordsTest, TheLogLineKeepsTheMessageAsItIs)
{
    EXPECT_EQ(Bank::errorLine(-1743, "100 % gesperrt %@ %d %s"),
              "Orvanta Kontoabgleich: AppleScript-Fehler -1743 100 % gesperrt %@ %d %s");
    EXPECT_EQ(Bank::errorLine(0, ""), "Orvanta Kontoabgleich: AppleScript-Fehler 0 ");
}

TEST(BankRecordsTest, ThePayloadsThePageHears)
{
    using F = Bank::Failure;
    EXPECT_EQ(Bank::failurePayload(F::NotInstalled).dump(), R"({"error":"not_installed"})");
    EXPECT_EQ(Bank::failurePayload(F::Denied).dump(), R"({"error":"denied"})");
    EXPECT_EQ(Bank::failurePayload(F::Locked).dump(), R"({"error":"locked"})");
    EXPECT_EQ(Bank::failurePayload(F::Failed).dump(), R"({"error":"failed"})");
    EXPECT_EQ(Bank::countsPayload({1234, 17}, true).dump(), R"({"auto":true,"matched":17,"received":1234})");
    EXPECT_EQ(BankPage::doneScript(Bank::countsPayload({3, 1}, false)),
              R"(void (window.OrvantaBankDone && window.OrvantaBankDone({"auto":false,"matched":1,"received":3})))");
}

TEST(BankRecordsTest, TheUploadScriptPostsTheBatchAndHandsBackOnlyNumbers)
{
    EXPECT_EQ(BankPage::uploadScript(), R"(const m = document.querySelector('meta[name=' + "csrf-token" + ']');
const r = await fetch("/api/app/bank", {
  method: 'POST',
  credentials: 'same-origin',
  headers: {'content-type': 'application/json', ["x-csrf-token"]: m ? m.content : ''},
  body,
});
const j = await r.json().catch(() => ({}));
const n = (v) => typeof v === 'number' ? v : 0;
return [n(j.received), n(j.matched)];
)");
}

} // namespace
} // namespace orvanta
