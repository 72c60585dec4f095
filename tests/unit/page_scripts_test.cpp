/*
 * Pins the exact text of the scripts that are run inside the pages, comparing each whole string,
 * so even a changed space or line break fails.
 */
#include "window/page_scripts.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

// The workspace's pages answer exactly these texts, so they change only together with the pages.
TEST(PageScriptsTest, AreTheTextsTheWorkspacePagesAnswer)
{
    struct Case {
        const char* name;
        std::string script;
        std::string expected;
    };
    // The scripts use names such as p, t and rows without defining them, so whoever runs one must
    // supply these. A missing page function or element gives false, a missing token or failed
    // response null. The body argument is inserted as script source: {rows, batch: 2} reads the
    // variable rows. The post ends after its checks with r still in scope, so further statements
    // can follow and read the response.
    const Case cases[] = {
        {"router", PageScripts::router(), "return window.orvantaOpen ? !!window.orvantaOpen(p, { title: t }) : false"},
        {"prompt", PageScripts::prompt(), "window.OrvantaOmni ? (OrvantaOmni.open({}), true) : false"},
        {"opening indicator", PageScripts::openingIndicator(),
         "const el = document.querySelector('[data-vd-opening]'); if (!el) return false;\n"
         "const s = el.querySelector('[data-vd-opening-t]'); if (s && t) s.textContent = t;\n"
         "return true;"},
        {"a JSON post with the page's CSRF token", PageScripts::csrfPost("/api/app/bank", "{rows, batch: 2}"),
         "const m = document.querySelector('meta[name=csrf-token]');\n"
         "if (!m) return null;\n"
         "const r = await fetch('/api/app/bank', {method: 'POST', credentials: 'same-origin',\n"
         "  headers: {'content-type': 'application/json', 'x-csrf-token': m.content}, body: JSON.stringify({rows, "
         "batch: 2})});\n"
         "if (!r.ok) return null;\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.script, c.expected) << c.name;
}

} // namespace
} // namespace orvanta
