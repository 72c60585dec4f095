#pragma once

#include "ports/local_time.h"
#include "ports/property_list.h"
#include "ports/web_view.h"

#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The rules of bank reconciliation that need no desktop: which exported transactions are
// uploaded and how, what the page answers count for, and how a failed export is told.
namespace orvanta::Bank {

// The banking application's identifiers, in the order they are looked for.
inline constexpr std::array<std::string_view, 3> knownIds = {
    "com.moneymoney-app.retail",
    "com.moneymoney-app.mas",
    "com.moneymoney-app.beta",
};
// Where the application may sit without the desktop knowing it, in the order they are tried:
// the one in the home folder comes second.
inline constexpr std::string_view systemBundle = "/Applications/MoneyMoney.app";
inline constexpr std::string_view homeBundle = "Applications/MoneyMoney.app";
inline constexpr std::string_view setappBundle = "/Applications/Setapp/MoneyMoney.app";
inline constexpr int exportDays = 60;

// Whether `id` has the form of a bundle identifier (letters, digits, "-" and "."). The identifier
// is written into the script, so one read from a bundle on disk must be no more than a name.
bool isBundleIdentifier(std::string_view id);

// The calendar date of `instant` on a clock `utcOffset` ahead of UTC, as "yyyy-MM-dd".
std::string localDate(std::chrono::system_clock::time_point instant, std::chrono::seconds utcOffset);
std::string localDate(const PropertyDate& date, const LocalTime& zone);
// The first day of the export: the local date `exportDays` calendar days before `now`.
std::string startDate(std::chrono::system_clock::time_point now, const LocalTime& zone);

// The one script the banking application is driven with.
std::string exportScript(std::string_view bundleId, std::string_view startDate);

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

// The upload body of `count` records from `start`: {"transactions":[...]} as compact UTF-8 JSON.
// Nothing when a text of a record is not valid UTF-8 and so cannot be written.
std::optional<std::string> uploadBody(const std::vector<Record>& records, size_t start, size_t count);
nlohmann::json recordJson(const Record& record);

// What the service counted for one batch, as the upload script reports it.
struct Counts {
    std::int64_t received = 0;
    std::int64_t matched = 0;
    bool operator==(const Counts&) const = default;
};
// An array's first two elements, each counted when it is a number (a fraction toward zero);
// anything else, and a failed call, counts 0.
Counts batchCounts(const ScriptResult& answer);
Counts operator+(const Counts& a, const Counts& b);

// How a failed script is told to the page.
enum class ScriptFailure { Denied, Locked, Failed };
// The message lower-cased by Unicode's rules, as the log and the classification read it.
std::string lowerCased(std::string_view message);
ScriptFailure classify(std::int64_t number, std::string_view lowerMessage);
// "Orvanta Kontoabgleich: AppleScript-Fehler " with the number and the lower-cased message.
std::string errorLine(std::int64_t number, std::string_view lowerMessage);

// The payloads the page hook receives.
enum class Failure { NotInstalled, Denied, Locked, Failed };
nlohmann::json failurePayload(Failure failure);
Failure failureOf(ScriptFailure failure);
nlohmann::json countsPayload(const Counts& counts, bool automatic);

} // namespace orvanta::Bank
