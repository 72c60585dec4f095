/*
 * Checks how an export's property list becomes upload records. One table takes single transactions
 * and shows either the JSON that would be uploaded or the reason for dropping them. Another
 * settles which shapes of a document count as a list of transactions at all. The last test puts
 * both together, filtering a whole export and looking at what remains. Documents are built in
 * memory with small helpers, so no real export is needed.
 */
#include "bridges/bank_records.h"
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
    // The document is a named local so that it is still alive while recordOf reads from its root.
    const testing::PlainPropertyDocument document(transaction);
    return Bank::recordOf(document.root(), zone);
}

// A record in words, or why there is none, so that a table reads as what is uploaded.
std::string describe(const Bank::Kept& kept)
{
    // Each reason named in the switch returns, so the std::get below is reached with a record. A
    // new reason without a case here would fall through to it and throw std::bad_variant_access.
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

// Puts the expected JSON together by hand, so that it does not depend on the code under test. Keys
// stand in alphabetical order, as the dump writes them. The amount goes in without quotes and as
// text, which also pins its formatting, such as -5.0 for the integer -5. Nothing is escaped, so
// arguments must hold no quotes or backslashes.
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
    // A booking date is an instant that becomes a calendar day through a zone; a fake one keeps
    // the expected days independent of the machine.
    testing::FakeLocalTime utc;
    struct Case {
        const char* name;
        PropertyList transaction;
        std::string expected;
    };
    // Neither value may reach the sign check alone: NaN compares false with 0 either way, and
    // minus infinity would pass as an outgoing payment. JSON has no number for either of them.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each transaction is a complete payment booked on 2026-01-05 with value date 2026-01-06, in
    // which the third argument replaces single fields. The two unsigned amounts guard against a
    // signed cast: 2^63 would turn into the smallest int64 and ~0 into -1, and money received
    // would be uploaded as a payment. Just a real Boolean false makes a payment unbooked; the text
    // "false" and the number 0 do not.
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
    // A record and a drop reason both become one string, so a single comparison covers either
    // outcome.
    for (const auto& c : cases) EXPECT_EQ(describe(recordOf(c.transaction, utc)), c.expected) << c.name;
}

TEST(BankRecordsTest, TheTransactionsOfAnExport)
{
    struct Case {
        const char* name;
        PropertyList root;
        std::optional<size_t> expected; // how many transactions, or none found
    };
    // 0 and nullopt are different answers: an empty array is a valid export with nothing in it,
    // whereas nullopt means that there is no usable list. One wrong element spoils the whole list,
    // so a payment followed by the integer 2 gives nullopt and not 1.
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
        // The result is true for an empty list too, since its truth says that a list was found and
        // not that it has elements.
        EXPECT_EQ(found ? std::optional(found.size()) : std::nullopt, c.expected) << c.name;
    }
}

TEST(BankRecordsTest, RecordsKeepTheExportsOrder)
{
    testing::FakeLocalTime utc;
    // Payment 9 is incoming and payment 2 is not booked, so 3 and 1 remain. The ids are out of
    // numerical order to show that nothing sorts them.
    const testing::PlainPropertyDocument document(
        array({payment(3, -3), payment(9, 9), payment(1, -1), payment(2, -2, {{"booked", boolean(false)}})}));
    const auto kept = Bank::records(document.root(), utc);
    // Asserted, because the lines below would read past the end of a shorter list.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].id, "3");
    EXPECT_EQ(kept[1].id, "1");
}

} // namespace
} // namespace orvanta
