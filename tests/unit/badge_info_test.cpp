/*
 * Checks that decodeBadge turns a service answer into a BadgeInfo or refuses it as a whole, and
 * that casePath builds the path of a case. Each decoding case takes a fresh validAnswer(), changes
 * it and compares the result with the record expected, which for harmless changes is
 * validRecord(). Those two helpers describe the same data and have to be edited together. Both
 * sides of a comparison pass through describe(), so a failure prints readable text.
 */
#include "bridges/badge_info.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

namespace orvanta {
namespace {

using Json = nlohmann::json;

// A readable answer with two cases; the changes below spoil it in one place each.
Json validAnswer()
{
    return Json::parse(R"({
        "open": 2,
        "recent": [
            {"id": 17, "lane": "decide", "from": "Anna Berg", "subject": "Angebot", "summary": "Bitte prüfen"},
            {"id": 18, "lane": "reply", "from": "", "subject": "Termin", "summary": ""}
        ]
    })");
}

// The values are given by position: id, lane, from, subject, summary. The second case has an empty
// from and summary on purpose, because empty text is accepted where null or a missing member is
// not.
BadgeInfo validRecord()
{
    return {2,
            {
                {17, "decide", "Anna Berg", "Angebot", "Bitte prüfen"},
                {18, "reply", "", "Termin", ""},
            }};
}

// The second case of validRecord() becomes "[18|reply||Termin|]", so an empty member still shows
// between its bars. A missing record gives "unreadable", which no record can produce.
std::string describe(const std::optional<BadgeInfo>& info)
{
    if (!info) return "unreadable";
    std::string out = "open " + std::to_string(info->open) + ":";
    for (const auto& item : info->recent) {
        out += " [" + std::to_string(item.id) + "|" + item.lane + "|" + item.from + "|" + item.subject + "|" +
            item.summary + "]";
    }
    return out;
}

// An expected value of nullopt means that the changed answer must be refused.
struct Case {
    std::string name;
    std::function<void(Json&)> change;
    std::optional<BadgeInfo> expected;
};

std::vector<Case> cases()
{
    std::vector<Case> out;
    const auto unreadable = [&out](std::string name, std::function<void(Json&)> change) {
        out.push_back({std::move(name), std::move(change), std::nullopt});
    };

    // Every member missing, null or of another JSON type, at the top and in the second item, so
    // that a spoilt item is never skipped on its own.
    const std::pair<const char*, std::vector<Json>> topLevel[] = {
        {"open", {"2", 2.5, 2.0, true, Json::array(), Json::object()}},
        {"recent", {"[]", 3, true, Json::object()}},
    };
    // Structured bindings are captured by copies of their own: clang 14 cannot capture them.
    for (const auto& [key, wrongValues] : topLevel) {
        unreadable(std::string(key) + " missing", [key = key](Json& j) { j.erase(key); });
        unreadable(std::string(key) + " null", [key = key](Json& j) { j[key] = nullptr; });
        // The JSON type decides, not the value: 2.0 is a whole number but is parsed as floating
        // point, so it is refused for open just as 2.5 is.
        for (const auto& wrong : wrongValues) {
            unreadable(std::string(key) + " as " + wrong.dump(), [key = key, wrong](Json& j) { j[key] = wrong; });
        }
    }
    const std::pair<const char*, std::vector<Json>> itemMembers[] = {
        {"id", {"18", 18.5, 18.0, 1e3, false}}, {"lane", {1, true, Json::array()}},
        {"from", {false, 0, Json::object()}},   {"subject", {Json::array({"Termin"}), 7}},
        {"summary", {Json::object(), 0.5}},
    };
    for (const auto& [key, wrongValues] : itemMembers) {
        unreadable(std::string("item ") + key + " missing", [key = key](Json& j) { j["recent"][1].erase(key); });
        unreadable(std::string("item ") + key + " null", [key = key](Json& j) { j["recent"][1][key] = nullptr; });
        // The same holds for an id of 18.0 or 1e3. The dumped value becomes part of the case's
        // name, which tells the failures of one member apart.
        for (const auto& wrong : wrongValues) {
            unreadable(std::string("item ") + key + " as " + wrong.dump(),
                       [key = key, wrong](Json& j) { j["recent"][1][key] = wrong; });
        }
    }
    for (const Json& item : {Json(nullptr), Json(18), Json("18"), Json::array()}) {
        unreadable("item as " + item.dump(), [item](Json& j) { j["recent"][1] = item; });
    }
    // This is 2^63, one more than a signed 64-bit integer holds. The JSON library keeps it as
    // unsigned, and a plain conversion would turn it into the lowest negative number; the id
    // below, 2^64 - 1, would turn into -1.
    unreadable("open beyond 64 bits", [](Json& j) { j["open"] = 9223372036854775808ULL; });
    unreadable("id beyond 64 bits", [](Json& j) { j["recent"][0]["id"] = 18446744073709551615ULL; });

    const auto readable = [&out](std::string name, std::function<void(Json&)> change, BadgeInfo expected) {
        out.push_back({std::move(name), std::move(change), std::move(expected)});
    };
    // The unchanged answer has to decode, or a decoder that refused everything would pass all the
    // cases above.
    readable(
        "as sent", [](Json&) {}, validRecord());
    readable(
        "unknown members at every level",
        [](Json& j) {
            j["version"] = nullptr;
            j["recent"][0]["url"] = Json::object({{"deep", nullptr}});
            j["recent"][1]["tags"] = Json::array({1, "x"});
        },
        validRecord());
    readable(
        "no recent cases",
        [](Json& j) {
            j["recent"] = Json::array();
            j["open"] = 0;
        },
        BadgeInfo {0, {}});
    // A negative open and the lowest id are accepted as they are: the decoder limits integers to
    // 64 bits and to nothing narrower.
    BadgeInfo extremes = validRecord();
    extremes.open = -1;
    extremes.recent[0].id = std::numeric_limits<std::int64_t>::max();
    extremes.recent[1].id = std::numeric_limits<std::int64_t>::min();
    readable(
        "integers at the ends of 64 bits",
        [](Json& j) {
            j["open"] = -1;
            j["recent"][0]["id"] = std::numeric_limits<std::int64_t>::max();
            j["recent"][1]["id"] = std::numeric_limits<std::int64_t>::min();
        },
        extremes);
    return out;
}

TEST(BadgeInfoTest, DecodingIsStrictAboutEveryMember)
{
    for (const auto& c : cases()) {
        // Made anew for each case, so that one change never adds to another.
        Json answer = validAnswer();
        c.change(answer);
        EXPECT_EQ(describe(decodeBadge(answer.dump())), describe(c.expected)) << c.name;
    }
}

TEST(BadgeInfoTest, TextThatIsNoBadgeObjectIsUnreadable)
{
    // Each body fails as a whole text. The cut at 40 bytes falls inside the first case, and the
    // trailing "{}" shows that one complete object is not enough if anything follows. The byte FC
    // is ü in Latin-1 but never occurs in UTF-8; it stands in an ordinary literal because the raw
    // ones around it would keep the escape as typed.
    const std::pair<const char*, std::string> bodies[] = {
        {"empty", ""},
        {"a login page", "<!doctype html><title>Anmelden</title>"},
        {"an array", "[" + validAnswer().dump() + "]"},
        {"cut off", validAnswer().dump().substr(0, 40)},
        {"followed by more", validAnswer().dump() + " {}"},
        {"not UTF-8",
         R"({"open": 1, "recent": [{"id": 1, "lane": "x", "from": "M)"
         "\xFC"
         R"(ller", "subject": "s", "summary": ""}]})"},
    };
    for (const auto& [name, body] : bodies) EXPECT_EQ(describe(decodeBadge(body)), "unreadable") << name;
}

TEST(BadgeInfoTest, ACasePathNamesTheIdAndTheNotice)
{
    EXPECT_EQ(casePath(4711), "/arbeitsplatz?v=4711&von=mitteilung");
    // The id is written as it is, sign included; casePath does not check its range.
    EXPECT_EQ(casePath(-3), "/arbeitsplatz?v=-3&von=mitteilung");
}

} // namespace
} // namespace orvanta
