/*
 * Copies the script in one pass from left to right, swapping known placeholders for JSON text.
 * Inserted values are not scanned again, so a dollar sign within one stays literal.
 */
#include "config/script_template.h"

namespace orvanta {
namespace {

bool isNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

} // namespace

std::string fillScript(std::string_view script, const nlohmann::json& values)
{
    std::string filled;
    filled.reserve(script.size());
    std::size_t at = 0;
    while (at < script.size()) {
        const std::size_t open = script.find('$', at);
        if (open == std::string_view::npos) break;
        filled.append(script, at, open - at);
        std::size_t end = open + 1;
        while (end < script.size() && isNameCharacter(script[end])) ++end;
        const bool named = end > open + 1 && end < script.size() && script[end] == '$';
        const auto value = named ? values.find(std::string(script.substr(open + 1, end - open - 1))) : values.end();
        // Only the opening dollar sign is consumed, so the next one can still open a name: in
        // `$x$channel$` with only `channel` known, `$x` stays and `$channel$` is filled.
        if (value == values.end()) {
            filled += '$';
            at = open + 1;
            continue;
        }
        filled += value->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        at = end + 1;
    }
    filled.append(script, std::min(at, script.size()));
    return filled;
}

} // namespace orvanta
