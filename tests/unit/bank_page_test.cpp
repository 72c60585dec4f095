#include "bridges/bank_page.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

TEST(BankPageTest, TheUploadScriptPostsTheBatchAndHandsBackOnlyNumbers)
{
    EXPECT_EQ(BankPage::uploadScript(),
              "const m = document.querySelector('meta[name=csrf-token]');\n"
              "const r = await fetch('/api/app/bank', { method: 'POST', credentials: 'same-origin', headers: { "
              "'content-type': 'application/json', 'x-csrf-token': m ? m.content : '' }, body });\n"
              "const j = await r.json().catch(() => ({}));\n"
              "const n = (v) => typeof v === 'number' ? v : 0;\n"
              "return [n(j.received), n(j.matched)];");
}

} // namespace
} // namespace orvanta
