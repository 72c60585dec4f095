/*
 * Assembles JavaScript text from fixed fragments and the names in Contract; nothing is run here.
 * Apart from prompt(), the results are statements for a function body, with p and t expected as
 * that function's arguments.
 */
#include "window/page_scripts.h"

#include "config/contract.h"

#include <initializer_list>

namespace orvanta::PageScripts {
namespace {

std::string join(std::initializer_list<std::string_view> parts)
{
    std::string text;
    for (const auto part : parts) text += part;
    return text;
}

} // namespace

std::string router()
{
    const auto hook = Contract::routerHook;
    // The `!!` turns whatever the hook returns into a plain boolean.
    return join({"return window.", hook, " ? !!window.", hook, "(p, { title: t }) : false"});
}

std::string prompt()
{
    const auto hook = Contract::promptHook;
    // An expression without `return`; the comma makes it true whatever open() returns.
    return join({"window.", hook, " ? (", hook, ".open({}), true) : false"});
}

std::string openingIndicator()
{
    return join({"const el = document.querySelector('[", Contract::openingIndicator, "]'); if (!el) return false;\n",
                 "const s = el.querySelector('[", Contract::openingIndicatorText,
                 "]'); if (s && t) s.textContent = t;\n", "return true;"});
}

std::string csrfPost(std::string_view path, std::string_view valueExpression)
{
    // Both arguments are inserted unescaped: `path` must not contain a single quote, and
    // `valueExpression` is evaluated as JavaScript. The `await` needs an async function body.
    return join({"const m = document.querySelector('meta[name=", Contract::csrfMeta, "]');\n", "if (!m) return null;\n",
                 "const r = await fetch('", path, "', {method: 'POST', credentials: 'same-origin',\n",
                 "  headers: {'content-type': 'application/json', '", Contract::csrfHeader,
                 "': m.content}, body: JSON.stringify(", valueExpression, ")});\n", "if (!r.ok) return null;\n"});
}

} // namespace orvanta::PageScripts
