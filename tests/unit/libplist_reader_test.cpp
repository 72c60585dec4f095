/*
 * Reads XML and binary property lists and checks the values that come out, as well as the input
 * that must give no document. XML is written out as text; binary input is mostly made by libplist
 * from a tree, which binaryOf turns into bytes and frees. For whole documents, describe flattens a
 * value and what lies below it into one string, so that a libplist document and a hand-built one
 * can be compared at once. The last test works on real folders under /tmp and removes them at its
 * end.
 */
#include "fakes/property_lists.h"
#include "posix/libplist_reader.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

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

TEST(LibplistReaderTest, ReadsAnXmlExportWhereItLies)
{
    const auto document = posix::LibplistReader().read(exportXml);
    ASSERT_TRUE(document);
    const auto transactions = document->root().find("transactions");
    ASSERT_EQ(transactions.kind(), PropertyKind::Array);
    ASSERT_EQ(transactions.size(), 1u);
    // Dereferencing begin() needs at least one element, which the size assertion above guarantees.
    const auto first = *transactions.items().begin();
    EXPECT_EQ(first.find("id").integer(), PropertyInteger::of(4711));
    EXPECT_EQ(first.find("amount").real(), -12.5);
    EXPECT_EQ(first.find("booked").boolean(), true);
    // Dates count seconds from 2001-01-01 UTC: 9135 days to 2026-01-05 give 789264000, and ten
    // hours add 36000.
    EXPECT_EQ(first.find("bookingDate").date()->secondsSince2001, 789300000.0);
    EXPECT_EQ(first.find("name").text(), "Müller & Söhne");
    EXPECT_EQ(first.find("balance").integer(), PropertyInteger::of(-3)) << "negative integers stay negative";
    // The length is given because the first byte is a NUL; without it the expected view would be
    // empty.
    EXPECT_EQ(first.find("raw").data(), std::string_view("\x00\x01\x02", 3));
    std::vector<std::string> keys;
    for (const auto& member : first.members()) keys.emplace_back(member.key);
    EXPECT_EQ(keys, (std::vector<std::string> {"id", "amount", "booked", "bookingDate", "name", "balance", "raw"}))
        << "in the document's order";
}

// The document in the binary form, as libplist writes it; frees `root`.
std::string binaryOf(plist_t root)
{
    // plist_to_bin allocates the buffer itself, so the tree can go before the bytes are copied,
    // and the buffer is released only after the copy. The length comes separately because binary
    // data may contain NULs.
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    plist_free(root);
    std::string out(bytes, length);
    std::free(bytes);
    return out;
}

TEST(LibplistReaderTest, ReadsTheBinaryFormToo)
{
    plist_t root = plist_new_array();
    plist_t item = plist_new_dict();
    plist_dict_set_item(item, "amount", plist_new_real(-4.25));
    // The second argument is in microseconds, so 500000 becomes the .5 expected below.
    plist_dict_set_item(item, "valueDate", plist_new_date(789300000, 500000));
    // The array takes over the item, as the dictionary took over its values, so freeing the root
    // in binaryOf frees the whole tree.
    plist_array_append_item(root, item);

    // The bytes are a temporary that ends with this statement, while the values are asked for
    // afterwards, so the document must not depend on the caller's buffer.
    const auto document = posix::LibplistReader().read(binaryOf(root));
    ASSERT_TRUE(document);
    const auto first = *document->root().items().begin();
    EXPECT_EQ(first.find("amount").real(), -4.25);
    EXPECT_EQ(first.find("valueDate").date()->secondsSince2001, 789300000.5);
}

// Both formats hold integers from -2^63 to 2^64-1; the bits of the largest ones are those of
// negative numbers, and only the document says which it wrote.
TEST(LibplistReaderTest, IntegersKeepTheSignTheDocumentWrote)
{
    // The list holds both ends of the range and pairs that share their 64 bits: -1 with
    // 18446744073709551615, and 9223372036854775808 with -9223372036854775808. Only the sign kept
    // beside the bits tells them apart.
    const char* const cases[] = {
        "0", "-1", "9223372036854775807", "9223372036854775808", "18446744073709551615", "-9223372036854775808",
    };
    for (const char* number : cases) {
        const std::string xml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">"
                                            "<array><integer>") +
            number + "</integer></array></plist>";
        const auto fromXml = posix::LibplistReader().read(xml);
        ASSERT_TRUE(fromXml) << number;
        const auto read = (*fromXml->root().items().begin()).integer();
        ASSERT_TRUE(read) << number;
        EXPECT_EQ(read->decimal(), number) << "XML";
        EXPECT_EQ(read->negative, number[0] == '-') << number;

        // The same document in the binary form, as libplist writes it.
        plist_t root = nullptr;
        plist_from_xml(xml.data(), static_cast<std::uint32_t>(xml.size()), &root);
        // The root stays null when the XML cannot be parsed, and binaryOf must not be given a null
        // tree.
        ASSERT_NE(root, nullptr) << number;
        const auto fromBinary = posix::LibplistReader().read(binaryOf(root));
        ASSERT_TRUE(fromBinary) << number;
        EXPECT_EQ((*fromBinary->root().items().begin()).integer()->decimal(), number) << "binary";
    }
}

// A value in words, with everything a reader of the document can ask of it.
std::string describe(const PropertyValue& value)
{
    std::ostringstream out;
    // With the default six digits 789300000 would be written as 7.893e+08, and dates some seconds
    // apart would look equal. Seventeen digits tell any two doubles apart.
    out.precision(17);
    switch (value.kind()) {
    // An empty value also reports the kind Other, so its conversion to bool decides between "none"
    // and "other".
    case PropertyKind::Other: out << (value ? "other" : "none"); break;
    case PropertyKind::Boolean: out << (*value.boolean() ? "true" : "false"); break;
    case PropertyKind::Integer: out << value.integer()->decimal(); break;
    // The suffix keeps a real 2 from looking like an integer 2.
    case PropertyKind::Real: out << *value.real() << 'r'; break;
    case PropertyKind::Text: out << '"' << *value.text() << '"'; break;
    case PropertyKind::Date: out << "date " << value.date()->secondsSince2001; break;
    case PropertyKind::Data: out << "data " << value.data()->size(); break;
    case PropertyKind::Array:
        out << value.size() << '[';
        for (const auto item : value.items()) out << describe(item) << ',';
        out << ']';
        break;
    case PropertyKind::Dictionary:
        out << value.size() << '{';
        for (const auto& member : value.members()) {
            // Each member is written twice, once as iteration gives it and once as find gives it
            // for the same key. With a repeated key find cannot match both entries, so the string
            // also records which one it picks. A member {"c": 1} becomes c=1/1.
            out << member.key << '=' << describe(member.value) << '/' << describe(value.find(member.key)) << ',';
        }
        out << '}';
        break;
    }
    // Every other question has no answer.
    if (value.kind() != PropertyKind::Boolean) out << (value.boolean() ? " boolean?" : "");
    // A question that rightly has no answer adds nothing to the string; an unexpected answer
    // leaves a marker such as " integer?", which shows up in the comparison.
    if (value.kind() != PropertyKind::Integer) out << (value.integer() ? " integer?" : "");
    if (value.kind() != PropertyKind::Real) out << (value.real() ? " real?" : "");
    if (value.kind() != PropertyKind::Text) out << (value.text() ? " text?" : "");
    if (value.kind() != PropertyKind::Date) out << (value.date() ? " date?" : "");
    if (value.kind() != PropertyKind::Data) out << (value.data() ? " data?" : "");
    // Arrays and dictionaries both have a size, so only the other kinds must report zero.
    if (value.kind() != PropertyKind::Array && value.kind() != PropertyKind::Dictionary)
        out << (value.size() != 0 ? " size?" : "");
    // Asking a value that is no array for its items must give an empty range, not a failure.
    if (value.kind() != PropertyKind::Array) out << (value.items().begin() != std::default_sentinel ? " items?" : "");
    if (value.kind() != PropertyKind::Dictionary) {
        out << (value.members().begin() != std::default_sentinel ? " members?" : "");
        out << (value.find("a") ? " find?" : "");
    }
    return out.str();
}

// The tests' documents read as libplist's do, so that the core meets in tests what it meets in
// the application.
TEST(LibplistReaderTest, ThePlainDocumentsOfTheTestsReadAsLibplistsDo)
{
    using namespace testing::plist;
    using testing::PropertyData;
    using testing::PropertyList;
    const auto xml = [](const std::string& body) {
        return R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0">)" + body + "</plist>";
    };
    // Each row holds the same document twice, as XML for libplist and as a plain tree built by
    // hand. A change to one needs the same change in the other.
    const struct {
        const char* name;
        std::string xml;
        PropertyList plain;
    } cases[] = {
        {"scalars",
         xml("<array><true/><false/><integer>-7</integer><real>2.5</real><string>Süß</string><string></string>"
             "<date>2026-01-05T10:00:00Z</date><data>AAEC</data><data></data></array>"),
         array({boolean(true),
                boolean(false),
                integer(-7),
                real(2.5),
                text("Süß"),
                text(""),
                {PropertyDate {789300000}},
                {PropertyData {std::string("\x00\x01\x02", 3)}},
                {PropertyData {}}})},
        {"nested",
         xml("<dict><key>a</key><array><dict/><array/></array><key>b</key><dict><key>c</key><integer>1</integer></"
             "dict></dict>"),
         dict({{"a", array({dict(), array()})}, {"b", dict({{"c", integer(1)}})}})},
        {"a repeated key",
         xml("<dict><key>a</key><integer>1</integer><key>b</key><integer>2</integer><key>a</key><integer>3</integer></"
             "dict>"),
         dict({{"a", integer(1)}, {"b", integer(2)}, {"a", integer(3)}})},
        {"a text at the top", xml("<string>a</string>"), text("a")},
    };
    for (const auto& c : cases) {
        const auto real = posix::LibplistReader().read(c.xml);
        ASSERT_TRUE(real) << c.name;
        const testing::PlainPropertyDocument plain(c.plain);
        EXPECT_EQ(describe(plain.root()), describe(real->root())) << c.name;
    }
    EXPECT_EQ(describe(PropertyValue()), "none") << "an empty value answers nothing";
}

TEST(LibplistReaderTest, AKeyIsFoundOnlyWhole)
{
    const auto document = posix::LibplistReader().read(
        R"(<plist version="1.0"><dict><key>amount</key><integer>1</integer></dict></plist>)");
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->root().find("amount"));
    // The eight characters are "amount", a NUL and an x. A comparison that stopped at the NUL
    // would see "amount" and wrongly find the member.
    EXPECT_FALSE(document->root().find(std::string_view("amount\0x", 8))) << "not cut at a NUL";
    EXPECT_FALSE(document->root().find("amoun"));
    EXPECT_FALSE(document->root().find(""));
}

TEST(LibplistReaderTest, WhatIsNoPropertyListReadsAsNothing)
{
    // In turn: nothing at all, ordinary text, XML that breaks off, the binary signature with no
    // valid content behind it, and JSON.
    const char* cases[] = {"", "Kontoabgleich fertig", "<plist><dict><key>a</key>", "bplist00garbage", "{\"a\": 1}"};
    for (const char* text : cases) EXPECT_FALSE(posix::LibplistReader().read(text)) << text;
}

// libplist asserts, ending the process, when it hands out a key with a NUL in it. Found by
// bank_export_fuzz.
TEST(LibplistReaderTest, ABinaryDocumentWithANulInATextReadsAsNothing)
{
    // Both texts of a row have the same length, six or five bytes, so the lengths and offsets
    // stored in the binary document still hold after the swap and the NUL is the only change. The
    // explicit lengths keep that NUL in the strings.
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
        std::string bytes = binaryOf(root);
        const auto at = bytes.find(c.from);
        // The swap relies on libplist storing these ASCII texts byte for byte; if they were not
        // found, replace would throw.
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
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array, not
    // a pointer to a literal.
    char pattern[] = "/tmp/orvanta-bundle-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path root = pattern;
    // Makes the folder with its Contents and returns its path. Empty info writes no Info.plist,
    // which is the case of D.app. The stream is a temporary, so the file is closed before the
    // bundle is read.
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
    // An identifier of another type is not turned into text: the integer 1 gives no identifier,
    // just like a missing key.
    EXPECT_FALSE(posix::bundleIdentifier(bundle("C.app", plist("<key>CFBundleIdentifier</key><integer>1</integer>"))));
    EXPECT_FALSE(posix::bundleIdentifier(bundle("D.app", "")));
    EXPECT_FALSE(posix::bundleIdentifier(bundle("E.app", "not a plist")));
    EXPECT_FALSE(posix::bundleIdentifier(root / "Missing.app"));
    std::filesystem::remove_all(root);
}

} // namespace
} // namespace orvanta
