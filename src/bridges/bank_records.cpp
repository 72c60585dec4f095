/*
 * Turns the text of a banking export into the records to upload. readExport parses the text,
 * transactionsOf finds the list in it, and records passes each entry to recordWith, which builds a
 * Record or names the first test the entry failed. recordOf takes the same path for one
 * transaction and hands that reason back, while records discards it. Each call makes its own
 * DayCache and uses it for every transaction it handles.
 */
#include "bridges/bank_records.h"

#include "bridges/bank_dates.h"

#include <charconv>
#include <cmath>

namespace orvanta::Bank {
namespace {

std::string textOr(const PropertyValue& value, std::string_view fallback)
{
    return std::string(value.text().value_or(fallback));
}

std::string numberText(double number)
{
    char text[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // at most 24 characters, so the buffer always suffices. It adds no terminator, hence the end
    // pointer.
    const auto written = std::to_chars(text, text + sizeof text, number);
    return std::string(text, written.ptr);
}

// The id as the service matches it: a number in decimal, a text unchanged. The other kinds of
// value are written as plainly as they read; a structure has no text of its own and gives "".
std::string idText(const PropertyValue& value)
{
    switch (value.kind()) {
    case PropertyKind::Boolean: return *value.boolean() ? "true" : "false";
    case PropertyKind::Integer: return value.integer()->decimal();
    case PropertyKind::Real: return numberText(*value.real());
    case PropertyKind::Text: return std::string(*value.text());
    case PropertyKind::Date: return utcTimestamp(*value.date());
    case PropertyKind::Other:
    case PropertyKind::Data:
    case PropertyKind::Array:
    case PropertyKind::Dictionary: break;
    }
    return "";
}

// A number that can be an amount: infinities and not-a-number are no amount of money.
std::optional<double> amountOf(const PropertyValue& value)
{
    const auto number = value.integer() ? std::optional<double>(value.integer()->real()) : value.real();
    if (!number || !std::isfinite(*number)) return std::nullopt;
    return number;
}

std::optional<PropertyDate> dateOf(const PropertyValue& value)
{
    const auto date = value.date();
    // A date without an instant counts as missing, which lets recordWith fall back to the value
    // date.
    if (!date || !instantOf(*date)) return std::nullopt;
    return date;
}

bool isArrayOfDictionaries(const PropertyValue& value)
{
    if (value.kind() != PropertyKind::Array) return false;
    // An empty array passes; a single item of another kind refuses the whole array.
    for (const auto item : value.items()) {
        if (item.kind() != PropertyKind::Dictionary) return false;
    }
    return true;
}

Kept recordWith(const PropertyValue& transaction, DayCache& days)
{
    // The order of the tests decides the reason given: an unbooked credit is NotOutgoing, not
    // NotBooked.
    const auto amount = amountOf(transaction.find("amount"));
    if (!amount) return Dropped::NoAmount;
    // Zero is dropped too, and a kept amount keeps its minus sign.
    if (*amount >= 0) return Dropped::NotOutgoing;
    // Only an explicit false drops the entry; without a boolean "booked" it counts as booked.
    if (const auto booked = transaction.find("booked").boolean(); booked && !*booked) return Dropped::NotBooked;
    auto date = dateOf(transaction.find("bookingDate"));
    if (!date) date = dateOf(transaction.find("valueDate"));
    if (!date) return Dropped::NoDate;

    return Record {
        idText(transaction.find("id")),
        days.dayOf(*date),
        *amount,
        textOr(transaction.find("currency"), "EUR"),
        textOr(transaction.find("name"), ""),
        textOr(transaction.find("accountNumber"), ""),
        textOr(transaction.find("purpose"), ""),
    };
}

} // namespace

PropertyValue transactionsOf(const PropertyValue& root)
{
    if (const auto listed = root.find("transactions"); isArrayOfDictionaries(listed)) return listed;
    if (isArrayOfDictionaries(root)) return root;
    return {};
}

Kept recordOf(const PropertyValue& transaction, const LocalTime& zone)
{
    DayCache days(zone);
    return recordWith(transaction, days);
}

std::vector<Record> records(const PropertyValue& transactions, const LocalTime& zone)
{
    DayCache days(zone);
    std::vector<Record> kept;
    kept.reserve(transactions.size());
    for (const auto transaction : transactions.items()) {
        auto record = recordWith(transaction, days);
        // The variant is local to this pass, so its strings can be moved out instead of copied.
        if (auto* made = std::get_if<Record>(&record)) kept.push_back(std::move(*made));
    }
    return kept;
}

std::optional<std::vector<Record>> readExport(const PropertyListReader& reader, const std::string& text,
                                              const LocalTime& zone)
{
    const auto exported = reader.read(text);
    const auto transactions = exported ? transactionsOf(exported->root()) : PropertyValue();
    // Nothing is not the same as an empty list: BankSync reports the first as a failure and the
    // second as zero counts.
    if (!transactions) return std::nullopt;
    return records(transactions, zone);
}

} // namespace orvanta::Bank
