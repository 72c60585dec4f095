/*
 * Checks how the exit status, output and error text of a finished command become one outcome. Each
 * row goes through osascriptOutcome, and describe flattens the returned variant to a line of text,
 * so that different kinds of outcome compare as plain strings. In these rows status 0 makes the
 * output count, status 1 the error text, and a missing status gives broken whatever was written.
 */
#include "posix/osascript_output.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

std::string describe(const ScriptOutcomeKind& outcome)
{
    if (const auto* result = std::get_if<ScriptOutcome::Result>(&outcome)) return "result [" + result->text + "]";
    if (const auto* error = std::get_if<ScriptOutcome::Error>(&outcome)) {
        // A dash stands for a missing number or message. The test is for presence, so a number of
        // zero would still print as 0.
        return "error " + (error->number ? std::to_string(*error->number) : std::string("-")) + " [" +
            error->message.value_or("-") + "]";
    }
    if (std::holds_alternative<ScriptOutcome::Unavailable>(outcome)) return "unavailable";
    return "broken";
}

TEST(OsascriptOutputTest, HowTheCommandEnded)
{
    struct Case {
        const char* name;
        std::optional<int> status;
        const char* output;
        const char* errors;
        const char* expected;
    };
    // Just one line end is cut from a result: "a\n\n" gives "a\n". A closing bracket is split off
    // only when it holds a number that fits, so (-1743) leaves the message while (privat) stays in
    // it. The execution error prefix is dropped with any position before it, but a syntax error
    // keeps both.
    const Case cases[] = {
        {"a result, with the command's own line end", 0, "<plist/>\n", "", "result [<plist/>]"},
        {"a result ending in a line end of its own", 0, "a\n\n", "", "result [a\n]"},
        {"an empty result", 0, "", "", "result []"},
        {"not allowed", 1, "", "0:92: execution error: Not authorized to send Apple events to MoneyMoney. (-1743)\n",
         "error -1743 [Not authorized to send Apple events to MoneyMoney.]"},
        {"locked", 1, "", "execution error: MoneyMoney ist gesperrt (-2700)\n",
         "error -2700 [MoneyMoney ist gesperrt]"},
        {"no number", 1, "", "execution error: Etwas ging schief\n", "error - [Etwas ging schief]"},
        {"brackets that hold no number", 1, "", "execution error: Konto (privat)\n", "error - [Konto (privat)]"},
        {"a number too large", 1, "", "execution error: x (99999999999999999999)\n",
         "error - [x (99999999999999999999)]"},
        {"a script that does not compile", 1, "", "0:4: syntax error: Expected end of line. (-2741)\n",
         "error -2741 [0:4: syntax error: Expected end of line.]"},
        {"a percent sign stays", 1, "", "execution error: 100 % %d (-1)\n", "error -1 [100 % %d]"},
        {"nothing said", 1, "", "", "error - [-]"},
        {"ended by a signal", std::nullopt, "half", "", "broken"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(posix::osascriptOutcome(c.status, c.output, c.errors)), c.expected) << c.name;
}

} // namespace
} // namespace orvanta
