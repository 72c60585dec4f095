/*
 * Turns the JSON values of the settings store into C++ types: a value that is missing or of the
 * wrong type becomes a fallback, false, nothing or an empty list. Each reader fetches its key once
 * per call through Settings::read and keeps no state, so calls can come in any order.
 */
#include "config/settings_values.h"

namespace orvanta::settings {
namespace {

// Only the first character left after the skipping decides: " +007" stops at 7 and is true, "0x1"
// stops at x and is false, and "-0" runs out of text and is false.
bool stringIsTrue(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    while (i < text.size() && text[i] == '0') ++i;
    if (i == text.size()) return false;
    const char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// A stored list whose every item is of the wanted type; anything else reads as empty.
template <typename T, typename IsItem>
std::vector<T> listOf(const Settings& settings, std::string_view key, IsItem isItem)
{
    const auto value = settings.read(key);
    std::vector<T> out;
    if (!value || !value->is_array()) return out;
    for (const auto& item : *value) {
        // One wrong item discards those already taken, so ["a", 1] gives an empty list, not "a"
        // alone.
        if (!isItem(item)) return {};
        out.push_back(item.get<T>());
    }
    return out;
}

} // namespace

bool boolObject(const Settings& settings, std::string_view key, bool fallback)
{
    const auto value = settings.read(key);
    return value && value->is_boolean() ? value->get<bool>() : fallback;
}

bool boolValue(const Settings& settings, std::string_view key)
{
    const auto value = settings.read(key);
    if (!value) return false;
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_number_integer()) return value->get<std::int64_t>() != 0;
    if (value->is_number()) return value->get<double>() != 0.0;
    if (value->is_string()) return stringIsTrue(value->get_ref<const std::string&>());
    return false;
}

std::optional<std::string> string(const Settings& settings, std::string_view key)
{
    const auto value = settings.read(key);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

std::vector<std::string> stringList(const Settings& settings, std::string_view key)
{
    return listOf<std::string>(settings, key, [](const nlohmann::json& item) { return item.is_string(); });
}

} // namespace orvanta::settings
