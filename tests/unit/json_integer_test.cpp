#include "config/json_integer.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvanta {
namespace {

// Read from the text as it arrives, since how the parser keeps a number (signed, unsigned or
// floating) is what the reader has to see through.
TEST(JsonIntegerTest, OnlyAnIntegerWrittenAsOneWithinSixtyFourSignedBitsIsRead)
{
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    constexpr auto least = std::numeric_limits<std::int64_t>::min();
    struct Case {
        const char* text;
        std::optional<std::int64_t> expected;
    };
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"-7", -7},
        {"9223372036854775807", most},
        {"-9223372036854775808", least},
        {"9223372036854775808", std::nullopt},
        {"18446744073709551615", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"3.0", std::nullopt},
        {"1e3", std::nullopt},
        {"-0.5", std::nullopt},
        {"\"12\"", std::nullopt},
        {"true", std::nullopt},
        {"null", std::nullopt},
        {"[1]", std::nullopt},
        {"{\"id\":1}", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(jsonInteger(nlohmann::json::parse(c.text)), c.expected) << c.text;
}

} // namespace
} // namespace orvanta
