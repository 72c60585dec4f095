// Contact records: every field of a card in the desktop's address book is whatever its owner, or
// a card received from someone else, put there.
//
// Input: the card's fields, one a line: id, given name, family name, organisation, job title,
// e-mail addresses (split at ","), phone numbers with their kinds ("number;KIND;KIND", split at
// ","), the birthday ("-" for none), the omitted year, the web addresses (split at ",").
#include "bridges/contact_record.h"
#include "fuzz_support.h"

namespace {

using namespace orvanta;
using Json = nlohmann::json;

std::vector<std::string> split(const std::string& text, char at)
{
    std::vector<std::string> out;
    if (text.empty()) return out;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(at, start)) != std::string::npos; start = end + 1) {
        out.push_back(text.substr(start, end - start));
    }
    out.push_back(text.substr(start));
    return out;
}

bool isDigits(std::string_view text)
{
    return text.find_first_not_of("0123456789") == std::string_view::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto fields = fuzz::fields(data, size, 10);
    Contact contact;
    contact.id = fields[0];
    contact.givenName = fields[1];
    contact.familyName = fields[2];
    contact.organisation = fields[3];
    contact.jobTitle = fields[4];
    contact.emails = split(fields[5], ',');
    for (const auto& phone : split(fields[6], ',')) {
        auto parts = split(phone, ';');
        if (parts.empty()) parts.emplace_back();
        contact.phones.push_back({parts[0], std::vector<std::string>(parts.begin() + 1, parts.end())});
    }
    if (fields[7] != "-") contact.birthday = fields[7];
    contact.birthdayOmittedYear = fields[8];
    contact.urls = split(fields[9], ',');

    // A card's date, when read, is one of the calendar's, each part left out or in its range.
    if (contact.birthday) {
        if (const auto date = parseCardDate(*contact.birthday, contact.birthdayOmittedYear)) {
            FUZZ_CHECK(date->year >= 0 && date->year <= 9999);
            FUZZ_CHECK(date->month >= 0 && date->month <= 12);
            FUZZ_CHECK(date->day >= 0 && date->day <= 31);
        }
    }

    const auto record = contactRecord(contact);
    FUZZ_CHECK(record.has_value() == !contact.emails.empty());
    if (!record) return 0;
    FUZZ_CHECK(record->size() == 9);
    for (const char* member : {"id", "name", "emails", "phones", "mobiles", "company", "title", "birthday", "urls"}) {
        FUZZ_CHECK(record->contains(member));
    }
    FUZZ_CHECK((*record)["emails"] == Json(contact.emails));
    FUZZ_CHECK((*record)["urls"] == Json(contact.urls));
    FUZZ_CHECK((*record)["phones"].size() + (*record)["mobiles"].size() == contact.phones.size());
    const auto& birthday = (*record)["birthday"];
    FUZZ_CHECK(birthday.is_null() || birthday.is_string());
    if (birthday.is_string()) {
        // "yyyy-MM-dd", "0000" for a year left out.
        const std::string& text = birthday.get_ref<const std::string&>();
        FUZZ_CHECK(text.size() == 10 && text[4] == '-' && text[7] == '-');
        FUZZ_CHECK(isDigits(text.substr(0, 4)) && isDigits(text.substr(5, 2)) && isDigits(text.substr(8, 2)));
        const int month = std::stoi(text.substr(5, 2));
        const int day = std::stoi(text.substr(8, 2));
        FUZZ_CHECK(month >= 1 && month <= 12 && day >= 1 && day <= 31);
    }
    return 0;
}
