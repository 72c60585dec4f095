#pragma once

#include "ports/local_time.h"
#include "ports/property_list.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

// Which exported transactions bank reconciliation uploads, and as what.
namespace orvanta::Bank {

// The transactions of an export: the "transactions" array of a dictionary, or else the top
// level itself, when it is an array of dictionaries only. An empty value otherwise.
PropertyValue transactionsOf(const PropertyValue& root);

// One booked outgoing payment, as uploaded.
struct Record {
    std::string id;
    std::string bookingDate;
    double amount = 0;
    std::string currency;
    std::string name;
    std::string accountNumber;
    std::string purpose;
    bool operator==(const Record&) const = default;
};

// Why a transaction is not uploaded, for tests to tell the filter's steps apart.
enum class Dropped { NoAmount, NotOutgoing, NotBooked, NoDate };
using Kept = std::variant<Record, Dropped>;

// The record of one transaction, or why it has none.
Kept recordOf(const PropertyValue& transaction, const LocalTime& zone);
// The records of every kept transaction of an array, in export order.
std::vector<Record> records(const PropertyValue& transactions, const LocalTime& zone);

// The records of an export's text, read by `reader`; nothing when the text is no property list
// or holds no transactions. Asks nothing of the main thread, so that a long export can be read
// away from it; the document is gone when it returns.
std::optional<std::vector<Record>> readExport(const PropertyListReader& reader, const std::string& text,
                                              const LocalTime& zone);

} // namespace orvanta::Bank
