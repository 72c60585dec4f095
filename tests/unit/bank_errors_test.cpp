/*
 * Pins how a failed AppleScript is sorted into denied, locked or failed by its number and message,
 * and the exact text logged for it.
 */
#include "bridges/bank_errors.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace orvanta {
namespace {

TEST(BankErrorsTest, HowAFailedScriptIsTold)
{
    struct Case {
        const char* name;
        std::int64_t number;
        const char* message;
        Bank::ScriptFailure expected;
    };
    using F = Bank::ScriptFailure;
    // The number is looked at before the words: -1743 stays Denied even with "gesperrt" in the
    // message. Otherwise a piece of a word is enough, so "unlock first" counts as Locked through
    // its "lock". The messages are given lower-cased, as classify expects them.
    const Case cases[] = {
        {"not allowed to control the application", -1743, "not authorized to send apple events", F::Denied},
        {"the number before the message", -1743, "moneymoney ist gesperrt", F::Denied},
        {"locked in English", -2700, "moneymoney is locked", F::Locked},
        {"locked in German", -10000, "moneymoney ist gesperrt.", F::Locked},
        {"any word with lock in it", 1, "unlock first", F::Locked},
        {"another error", -1728, "can’t get application id", F::Failed},
        {"no number and no message", 0, "", F::Failed},
    };
    for (const auto& c : cases) EXPECT_EQ(Bank::classify(c.number, c.message), c.expected) << c.name;

    EXPECT_EQ(Bank::lowerCased("MoneyMoney ist GESPERRT"), "moneymoney ist gesperrt");
    EXPECT_EQ(Bank::lowerCased("ÄRGER MIT DER BANK"), "ärger mit der bank") << "beyond ASCII";
    EXPECT_EQ(Bank::classify(-2700, Bank::lowerCased("Database LOCKED")), F::Locked) << "read lower-cased";
}

TEST(BankErrorsTest, TheLogLineKeepsTheMessageAsItIs)
{
    // A message used as a format string would lose or expand these percent signs, so they must
    // come out unchanged.
    EXPECT_EQ(Bank::errorLine(-1743, "100 % gesperrt %@ %d %s"),
              "Orvanta Kontoabgleich: AppleScript-Fehler -1743 100 % gesperrt %@ %d %s");
    EXPECT_EQ(Bank::errorLine(0, ""), "Orvanta Kontoabgleich: AppleScript-Fehler 0 ");
}

} // namespace
} // namespace orvanta
