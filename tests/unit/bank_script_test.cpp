/*
 * Pins the AppleScript text built for an export and the check on bundle identifiers, which are set
 * between quotes in that text.
 */
#include "bridges/bank_script.h"

#include <gtest/gtest.h>

#include <utility>

namespace orvanta {
namespace {

TEST(BankScriptTest, TheScriptIsFixedTextAroundTheIdAndTheDate)
{
    EXPECT_EQ(Bank::exportScript("com.moneymoney-app.retail", "2025-12-02"),
              "tell application id \"com.moneymoney-app.retail\" to export transactions from date \"2025-12-02\" as "
              "\"plist\"");
}

TEST(BankScriptTest, OnlyNamesPassAsBundleIdentifiers)
{
    // A quote would close the script's string early and let the rest run as commands, so spaces,
    // line breaks and letters beyond ASCII are refused along with it.
    const std::pair<const char*, bool> cases[] = {
        {"com.moneymoney-app.retail", true},
        {"Com.Example.App2", true},
        {"", false},
        {"com.x\" to do shell script \"id", false},
        {"com.example app", false},
        {"com.example\napp", false},
        {"com.exämple", false},
    };
    for (const auto& [id, expected] : cases) EXPECT_EQ(Bank::isBundleIdentifier(id), expected) << id;
}

} // namespace
} // namespace orvanta
