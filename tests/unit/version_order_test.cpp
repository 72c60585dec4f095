#include "app/version_order.h"

#include <gtest/gtest.h>

#include <string>

namespace orvanta {
namespace {

std::string describe(std::strong_ordering order)
{
    if (order == std::strong_ordering::less) return "before";
    if (order == std::strong_ordering::greater) return "after";
    return "same";
}

TEST(VersionOrderTest, RunsOfDigitsCountByValueEverythingElseByCharacter)
{
    struct Case {
        const char* a;
        const char* b;
        const char* expected; // where a stands against b
    };
    const Case cases[] = {
        {"1.10", "1.9", "after"},
        {"2.0", "1.9.9", "after"},
        {"1.9.9", "2.0", "before"},
        {"0.1.0", "0.1.0", "same"},
        {"1.0", "1.0.1", "before"},
        {"1.0.1", "1.0", "after"},
        {"10", "9", "after"},
        {"1.01", "1.1", "same"},
        {"1.002", "1.1", "after"},
        {"007", "7", "same"},
        // Longer than any integer: still by value.
        {"1.123456789012345678901234567890", "1.123456789012345678901234567889", "after"},
        {"1.99999999999999999999", "1.100000000000000000000", "before"},
        // Other characters by their code, with no regard to letter case or locale.
        {"1.0b", "1.0a", "after"},
        {"1.0B", "1.0a", "before"},
        {"1.0-beta", "1.0.1", "before"}, // "-" comes before "."
        {"1.0", "1.0-beta", "before"},
        {"v2", "1", "after"}, // a letter after a digit by its code
        {"1 2", "1.2", "before"},
        {"ä", "z", "after"},
        {"", "0", "before"},
        {"", "", "same"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(describe(compareVersions(c.a, c.b)), c.expected) << c.a << " against " << c.b;
        // And the same seen from the other side.
        const std::string mirrored = std::string(c.expected) == "after" ? "before"
            : std::string(c.expected) == "before"                       ? "after"
                                                                        : "same";
        EXPECT_EQ(describe(compareVersions(c.b, c.a)), mirrored) << c.b << " against " << c.a;
    }
}

} // namespace
} // namespace orvanta
