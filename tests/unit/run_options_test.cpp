/*
 * Checks how environment variables become run options, with a map in place of the process
 * environment. One test walks along the limits of the two timing knobs, the other compares whole
 * option sets.
 */
#include "config/run_options.h"

#include <gtest/gtest.h>

#include <map>

namespace orvanta {
namespace {

using namespace std::chrono_literals;

// The transparent std::less<> lets find take the string_view directly, without building a string.
RunOptions read(const std::map<std::string, std::string, std::less<>>& variables)
{
    return readRunOptions([&](std::string_view name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        // Not set and set to an empty text stay different here; the capture device and keybinding
        // options are switched on by an empty value.
        if (found == variables.end()) return std::nullopt;
        return found->second;
    });
}

// Only whole milliseconds in each knob's range count; anything else is as if it were not set,
// so that nothing a benchmark gets wrong moves the application off its own timing.
TEST(RunOptionsTest, EachKnobTakesOnlyWholeMillisecondsInItsRange)
{
    struct Case {
        const char* value;
        // Both knobs start at 100 ms. The badge ends at 59999 and the bank at 89999, so 60000 is
        // refused for the first and taken for the second.
        std::optional<std::chrono::milliseconds> badge;
        std::optional<std::chrono::milliseconds> bank;
    };
    const Case cases[] = {
        {"100", 100ms, 100ms},
        {"1000", 1000ms, 1000ms},
        {"59999", 59999ms, 59999ms},
        {"60000", std::nullopt, 60000ms},
        {"89999", std::nullopt, 89999ms},
        {"90000", std::nullopt, std::nullopt},
        {"99", std::nullopt, std::nullopt},
        {"0", std::nullopt, std::nullopt},
        {"-500", std::nullopt, std::nullopt},
        {"+500", std::nullopt, std::nullopt},
        {"2.5", std::nullopt, std::nullopt},
        {" 500", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"99999999999999999999999", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // Both knobs get the same text in one read, so a value refused by one must not spoil the
        // other.
        const auto options = read({{"ORVANTA_BADGE_INTERVAL_MS", c.value}, {"ORVANTA_BANK_FIRST_RUN_MS", c.value}});
        EXPECT_EQ(options.badgeInterval, c.badge) << '"' << c.value << '"';
        EXPECT_EQ(options.bankFirstRun, c.bank) << '"' << c.value << '"';
    }
}

TEST(RunOptionsTest, TheSelfTestAndTheCaptureDevices)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string, std::less<>> variables;
        // Compared as a whole: fields not named in a case must keep their defaults, which catches
        // a variable that sets more than its own option.
        RunOptions expected;
    };
    const Case cases[] = {
        {"nothing set", {}, {}},
        {"a self-test picture",
         {{"ORVANTA_SMOKE_OPEN", "/tmp/p.png"}},
         {.selfTestPicture = "/tmp/p.png", .traceOpenings = true}},
        {"the self-test's variable empty: traced, no picture", {{"ORVANTA_SMOKE_OPEN", ""}}, {.traceOpenings = true}},
        {"capture devices, whatever the value", {{"ORVANTA_MOCK_CAPTURE_DEVICES", ""}}, {.mockCaptureDevices = true}},
        {"custom keybindings, whatever the value", {{"ORVANTA_CUSTOM_KEYBINDINGS", ""}}, {.customKeybindings = true}},
        {"another sandbox probe", {{"ORVANTA_SANDBOX_PROBE", "/bin/false"}}, {.sandboxProbe = "/bin/false"}},
        {"an empty sandbox probe is none", {{"ORVANTA_SANDBOX_PROBE", ""}}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(read(c.variables), c.expected) << c.name;
}

} // namespace
} // namespace orvanta
