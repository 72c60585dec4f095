#include "bridges/bank_upload_body.h"

namespace orvanta::Bank {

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
    // One record object, refilled for every record and written by the library's dump(): a long
    // export does not first become a tree of JSON objects, and the texts' storage is reused.
    // The members keep the order the page reads them in.
    nlohmann::ordered_json record = {
        {"id", ""},   {"bookingDate", ""},   {"amount", 0.0}, {"currency", ""},
        {"name", ""}, {"accountNumber", ""}, {"purpose", ""}, {"booked", true},
    };
    auto& id = record["id"].get_ref<std::string&>();
    auto& bookingDate = record["bookingDate"].get_ref<std::string&>();
    auto& amount = record["amount"].get_ref<double&>();
    auto& currency = record["currency"].get_ref<std::string&>();
    auto& name = record["name"].get_ref<std::string&>();
    auto& accountNumber = record["accountNumber"].get_ref<std::string&>();
    auto& purpose = record["purpose"].get_ref<std::string&>();

    std::string body = "{\"transactions\":[";
    try {
        for (size_t i = start; i < start + count && i < records.size(); ++i) {
            const Record& from = records[i];
            id.assign(from.id);
            bookingDate.assign(from.bookingDate);
            amount = from.amount;
            currency.assign(from.currency);
            name.assign(from.name);
            accountNumber.assign(from.accountNumber);
            purpose.assign(from.purpose);
            if (i != start) body += ',';
            body += record.dump();
        }
    } catch (const nlohmann::json::type_error&) {
        // Text that is not UTF-8 has no JSON form.
        return std::nullopt;
    }
    body += "]}";
    return body;
}

} // namespace orvanta::Bank
