/*
 * Turns named variables into run options through the lookup the caller passes in. Both durations
 * go through one strict parser, whose failures all end as an empty option. The two texts are kept
 * only when not empty.
 */
#include "config/run_options.h"

#include <algorithm>
#include <charconv>

namespace orvanta {
namespace {

using std::chrono::milliseconds;

// A count of milliseconds in [least, below): decimal digits only, no sign, no spaces.
std::optional<milliseconds> millisecondsIn(const std::optional<std::string>& text, milliseconds least,
                                           milliseconds below)
{
    // from_chars would take a leading minus sign and stop without an error at a stray character,
    // so the digits are checked first.
    if (!text || text->empty() || !std::ranges::all_of(*text, [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // More digits than a long long holds give an error here, so a huge value is dropped rather
    // than clamped.
    if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
    const milliseconds duration(value);
    // The upper bound is excluded: for the badge interval 59999 passes and 60000 does not.
    if (duration < least || duration >= below) return std::nullopt;
    return duration;
}

} // namespace

RunOptions readRunOptions(const std::function<std::optional<std::string>(std::string_view)>& variable)
{
    RunOptions options;
    options.badgeInterval =
        millisecondsIn(variable("ORVANTA_BADGE_INTERVAL_MS"), milliseconds(100), std::chrono::minutes(1));
    options.bankFirstRun =
        millisecondsIn(variable("ORVANTA_BANK_FIRST_RUN_MS"), milliseconds(100), std::chrono::seconds(90));
    if (auto picture = variable("ORVANTA_SMOKE_OPEN")) {
        options.traceOpenings = true;
        if (!picture->empty()) options.selfTestPicture = std::move(picture);
    }
    options.mockCaptureDevices = variable("ORVANTA_MOCK_CAPTURE_DEVICES").has_value();
    options.customKeybindings = variable("ORVANTA_CUSTOM_KEYBINDINGS").has_value();
    if (auto probe = variable("ORVANTA_SANDBOX_PROBE"); probe && !probe->empty())
        options.sandboxProbe = std::move(probe);
    return options;
}

} // namespace orvanta
