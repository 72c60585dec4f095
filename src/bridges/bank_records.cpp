#include "bridges/bank_records.h"

#include <unicode/ucasemap.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <unordered_map>

namespace orvanta::Bank {
namespace {

using namespace std::chrono;

// Property-list dates count from 2001-01-01T00:00:00Z.
constexpr sys_seconds propertyListEpoch {seconds(978307200)};

std::optional<system_clock::time_point> instantOf(const PropertyDate& date)
{
    // Far beyond any calendar a bank keeps: such a value is no date anyone can write.
    if (!std::isfinite(date.secondsSince2001) || std::abs(date.secondsSince2001) > 1e11) return std::nullopt;
    return propertyListEpoch + duration_cast<system_clock::duration>(duration<double>(date.secondsSince2001));
}

std::string dayText(const year_month_day& day)
{
    char text[24];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                  static_cast<unsigned>(day.day()));
    return text;
}

std::string textOr(const PropertyValue& value, std::string_view fallback)
{
    return std::string(value.text().value_or(fallback));
}

// A date as an ISO 8601 time stamp in UTC, to the second.
std::string utcTimestamp(const PropertyDate& date)
{
    const auto instant = instantOf(date);
    if (!instant) return "";
    const auto second = floor<seconds>(*instant);
    const auto day = floor<days>(second);
    const hh_mm_ss time {second - day};
    char clock[16];
    std::snprintf(clock, sizeof clock, "T%02d:%02d:%02dZ", static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
    return dayText(year_month_day {day}) + clock;
}

std::string numberText(double number)
{
    char text[32];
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
    if (!date || !instantOf(*date)) return std::nullopt;
    return date;
}

bool isArrayOfDictionaries(const PropertyValue& value)
{
    if (value.kind() != PropertyKind::Array) return false;
    for (const auto item : value.items()) {
        if (item.kind() != PropertyKind::Dictionary) return false;
    }
    return true;
}

std::int64_t countOf(const nlohmann::json& value)
{
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    constexpr auto least = std::numeric_limits<std::int64_t>::min();
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        return n > static_cast<std::uint64_t>(most) ? most : static_cast<std::int64_t>(n);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) {
        const double d = std::trunc(value.get<double>());
        if (!std::isfinite(d)) return 0;
        if (d >= 9.2e18) return most;
        if (d <= -9.2e18) return least;
        return static_cast<std::int64_t>(d);
    }
    return 0;
}

std::int64_t saturatingSum(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

} // namespace

bool isBundleIdentifier(std::string_view id)
{
    if (id.empty()) return false;
    for (const char c : id) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '-' && c != '.') return false;
    }
    return true;
}

std::string localDate(system_clock::time_point instant, seconds utcOffset)
{
    const auto local = floor<seconds>(instant) + utcOffset;
    return dayText(year_month_day {floor<days>(local)});
}

std::string localDate(const PropertyDate& date, const LocalTime& zone)
{
    const auto instant = instantOf(date);
    return instant ? localDate(*instant, zone.utcOffset(*instant)) : "";
}

std::string startDate(system_clock::time_point now, const LocalTime& zone)
{
    // A calendar step on the local date, so that a change to or from summer time on the way
    // moves the clock, never the day.
    const auto local = floor<seconds>(now) + zone.utcOffset(now);
    return dayText(year_month_day {floor<days>(local) - days(exportDays)});
}

std::string exportScript(std::string_view bundleId, std::string_view startDate)
{
    std::string script = "tell application id \"";
    script += bundleId;
    script += "\" to export transactions from date \"";
    script += startDate;
    script += "\" as \"plist\"";
    return script;
}

PropertyValue transactionsOf(const PropertyValue& root)
{
    if (const auto listed = root.find("transactions"); isArrayOfDictionaries(listed)) return listed;
    if (isArrayOfDictionaries(root)) return root;
    return {};
}

namespace {

// The local dates of the instants seen so far. An export repeats the same few booking days many
// times, and asking the time zone costs more than all the rest of a record.
class DayCache {
public:
    explicit DayCache(const LocalTime& zone)
        : zone_(zone)
    {
    }
    std::string dayOf(const PropertyDate& date)
    {
        const auto instant = instantOf(date);
        if (!instant) return "";
        const auto second = floor<seconds>(*instant);
        auto [found, added] = days_.try_emplace(second.time_since_epoch().count());
        if (added) found->second = localDate(second, zone_.utcOffset(second));
        return found->second;
    }

private:
    const LocalTime& zone_;
    std::unordered_map<std::int64_t, std::string> days_;
};

Kept recordWith(const PropertyValue& transaction, DayCache& days)
{
    const auto amount = amountOf(transaction.find("amount"));
    if (!amount) return Dropped::NoAmount;
    if (*amount >= 0) return Dropped::NotOutgoing;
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
        if (auto* made = std::get_if<Record>(&record)) kept.push_back(std::move(*made));
    }
    return kept;
}

std::optional<std::vector<Record>> readExport(const PropertyListReader& reader, const std::string& text,
                                              const LocalTime& zone)
{
    const auto exported = reader.read(text);
    const auto transactions = exported ? transactionsOf(exported->root()) : PropertyValue();
    if (!transactions) return std::nullopt;
    return records(transactions, zone);
}

nlohmann::json recordJson(const Record& record)
{
    return {
        {"id", record.id},           {"bookingDate", record.bookingDate},
        {"amount", record.amount},   {"currency", record.currency},
        {"name", record.name},       {"accountNumber", record.accountNumber},
        {"purpose", record.purpose}, {"booked", true},
    };
}

std::optional<std::string> uploadBody(const std::vector<Record>& records, size_t start, size_t count)
{
    // Written record by record straight into the body, each value by the JSON library's own
    // writer, so that a long export does not first become a tree of JSON objects, nor each value
    // a text of its own, only to be copied again. The writer is the one json::dump uses; only
    // through it does the library write into a text that is already there.
    std::string body = "{\"transactions\":[";
    nlohmann::detail::serializer<nlohmann::json> writer(nlohmann::detail::output_adapter<char>(body), ' ');
    // One value of each kind, refilled for every member: their storage is reused.
    nlohmann::json text = std::string();
    auto& textValue = text.get_ref<std::string&>();
    nlohmann::json number = 0.0;
    const auto member = [&](std::string_view name, const nlohmann::json& value) {
        body += '"';
        body += name;
        body += "\":";
        writer.dump(value, false, false, 0);
    };
    const auto textMember = [&](std::string_view name, const std::string& value) {
        textValue.assign(value);
        member(name, text);
    };
    try {
        for (size_t i = start; i < start + count && i < records.size(); ++i) {
            const Record& record = records[i];
            body += i == start ? "{" : ",{";
            textMember("id", record.id);
            body += ',';
            textMember("bookingDate", record.bookingDate);
            body += ',';
            number = record.amount;
            member("amount", number);
            body += ',';
            textMember("currency", record.currency);
            body += ',';
            textMember("name", record.name);
            body += ',';
            textMember("accountNumber", record.accountNumber);
            body += ',';
            textMember("purpose", record.purpose);
            body += ",\"booked\":true}";
        }
    } catch (const nlohmann::json::type_error&) {
        // Text that is not UTF-8 has no JSON form.
        return std::nullopt;
    }
    body += "]}";
    return body;
}

Counts batchCounts(const ScriptResult& answer)
{
    if (!answer.ok || !answer.value.is_array()) return {};
    const auto& items = answer.value;
    return {items.size() > 0 ? countOf(items[0]) : 0, items.size() > 1 ? countOf(items[1]) : 0};
}

Counts operator+(const Counts& a, const Counts& b)
{
    return {saturatingSum(a.received, b.received), saturatingSum(a.matched, b.matched)};
}

std::string lowerCased(std::string_view message)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map(ucasemap_open("", U_FOLD_CASE_DEFAULT, &status),
                                                             &ucasemap_close);
    if (U_FAILURE(status) || message.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 4)) {
        return std::string(message);
    }
    std::string lower(message.size() + 16, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        status = U_ZERO_ERROR;
        const int32_t length = ucasemap_utf8ToLower(map.get(), lower.data(), static_cast<int32_t>(lower.size()),
                                                    message.data(), static_cast<int32_t>(message.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            lower.assign(static_cast<size_t>(length), '\0');
            continue;
        }
        if (U_FAILURE(status)) return std::string(message);
        lower.resize(static_cast<size_t>(length));
        return lower;
    }
    return std::string(message);
}

ScriptFailure classify(std::int64_t number, std::string_view lowerMessage)
{
    // The user has not allowed this application to control the banking application.
    if (number == -1743) return ScriptFailure::Denied;
    if (lowerMessage.find("lock") != std::string_view::npos ||
        lowerMessage.find("gesperrt") != std::string_view::npos) {
        return ScriptFailure::Locked;
    }
    return ScriptFailure::Failed;
}

std::string errorLine(std::int64_t number, std::string_view lowerMessage)
{
    std::string line = "Orvanta Kontoabgleich: AppleScript-Fehler ";
    line += std::to_string(number);
    line += ' ';
    line += lowerMessage;
    return line;
}

nlohmann::json failurePayload(Failure failure)
{
    switch (failure) {
    case Failure::NotInstalled: return {{"error", "not_installed"}};
    case Failure::Denied: return {{"error", "denied"}};
    case Failure::Locked: return {{"error", "locked"}};
    case Failure::Failed: break;
    }
    return {{"error", "failed"}};
}

Failure failureOf(ScriptFailure failure)
{
    switch (failure) {
    case ScriptFailure::Denied: return Failure::Denied;
    case ScriptFailure::Locked: return Failure::Locked;
    case ScriptFailure::Failed: break;
    }
    return Failure::Failed;
}

nlohmann::json countsPayload(const Counts& counts, bool automatic)
{
    return {{"received", counts.received}, {"matched", counts.matched}, {"auto", automatic}};
}

} // namespace orvanta::Bank
