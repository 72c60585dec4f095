/*
 * Turns the service's badge answer into a BadgeInfo, all or nothing, and builds the path that
 * opens a case. decodeBadge checks the outer object and hands each entry of "recent" to
 * decodeItem, which reads its fields through the two member helpers. An empty result from a helper
 * travels up and ends the decoding.
 */
#include "bridges/badge_info.h"

#include "config/contract.h"
#include "config/json_integer.h"

#include <nlohmann/json.hpp>

namespace orvanta {
namespace {

using Json = nlohmann::json;

std::optional<std::int64_t> integerMember(const Json& object, const char* name)
{
    const auto found = object.find(name);
    if (found == object.end()) return std::nullopt;
    return jsonInteger(*found);
}

std::optional<std::string> stringMember(const Json& object, const char* name)
{
    const auto found = object.find(name);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

std::optional<BadgeInfo::Item> decodeItem(const Json& value)
{
    if (!value.is_object()) return std::nullopt;
    const auto id = integerMember(value, "id");
    auto lane = stringMember(value, "lane");
    auto from = stringMember(value, "from");
    auto subject = stringMember(value, "subject");
    auto summary = stringMember(value, "summary");
    // Tests presence, not content: an empty "subject" passes. The dereferences below rely on this
    // check.
    if (!id || !lane || !from || !subject || !summary) return std::nullopt;
    return BadgeInfo::Item {*id, std::move(*lane), std::move(*from), std::move(*subject), std::move(*summary)};
}

} // namespace

std::optional<BadgeInfo> decodeBadge(std::string_view body)
{
    // The parser refuses text that is not UTF-8, so every decoded text is valid UTF-8.
    const Json root = Json::parse(body, nullptr, /*allow_exceptions=*/false);
    // With exceptions off, a syntax error comes back as a discarded value. Valid JSON that is no
    // object, such as [], is refused as well.
    if (root.is_discarded() || !root.is_object()) return std::nullopt;

    const auto open = integerMember(root, "open");
    const auto recent = root.find("recent");
    // An empty "recent" array is accepted, and its length is not compared with "open".
    if (!open || recent == root.end() || !recent->is_array()) return std::nullopt;

    BadgeInfo info;
    info.open = *open;
    info.recent.reserve(recent->size());
    for (const auto& value : *recent) {
        auto item = decodeItem(value);
        // One unreadable entry also discards the items decoded before it.
        if (!item) return std::nullopt;
        info.recent.push_back(std::move(*item));
    }
    return info;
}

std::string casePath(std::int64_t id)
{
    return std::string(Contract::casePagePrefix) + std::to_string(id) + std::string(Contract::caseFromNotice);
}

} // namespace orvanta
