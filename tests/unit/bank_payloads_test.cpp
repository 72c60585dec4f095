/*
 * Checks both directions of the exchange with the page: its answer to an upload becomes two
 * counts, and totals or a failure become the JSON it is told.
 */
#include "bridges/bank_page.h"
#include "bridges/bank_payloads.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace orvanta {
namespace {

TEST(BankPayloadsTest, WhatAPageAnswerCounts)
{
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    struct Case {
        const char* name;
        ScriptResult answer;
        Bank::Counts expected;
    };
    // Each position is read on its own, so a bad element costs just its own count: {"5", 2} gives
    // {0, 2}. The fraction -1.5 is cut to -1, and 1e300 is capped, since converting a double
    // beyond the integer's range is undefined in C++.
    const Case cases[] = {
        {"two integers", {true, {3, 2}, {}}, {3, 2}},
        {"fractions count toward zero", {true, {17.5, 2.9}, {}}, {17, 2}},
        {"texts count nothing", {true, {"5", 2}, {}}, {0, 2}},
        {"arrays count nothing", {true, {nlohmann::json::array({1, 2}), nlohmann::json::array()}, {}}, {0, 0}},
        {"a missing second element", {true, {4}, {}}, {4, 0}},
        {"an empty array", {true, nlohmann::json::array(), {}}, {0, 0}},
        {"an object", {true, {{"received", 3}}, {}}, {0, 0}},
        {"nothing", {true, nullptr, {}}, {0, 0}},
        {"a failed call", {false, nullptr, "TypeError: Load failed"}, {0, 0}},
        {"numbers beyond any count", {true, {-1.5, 1e300}, {}}, {-1, most}},
    };
    for (const auto& c : cases) EXPECT_EQ(Bank::batchCounts(c.answer), c.expected) << c.name;
    // 5 more on the largest value stays there instead of overflowing, while 1 + 2 still gives 3.
    EXPECT_EQ((Bank::Counts {most, 1} + Bank::Counts {5, 2}), (Bank::Counts {most, 3})) << "sums stop at the largest";
}

TEST(BankPayloadsTest, ThePayloadsThePageHears)
{
    using F = Bank::Failure;
    EXPECT_EQ(Bank::failurePayload(F::NotInstalled).dump(), R"({"error":"not_installed"})");
    EXPECT_EQ(Bank::failurePayload(F::Denied).dump(), R"({"error":"denied"})");
    EXPECT_EQ(Bank::failurePayload(F::Locked).dump(), R"({"error":"locked"})");
    EXPECT_EQ(Bank::failurePayload(F::Failed).dump(), R"({"error":"failed"})");
    // The counts are given as received, then matched; the text has its keys in alphabetical order
    // because nlohmann's default object sorts them.
    EXPECT_EQ(Bank::countsPayload({1234, 17}, true).dump(), R"({"auto":true,"matched":17,"received":1234})");
    EXPECT_EQ(BankPage::doneScript(Bank::countsPayload({3, 1}, false)),
              R"(void (window.OrvantaBankDone && window.OrvantaBankDone({"auto":false,"matched":1,"received":3})))");
}

} // namespace
} // namespace orvanta
