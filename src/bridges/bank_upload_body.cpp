#include "bridges/bank_upload_body.h"

#include <ostream>
#include <streambuf>
#include <string_view>

namespace orvanta::Bank {
namespace {

// A stream buffer that appends to a text that is already there. The JSON library writes into a
// stream through its public interface; with this one, what it writes lands in the body itself
// rather than in a text of its own that would then be copied.
class AppendingBuffer final : public std::streambuf {
public:
    explicit AppendingBuffer(std::string& text)
        : text_(text)
    {
    }

protected:
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof())) text_ += traits_type::to_char_type(c);
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char_type* s, std::streamsize count) override
    {
        text_.append(s, static_cast<size_t>(count));
        return count;
    }

private:
    std::string& text_;
};

} // namespace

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
    // a text of its own, only to be copied again.
    std::string body = "{\"transactions\":[";
    AppendingBuffer buffer(body);
    std::ostream out(&buffer);
    // One value of each kind, refilled for every member: their storage is reused.
    nlohmann::json text = std::string();
    auto& textValue = text.get_ref<std::string&>();
    nlohmann::json number = 0.0;
    const auto member = [&](std::string_view name, const nlohmann::json& value) {
        body += '"';
        body += name;
        body += "\":";
        // No width on the stream: the library writes compact JSON, as json::dump() does.
        out << value;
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

} // namespace orvanta::Bank
