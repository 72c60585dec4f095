#include "posix/libplist_reader.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace orvanta {
namespace {

const char* exportXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>transactions</key>
  <array>
    <dict>
      <key>id</key><integer>4711</integer>
      <key>amount</key><real>-12.5</real>
      <key>booked</key><true/>
      <key>bookingDate</key><date>2026-01-05T10:00:00Z</date>
      <key>name</key><string>Müller &amp; Söhne</string>
      <key>balance</key><integer>-3</integer>
      <key>raw</key><data>AAEC</data>
    </dict>
  </array>
</dict>
</plist>
)";

TEST(LibplistReaderTest, ReadsAnXmlExportIntoPlainValues)
{
    const auto root = posix::LibplistReader().read(exportXml);
    ASSERT_TRUE(root);
    const auto* transactions = root->find("transactions");
    ASSERT_TRUE(transactions && transactions->as<PropertyList::Array>());
    const auto& first = transactions->as<PropertyList::Array>()->at(0);
    EXPECT_EQ(*first.find("id")->as<std::int64_t>(), 4711);
    EXPECT_EQ(*first.find("amount")->as<double>(), -12.5);
    EXPECT_EQ(*first.find("booked")->as<bool>(), true);
    EXPECT_EQ(first.find("bookingDate")->as<PropertyDate>()->secondsSince2001, 789300000.0);
    EXPECT_EQ(*first.find("name")->as<std::string>(), "Müller & Söhne");
    EXPECT_EQ(*first.find("balance")->as<std::int64_t>(), -3) << "negative integers stay negative";
    EXPECT_EQ(first.find("raw")->as<PropertyData>()->bytes, std::string("\x00\x01\x02", 3));
    EXPECT_EQ(first.as<PropertyList::Dictionary>()->front().key, "id") << "in the document's order";
}

TEST(LibplistReaderTest, ReadsTheBinaryFormToo)
{
    plist_t root = plist_new_array();
    plist_t item = plist_new_dict();
    plist_dict_set_item(item, "amount", plist_new_real(-4.25));
    plist_dict_set_item(item, "valueDate", plist_new_date(789300000, 500000));
    plist_array_append_item(root, item);
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    plist_free(root);
    const std::string binary(bytes, length);
    std::free(bytes);

    const auto read = posix::LibplistReader().read(binary);
    ASSERT_TRUE(read);
    const auto& first = read->as<PropertyList::Array>()->at(0);
    EXPECT_EQ(*first.find("amount")->as<double>(), -4.25);
    EXPECT_EQ(first.find("valueDate")->as<PropertyDate>()->secondsSince2001, 789300000.5);
}

TEST(LibplistReaderTest, WhatIsNoPropertyListReadsAsNothing)
{
    const char* cases[] = {"", "Kontoabgleich fertig", "<plist><dict><key>a</key>", "bplist00garbage", "{\"a\": 1}"};
    for (const char* text : cases) EXPECT_FALSE(posix::LibplistReader().read(text)) << text;
}

// libplist asserts, ending the process, when it hands out a key with a NUL in it. Found by
// bank_export_fuzz.
TEST(LibplistReaderTest, ABinaryDocumentWithANulInATextReadsAsNothing)
{
    const auto binary = [](plist_t root) {
        char* bytes = nullptr;
        std::uint32_t length = 0;
        plist_to_bin(root, &bytes, &length);
        plist_free(root);
        std::string out(bytes, length);
        std::free(bytes);
        return out;
    };
    const struct {
        const char* name;
        std::string from;
        std::string to;
    } cases[] = {
        {"a key", "amount", std::string("amo\0nt", 6)},
        {"a text", "Miete", std::string("Mi\0te", 5)},
    };
    for (const auto& c : cases) {
        plist_t root = plist_new_dict();
        plist_dict_set_item(root, "amount", plist_new_real(-1));
        plist_dict_set_item(root, "name", plist_new_string("Miete"));
        std::string bytes = binary(root);
        const auto at = bytes.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.name;
        bytes.replace(at, c.from.size(), c.to);
        EXPECT_FALSE(posix::LibplistReader().read(bytes)) << c.name;
    }
    // A UTF-16 text with a NUL character, as the reduced input had it.
    const std::string utf16 = "bplist00\xd1\x01\x02\x62\x00\x61\x00\x00\x09\x08\x0b\x10"
                              "\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x03"
                              "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x11";
    EXPECT_FALSE(posix::LibplistReader().read(utf16));
}

TEST(LibplistReaderTest, ABundleNamesItselfInItsInfoPlist)
{
    char pattern[] = "/tmp/orvanta-bundle-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path root = pattern;
    const auto bundle = [&](const std::string& name, const std::string& info) {
        const auto folder = root / name;
        std::filesystem::create_directories(folder / "Contents");
        if (!info.empty()) std::ofstream(folder / "Contents" / "Info.plist") << info;
        return folder;
    };
    const auto plist = [](const std::string& body) {
        return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>";
    };
    EXPECT_EQ(posix::bundleIdentifier(
                  bundle("A.app", plist("<key>CFBundleIdentifier</key><string>com.moneymoney-app.retail</string>"))),
              "com.moneymoney-app.retail");
    EXPECT_FALSE(posix::bundleIdentifier(bundle("B.app", plist("<key>CFBundleName</key><string>B</string>"))));
    EXPECT_FALSE(posix::bundleIdentifier(bundle("C.app", plist("<key>CFBundleIdentifier</key><integer>1</integer>"))));
    EXPECT_FALSE(posix::bundleIdentifier(bundle("D.app", "")));
    EXPECT_FALSE(posix::bundleIdentifier(bundle("E.app", "not a plist")));
    EXPECT_FALSE(posix::bundleIdentifier(root / "Missing.app"));
    std::filesystem::remove_all(root);
}

} // namespace
} // namespace orvanta
