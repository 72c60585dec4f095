// The badge answer: the service's JSON with the count of waiting cases and the latest ones.
//
// Input: the answer's body.
#include "bridges/badge_info.h"
#include "fuzz_support.h"

#include <nlohmann/json.hpp>

namespace {

using namespace orvanta;
using Json = nlohmann::json;

// The answer as the service writes it.
std::string encode(const BadgeInfo& info)
{
    Json recent = Json::array();
    for (const auto& item : info.recent) {
        recent.push_back({{"id", item.id},
                          {"lane", item.lane},
                          {"from", item.from},
                          {"subject", item.subject},
                          {"summary", item.summary}});
    }
    return Json {{"open", info.open}, {"recent", recent}}.dump();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto info = decodeBadge(body);
    if (!info) return 0;
    // Every text read is UTF-8, so the answer writes again (dump() throws on anything else), and
    // what it writes reads back as the same count and the same cases in the same order.
    std::string again;
    try {
        again = encode(*info);
    } catch (const Json::exception&) {
        FUZZ_CHECK(!"a decoded badge holds a text that is not UTF-8");
    }
    const auto reread = decodeBadge(again);
    FUZZ_CHECK(reread.has_value());
    FUZZ_CHECK(reread->open == info->open);
    FUZZ_CHECK(reread->recent.size() == info->recent.size());
    FUZZ_CHECK(*reread == *info);
    for (const auto& item : info->recent)
        FUZZ_CHECK(casePath(item.id).find(std::to_string(item.id)) != std::string::npos);
    return 0;
}
