/*
 * Holds the upload script to its exact text, in which a missing token becomes an empty header, an
 * unreadable reply an empty object, and a count that is no number 0.
 */
#include "bridges/bank_page.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

TEST(BankPageTest, TheUploadScriptPostsTheBatchAndHandsBackOnlyNumbers)
{
    EXPECT_EQ(BankPage::uploadScript(), R"(const m = document.querySelector('meta[name=' + "csrf-token" + ']');
const r = await fetch("/api/app/bank", {
  method: 'POST',
  credentials: 'same-origin',
  headers: {'content-type': 'application/json', ["x-csrf-token"]: m ? m.content : ''},
  body,
});
const j = await r.json().catch(() => ({}));
const n = (v) => typeof v === 'number' ? v : 0;
return [n(j.received), n(j.matched)];
)");
}

} // namespace
} // namespace orvanta
