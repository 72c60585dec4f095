/*
 * Checks fillScript, which puts the JSON text of a value in place of each $name$ that has one and
 * hands back the rest of the script unchanged.
 */
#include "config/script_template.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

using Json = nlohmann::json;

// A value reaches the script only as a JSON literal, whatever it holds, and is never read again
// for placeholders of its own.
TEST(ScriptTemplateTest, FillsEachPlaceholderWithItsValuesJsonText)
{
    struct Case {
        const char* name;
        std::string script;
        Json values;
        std::string filled;
    };
    // The quotes come from the JSON text, not from the script: post($channel$) with "bridge"
    // becomes post("bridge"). A byte that is no UTF-8, such as 0xff, turns into U+FFFD, written ef
    // bf bd.
    const Case cases[] = {
        {"a text", "post($channel$);", {{"channel", "bridge"}}, R"(post("bridge");)"},
        {"a number", "const limit = $limit$;", {{"limit", 65536}}, "const limit = 65536;"},
        {"every occurrence", "[$a$, $a$, $b$]", {{"a", 1}, {"b", "x"}}, R"([1, 1, "x"])"},
        {"at the very start and end", "$a$$b$", {{"a", 1}, {"b", 2}}, "12"},
        {"a text that would close the literal", "f($v$)", {{"v", "'];alert(1);//\"\\"}}, R"(f("'];alert(1);//\"\\"))"},
        {"a line break", "f($v$)", {{"v", "a\nb"}}, R"(f("a\nb"))"},
        {"a value naming another placeholder", "f($v$, $w$)", {{"v", "$w$"}, {"w", 2}}, R"(f("$w$", 2))"},
        {"a text that is no UTF-8", "f($v$)", {{"v", "a\xff"}}, "f(\"a\xef\xbf\xbd\")"},
    };
    for (const auto& c : cases) EXPECT_EQ(fillScript(c.script, c.values), c.filled) << c.name;
}

TEST(ScriptTemplateTest, LeavesDollarSignsThatOpenNoNamedPlaceholder)
{
    const Json values = {{"a", 1}};
    // A well-formed name without a value stays as written, and so does the ${a} of a JavaScript
    // template literal.
    for (const std::string script : {"$", "$$", "a$", "`${a}`", "$a", "$a-b$", "$unknown$", "$ a$", "$$a"})
        EXPECT_EQ(fillScript(script, values), script) << script;
    // The first dollar sign opens no name and stays; $a$ is then found from the second one on.
    EXPECT_EQ(fillScript("$$a$", values), "$1");
    EXPECT_EQ(fillScript("$a$", Json()), "$a$");
}

} // namespace
} // namespace orvanta
