/*
 * Checks the JSON text made for one batch of bank records: which records go in, and when there is
 * no text at all.
 */
#include "bridges/bank_upload_body.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace orvanta {
namespace {

TEST(BankUploadBodyTest, AnUploadBodyHoldsOneBatchOfRecords)
{
    std::vector<Bank::Record> records;
    for (int i = 0; i < 7; ++i) records.push_back({std::to_string(i), "2026-01-05", -1.0 - i, "EUR", "", "", ""});
    // Seven records from start 5 leave indexes 5 and 6, far below the limit of 500, so the second
    // amount is -1.0 - 6 = -7.0.
    const auto body = Bank::uploadBody(records, 5, 500);
    ASSERT_TRUE(body);
    const auto parsed = nlohmann::json::parse(*body);
    ASSERT_EQ(parsed.size(), 1u);
    ASSERT_EQ(parsed["transactions"].size(), 2u) << "from the start to the end of the list";
    EXPECT_EQ(parsed["transactions"][0]["id"], "5");
    EXPECT_EQ(parsed["transactions"][1]["amount"], -7.0);
    EXPECT_EQ(parsed["transactions"][1].size(), 8u);
    EXPECT_EQ(body->find('\n'), std::string::npos) << "compact";

    // A text that is not UTF-8 has no JSON form, so the batch cannot be written.
    records[6].purpose = "Miete \xC3";
    // Start 5 with a limit of 2 reaches index 6, whose purpose ends in a lead byte with nothing
    // after it; start 0 with 5 stops at index 4.
    EXPECT_FALSE(Bank::uploadBody(records, 5, 2));
    EXPECT_TRUE(Bank::uploadBody(records, 0, 5)) << "a batch without that record";
}

} // namespace
} // namespace orvanta
