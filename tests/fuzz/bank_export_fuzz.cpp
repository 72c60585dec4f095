// The banking application's export: a property list, XML or binary, that another program wrote.
//
// Input: the export's bytes.
#include "bridges/bank_records.h"
#include "bridges/bank_upload_body.h"
#include "fuzz_support.h"
#include "posix/libplist_reader.h"

#include <nlohmann/json.hpp>

namespace {

using namespace orvanta;

// A time zone an hour ahead of UTC, all year.
class FixedZone final : public LocalTime {
public:
    std::chrono::seconds utcOffset(std::chrono::system_clock::time_point) const override
    {
        return std::chrono::hours(1);
    }
};

bool isDate(const std::string& text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    const int month = std::stoi(text.substr(5, 2));
    const int day = std::stoi(text.substr(8, 2));
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const posix::LibplistReader reader;
    const auto document = reader.read(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!document) return 0;
    const auto transactions = Bank::transactionsOf(document->root());
    if (!transactions) return 0;
    std::size_t count = 0;
    for (const auto transaction : transactions.items()) {
        FUZZ_CHECK(transaction.kind() == PropertyKind::Dictionary);
        // Every member a walk shows is found by its key.
        for (const auto& member : transaction.members()) FUZZ_CHECK(transaction.find(member.key));
        ++count;
    }
    FUZZ_CHECK(count == transactions.size());

    const FixedZone zone;
    const auto records = Bank::records(transactions, zone);
    FUZZ_CHECK(records.size() <= count);
    for (const auto& record : records) {
        // Only booked outgoing payments, each on a day of the calendar.
        FUZZ_CHECK(record.amount < 0);
        FUZZ_CHECK(record.bookingDate.empty() || isDate(record.bookingDate));
    }

    // The upload body is JSON that holds every record as it is, or nothing when a text cannot be
    // written as JSON.
    const auto body = Bank::uploadBody(records, 0, records.size());
    if (!body) return 0;
    const auto json = nlohmann::json::parse(*body, nullptr, /*allow_exceptions=*/false);
    FUZZ_CHECK(json.is_object() && json.size() == 1 && json.contains("transactions"));
    const auto& uploaded = json["transactions"];
    FUZZ_CHECK(uploaded.is_array() && uploaded.size() == records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        FUZZ_CHECK(uploaded[i] == nlohmann::json::parse(Bank::recordJson(records[i]).dump()));
    }
    return 0;
}
