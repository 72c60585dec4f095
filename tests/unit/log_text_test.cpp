#include "config/log_text.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

TEST(LogTextTest, TextFromOutsideIsShortAndOnOneLine)
{
    EXPECT_EQ(logText("javascript:a\nOrvanta öffnen: 1 ms"), "javascript:a?Orvanta öffnen: 1 ms");
    const std::string longReference = "javascript:" + std::string(300, 'x');
    const std::string logged = logText(longReference);
    EXPECT_EQ(logged, "javascript:" + std::string(189, 'x') + " \u2026");
    // A cut inside a character leaves none of it behind.
    const std::string umlauts = std::string(199, 'a') + "ää";
    EXPECT_EQ(logText(umlauts), std::string(199, 'a') + " \u2026");
}

} // namespace
} // namespace orvanta
