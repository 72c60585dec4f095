/*
 * Turns an address book contact into the JSON record that is uploaded. contactRecord joins the
 * name, sorts the phone numbers with isMobile and takes the birthday from birthdayText, which
 * relies on parseCardDate to read the card's text. Within a CardDate, 0 marks a missing part,
 * while the digit reader uses -1 for "not a number", so the two never mix.
 */
#include "bridges/contact_record.h"

#include <algorithm>
#include <cstdio>

namespace orvanta {
namespace {

// The value of a run of exactly `count` digits at `at`, or -1.
int digits(std::string_view text, size_t at, size_t count)
{
    // Too short a text gives -1 like a wrong character does, so callers need no length check
    // first. "00" gives 0, a valid result.
    if (at + count > text.size()) return -1;
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

std::optional<CardDate> checked(CardDate date)
{
    // Zeros pass because they mark missing parts. The day is held against 31 whatever the month.
    if (date.year < 0 || date.month < 0 || date.day < 0) return std::nullopt;
    if (date.month > 12 || date.day > 31) return std::nullopt;
    return date;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// The birthday without the year when the card names its year as a placeholder.
CardDate withoutOmittedYear(CardDate date, std::string_view omittedYear)
{
    // The comparison is between texts, so the placeholder must be plain decimal: with "1604", the
    // date 1604-07-04 becomes 0-07-04.
    if (!omittedYear.empty() && std::to_string(date.year) == omittedYear) date.year = 0;
    return date;
}

} // namespace

std::optional<CardDate> parseCardDate(std::string_view text, std::string_view omittedYear)
{
    // The time of day that may follow a date says nothing about the date.
    if (const size_t t = text.find('T'); t != std::string_view::npos) text = text.substr(0, t);
    // Measured after the time is cut off, since the length selects the form: "19800704T120000"
    // counts as 8.
    const size_t n = text.size();

    // Must come before the "--" test, which "---04" would also meet and then fail.
    if (text.starts_with("---")) {
        // "---04": a day alone.
        if (n == 5 && digits(text, 3, 2) >= 0) return checked({0, 0, digits(text, 3, 2)});
        return std::nullopt;
    }
    if (text.starts_with("--")) {
        // "--0704", "--07-04", "--07".
        if (n == 6 && digits(text, 2, 4) >= 0) return checked({0, digits(text, 2, 2), digits(text, 4, 2)});
        if (n == 7 && text[4] == '-' && digits(text, 2, 2) >= 0 && digits(text, 5, 2) >= 0)
            return checked({0, digits(text, 2, 2), digits(text, 5, 2)});
        if (n == 4 && digits(text, 2, 2) >= 0) return checked({0, digits(text, 2, 2), 0});
        return std::nullopt;
    }
    // The remaining forms all open with a four-digit year.
    if (digits(text, 0, 4) < 0) return std::nullopt;
    const int year = digits(text, 0, 4);
    std::optional<CardDate> date;
    if (n == 4) {
        date = checked({year, 0, 0});
    } else if (n == 8 && digits(text, 4, 4) >= 0) {
        date = checked({year, digits(text, 4, 2), digits(text, 6, 2)});
    } else if (n == 7 && text[4] == '-' && digits(text, 5, 2) >= 0) {
        date = checked({year, digits(text, 5, 2), 0});
    } else if (n == 10 && text[4] == '-' && text[7] == '-' && digits(text, 5, 2) >= 0 && digits(text, 8, 2) >= 0) {
        date = checked({year, digits(text, 5, 2), digits(text, 8, 2)});
    }
    // Reached empty when no form matched as well as when a part was out of range.
    if (!date) return std::nullopt;
    return withoutOmittedYear(*date, omittedYear);
}

std::optional<std::string> birthdayText(const Contact& contact)
{
    if (!contact.birthday) return std::nullopt;
    const auto date = parseCardDate(*contact.birthday, contact.birthdayOmittedYear);
    // A missing year is no obstacle; it is 0 here and prints as "0000".
    if (!date || date->month == 0 || date->day == 0) return std::nullopt;
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date->year, date->month, date->day);
    return std::string(text);
}

bool isMobile(const ContactPhone& phone)
{
    // One matching kind is enough, and a number without kinds is not mobile.
    return std::any_of(phone.types.begin(), phone.types.end(), [](const std::string& type) {
        return equalsIgnoringCase(type, "CELL") || equalsIgnoringCase(type, "IPHONE");
    });
}

std::optional<nlohmann::json> contactRecord(const Contact& contact)
{
    if (contact.emails.empty()) return std::nullopt;

    std::string name = contact.givenName;
    if (!contact.familyName.empty()) {
        // The space goes in only between two names, so a lone family name has none in front.
        if (!name.empty()) name += ' ';
        name += contact.familyName;
    }
    auto phones = nlohmann::json::array();
    auto mobiles = nlohmann::json::array();
    // Each number lands in exactly one of the two lists, in the contact's order.
    for (const auto& phone : contact.phones) (isMobile(phone) ? mobiles : phones).push_back(phone.number);
    const auto birthday = birthdayText(contact);

    // A missing birthday is written as null rather than left out, so the record has the same
    // members for every contact.
    return nlohmann::json {
        {"id", contact.id},
        {"name", std::move(name)},
        {"emails", contact.emails},
        {"phones", std::move(phones)},
        {"mobiles", std::move(mobiles)},
        {"company", contact.organisation},
        {"title", contact.jobTitle},
        {"birthday", birthday ? nlohmann::json(*birthday) : nlohmann::json(nullptr)},
        {"urls", contact.urls},
    };
}

} // namespace orvanta
