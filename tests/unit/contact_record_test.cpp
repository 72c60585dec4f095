/*
 * Checks how an address-book contact turns into the JSON record sent to the service, and which
 * contacts give none. The first table compares the whole serialized record, covering names, the
 * split of phone numbers and missing fields. The second concentrates on birthdays, testing the
 * text function directly and then through the record, so that both agree.
 */
#include "bridges/contact_record.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

using Json = nlohmann::json;

ContactPhone phone(std::string number, std::vector<std::string> types = {})
{
    return {std::move(number), std::move(types)};
}

TEST(ContactRecordTest, EachContactBecomesItsRecordOrNothing)
{
    struct Case {
        const char* name;
        Contact contact;
        // The record as JSON text, or null when the contact is not sent.
        const char* expected;
    };
    // An e-mail address decides whether there is a record at all; a name and a phone number are
    // not enough. A number is a mobile if one of its types is CELL or IPHONE in any letter case,
    // so WORK with CELL is a mobile but CELLULAR is not. Name parts are joined by one space, with
    // none left over when a part is empty. The expected keys stand in alphabetical order because
    // nlohmann::json sorts them when writing.
    const Case cases[] = {
        {"every field",
         {"uid-1",
          "Anna",
          "Berg",
          "Kanzlei Berg",
          "Partnerin",
          {"anna@berg.example", "a.berg@privat.example"},
          {phone("+49 170 1234", {"CELL"}), phone("0171 99", {"IPHONE"}), phone("030 123", {"WORK", "VOICE"}),
           phone("040 5"), phone("089 7", {"HOME"}), phone("0800 1", {"X-CUSTOM"})},
          "1980-07-04",
          "",
          {"https://berg.example", "https://blog.berg.example"}},
         R"({"birthday":"1980-07-04","company":"Kanzlei Berg","emails":["anna@berg.example","a.berg@privat.example"],)"
         R"("id":"uid-1","mobiles":["+49 170 1234","0171 99"],"name":"Anna Berg",)"
         R"("phones":["030 123","040 5","089 7","0800 1"],"title":"Partnerin",)"
         R"("urls":["https://berg.example","https://blog.berg.example"]})"},
        {"a given name alone, with a company",
         {"uid-2", "Anna", "", "Kanzlei Berg", "", {"anna@berg.example"}, {}, std::nullopt, "", {}},
         R"({"birthday":null,"company":"Kanzlei Berg","emails":["anna@berg.example"],"id":"uid-2","mobiles":[],)"
         R"("name":"Anna","phones":[],"title":"","urls":[]})"},
        {"a family name alone",
         {"uid-3", "", "Berg", "", "", {"berg@example.org"}, {}, std::nullopt, "", {}},
         R"({"birthday":null,"company":"","emails":["berg@example.org"],"id":"uid-3","mobiles":[],"name":"Berg",)"
         R"("phones":[],"title":"","urls":[]})"},
        {"no name at all",
         {"uid-4", "", "", "", "", {"info@example.org"}, {}, std::nullopt, "", {}},
         R"({"birthday":null,"company":"","emails":["info@example.org"],"id":"uid-4","mobiles":[],"name":"",)"
         R"("phones":[],"title":"","urls":[]})"},
        {"kinds in other letter case, and a work mobile",
         {"uid-5",
          "Bo",
          "",
          "",
          "",
          {"bo@example.org"},
          {phone("1", {"cell"}), phone("2", {"WORK", "CELL"}), phone("3", {"iPhone"}), phone("4", {"CELLULAR"})},
          std::nullopt,
          "",
          {}},
         R"({"birthday":null,"company":"","emails":["bo@example.org"],"id":"uid-5","mobiles":["1","2","3"],)"
         R"("name":"Bo","phones":["4"],"title":"","urls":[]})"},
        {"a birthday without a year",
         {"uid-6", "Cem", "", "", "", {"cem@example.org"}, {}, "--0704", "", {}},
         R"({"birthday":"0000-07-04","company":"","emails":["cem@example.org"],"id":"uid-6","mobiles":[],)"
         R"("name":"Cem","phones":[],"title":"","urls":[]})"},
        {"numbers kept as stored",
         {"uid-7", "Dora", "", "", "", {"d@example.org"}, {phone(" (030) 12-34 ", {"CELL"})}, std::nullopt, "", {}},
         R"({"birthday":null,"company":"","emails":["d@example.org"],"id":"uid-7","mobiles":[" (030) 12-34 "],)"
         R"("name":"Dora","phones":[],"title":"","urls":[]})"},
        {"a name and phone numbers, but no e-mail address",
         {"uid-8", "Emil", "Funk", "", "", {}, {phone("030 1", {"CELL"})}, "1970-01-01", "", {"https://e.example"}},
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto record = contactRecord(c.contact);
        if (c.expected == nullptr) {
            // The streamed text is evaluated only when the expectation fails, so the empty
            // optional is not dereferenced on success.
            EXPECT_FALSE(record) << record->dump();
        } else {
            ASSERT_TRUE(record);
            EXPECT_EQ(record->dump(), c.expected);
            // Nine keys are present whatever the contact lacks: missing values are sent as null,
            // an empty string or an empty array, not left out.
            EXPECT_EQ(record->size(), 9u);
        }
    }
}

TEST(ContactRecordTest, BirthdaysWithAndWithoutYearMonthOrDay)
{
    struct Case {
        std::optional<std::string> stored;
        std::string omittedYear;
        std::optional<std::string> expected;
    };
    // A full date is needed: a year alone, a year with a month, or a lone month or day gives
    // nothing. Months 00 and 13 and days 00 and 32 are refused, as are single digits in
    // "1980-7-4". An unknown year becomes 0000, which differs from the real early year in
    // "0012-01-09". The year 1604 is dropped only when the omitted year names the same one, and a
    // time after the date is cut off.
    const Case cases[] = {
        {"1980-07-04", "", "1980-07-04"},
        {"19800704", "", "1980-07-04"},
        {"1980-07-04T10:30:00Z", "", "1980-07-04"},
        {"0012-01-09", "", "0012-01-09"},
        {"--0704", "", "0000-07-04"},
        {"--07-04", "", "0000-07-04"},
        // Apple's devices write a placeholder year and name it as left out.
        {"1604-07-04", "1604", "0000-07-04"},
        {"1980-07-04", "1604", "1980-07-04"},
        {std::nullopt, "", std::nullopt},
        {"", "", std::nullopt},
        {"1980", "", std::nullopt},
        {"1980-07", "", std::nullopt},
        {"--07", "", std::nullopt},
        {"---04", "", std::nullopt},
        {"1980-00-04", "", std::nullopt},
        {"1980-07-00", "", std::nullopt},
        {"1980-13-04", "", std::nullopt},
        {"1980-07-32", "", std::nullopt},
        {"4. Juli", "", std::nullopt},
        {"1980-7-4", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(none)") + " / " + c.omittedYear);
        Contact contact;
        // Without an address contactRecord would return nothing, and the birthday could not be
        // checked in the record.
        contact.emails = {"x@example.org"};
        contact.birthday = c.stored;
        contact.birthdayOmittedYear = c.omittedYear;
        EXPECT_EQ(birthdayText(contact), c.expected);
        const auto record = contactRecord(contact);
        ASSERT_TRUE(record);
        // A missing birthday must appear as JSON null.
        EXPECT_EQ((*record)["birthday"], c.expected ? Json(*c.expected) : Json(nullptr));
    }
}

} // namespace
} // namespace orvanta
