#include "posix/osascript_output.h"

#include <charconv>
#include <string>

namespace orvanta::posix {
namespace {

std::string_view withoutLineEnd(std::string_view text)
{
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    return text;
}

// "message (-1743)" → -1743 and "message"; a message without a number in its last brackets
// stays whole.
ScriptOutcome::Error splitNumber(std::string_view text)
{
    ScriptOutcome::Error error;
    const size_t open = text.rfind(" (");
    if (text.ends_with(')') && open != std::string_view::npos) {
        const std::string_view digits = text.substr(open + 2, text.size() - open - 3);
        std::int64_t number = 0;
        const auto [end, fault] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (fault == std::errc() && end == digits.data() + digits.size() && !digits.empty()) {
            error.number = number;
            text = text.substr(0, open);
        }
    }
    error.message = std::string(text);
    return error;
}

} // namespace

ScriptOutcomeKind osascriptOutcome(std::optional<int> exitStatus, std::string_view output, std::string_view errors)
{
    if (!exitStatus) return ScriptOutcome::Broken {"the script command was ended by a signal"};
    if (*exitStatus == 0) return ScriptOutcome::Result {std::string(withoutLineEnd(output))};

    const std::string_view text = withoutLineEnd(errors);
    if (text.empty()) return ScriptOutcome::Error {};
    constexpr std::string_view marker = "execution error: ";
    const size_t at = text.find(marker);
    // Anything else the command says about a failed script (a script that does not compile,
    // for one) is its message as it stands.
    return splitNumber(at == std::string_view::npos ? text : text.substr(at + marker.size()));
}

} // namespace orvanta::posix
