#include "posix/libplist_reader.h"

#include <plist/plist.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orvanta::posix {
namespace {

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using Plist = std::unique_ptr<void, PlistFree>;

struct IterFree {
    void operator()(void* iter) const { std::free(iter); }
};
// libplist's walks over an array or a dictionary, which it allocates for the caller to free.
using Iter = std::unique_ptr<void, IterFree>;

plist_t nodeOf(PropertyDocument::Node node)
{
    // The document hands out its nodes only as values to read; nothing writes through them.
    return const_cast<void*>(node);
}

// Whether an integer whose high bit is set was written as a negative number rather than as an
// unsigned one of 2^63 or more. libplist keeps every integer in 64 bits and remembers which of
// the two the document wrote, but says so only when it writes the value out again: with a minus,
// or as the unsigned digits. Only such integers pay for the look, and an amount or an id is
// rarely one.
bool writtenNegative(plist_t node)
{
    char* xml = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(node, &xml, &length);
    if (xml == nullptr) return false;
    const bool negative = std::string_view(xml, length).find("<integer>-") != std::string_view::npos;
    plist_to_xml_free(xml);
    return negative;
}

class ArrayCursor final : public PropertyCursor {
public:
    ArrayCursor(const PropertyDocument& document, plist_t array)
        : document_(document)
        , array_(array)
    {
        plist_array_iter iter = nullptr;
        plist_array_new_iter(array_, &iter);
        iter_.reset(iter);
    }
    bool next() override
    {
        // Walked in order: a parsed array has no index, and asking for each item by number
        // would go through the list from its start every time.
        item_ = nullptr;
        if (iter_) plist_array_next_item(array_, iter_.get(), &item_);
        return item_ != nullptr;
    }
    std::string_view key() const override { return {}; }
    PropertyValue value() const override { return {document_, item_}; }

private:
    const PropertyDocument& document_;
    plist_t array_;
    Iter iter_;
    plist_t item_ = nullptr;
};

class DictionaryCursor final : public PropertyCursor {
public:
    DictionaryCursor(const PropertyDocument& document, plist_t dictionary)
        : document_(document)
        , dictionary_(dictionary)
    {
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(dictionary_, &iter);
        iter_.reset(iter);
    }
    bool next() override
    {
        value_ = nullptr;
        key_.clear();
        if (!iter_) return false;
        char* key = nullptr;
        plist_dict_next_item(dictionary_, iter_.get(), &key, &value_);
        // libplist hands out a key only as a copy of its own.
        if (key != nullptr) key_ = key;
        std::free(key);
        return value_ != nullptr;
    }
    std::string_view key() const override { return key_; }
    PropertyValue value() const override { return {document_, value_}; }

private:
    const PropertyDocument& document_;
    plist_t dictionary_;
    Iter iter_;
    std::string key_;
    plist_t value_ = nullptr;
};

// What libplist parsed, read where it lies. libplist keeps one value of a repeated key (the
// last one, in the first one's place), so every key a dictionary shows is unique.
class LibplistDocument final : public PropertyDocument {
public:
    explicit LibplistDocument(Plist root)
        : root_(std::move(root))
    {
    }

    PropertyValue root() const override { return {*this, root_.get()}; }

    PropertyKind kind(Node node) const override
    {
        switch (plist_get_node_type(nodeOf(node))) {
        case PLIST_BOOLEAN: return PropertyKind::Boolean;
        case PLIST_UINT: return PropertyKind::Integer;
        case PLIST_REAL: return PropertyKind::Real;
        case PLIST_STRING: return PropertyKind::Text;
        case PLIST_DATE: return PropertyKind::Date;
        case PLIST_DATA: return PropertyKind::Data;
        case PLIST_ARRAY: return PropertyKind::Array;
        case PLIST_DICT: return PropertyKind::Dictionary;
        default: return PropertyKind::Other;
        }
    }
    std::optional<bool> boolean(Node node) const override
    {
        if (plist_get_node_type(nodeOf(node)) != PLIST_BOOLEAN) return std::nullopt;
        std::uint8_t value = 0;
        plist_get_bool_val(nodeOf(node), &value);
        return value != 0;
    }
    std::optional<PropertyInteger> integer(Node node) const override
    {
        if (plist_get_node_type(nodeOf(node)) != PLIST_UINT) return std::nullopt;
        std::uint64_t bits = 0;
        plist_get_uint_val(nodeOf(node), &bits);
        if (bits <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return PropertyInteger {bits};
        return PropertyInteger {bits, writtenNegative(nodeOf(node))};
    }
    std::optional<double> real(Node node) const override
    {
        if (plist_get_node_type(nodeOf(node)) != PLIST_REAL) return std::nullopt;
        double value = 0;
        plist_get_real_val(nodeOf(node), &value);
        return value;
    }
    std::optional<std::string_view> text(Node node) const override
    {
        if (plist_get_node_type(nodeOf(node)) != PLIST_STRING) return std::nullopt;
        std::uint64_t length = 0;
        const char* text = plist_get_string_ptr(nodeOf(node), &length);
        if (text == nullptr) return std::string_view();
        return std::string_view(text, static_cast<size_t>(length));
    }
    std::optional<PropertyDate> date(Node node) const override
    {
        if (plist_get_node_type(nodeOf(node)) != PLIST_DATE) return std::nullopt;
        std::int32_t seconds = 0;
        std::int32_t micros = 0;
        plist_get_date_val(nodeOf(node), &seconds, &micros);
        return PropertyDate {static_cast<double>(seconds) + static_cast<double>(micros) / 1e6};
    }
    std::optional<std::string_view> data(Node node) const override
    {
        if (plist_get_node_type(nodeOf(node)) != PLIST_DATA) return std::nullopt;
        std::uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(nodeOf(node), &length);
        if (bytes == nullptr) return std::string_view();
        return std::string_view(bytes, static_cast<size_t>(length));
    }
    std::size_t size(Node node) const override
    {
        switch (plist_get_node_type(nodeOf(node))) {
        case PLIST_ARRAY: return plist_array_get_size(nodeOf(node));
        case PLIST_DICT: return plist_dict_get_size(nodeOf(node));
        default: return 0;
        }
    }
    PropertyValue find(Node node, std::string_view key) const override
    {
        // libplist compares keys as C strings, which would find "a" for "a\0b"; no key it
        // keeps has a NUL in it.
        if (plist_get_node_type(nodeOf(node)) != PLIST_DICT || key.find('\0') != std::string_view::npos) return {};
        const std::string wanted(key);
        plist_t found = plist_dict_get_item(nodeOf(node), wanted.c_str());
        return found != nullptr ? PropertyValue(*this, found) : PropertyValue();
    }
    std::unique_ptr<PropertyCursor> items(Node node) const override
    {
        if (plist_get_node_type(nodeOf(node)) != PLIST_ARRAY) return nullptr;
        return std::make_unique<ArrayCursor>(*this, nodeOf(node));
    }
    std::unique_ptr<PropertyCursor> members(Node node) const override
    {
        if (plist_get_node_type(nodeOf(node)) != PLIST_DICT) return nullptr;
        return std::make_unique<DictionaryCursor>(*this, nodeOf(node));
    }

private:
    Plist root_;
};

// An unsigned big-endian number of `size` bytes at `at`, if the bytes are there.
std::optional<std::uint64_t> bigEndian(std::string_view bytes, std::uint64_t at, std::uint64_t size)
{
    if (size == 0 || size > 8 || at > bytes.size() || bytes.size() - at < size) return std::nullopt;
    std::uint64_t value = 0;
    for (std::uint64_t i = 0; i < size; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Whether a binary property list has a text (a key or a string) with a NUL character in it.
// libplist keeps such a text whole, but asserts, and so ends the process, when it hands out a
// key that a C string cannot hold; no export has one, so the document is refused before that.
// What does not add up here is left to libplist, which refuses it.
bool binaryTextHoldsNul(std::string_view bytes)
{
    constexpr std::size_t trailer = 32;
    if (!bytes.starts_with("bplist") || bytes.size() < 8 + trailer) return false;
    const std::uint64_t end = bytes.size() - trailer;
    const auto offsetSize = bigEndian(bytes, end + 6, 1);
    const auto objects = bigEndian(bytes, end + 8, 8);
    const auto table = bigEndian(bytes, end + 24, 8);
    if (!offsetSize || !objects || !table || *offsetSize == 0 || *offsetSize > 8) return false;
    if (*table > end || *objects > (end - *table) / *offsetSize) return false;
    for (std::uint64_t i = 0; i < *objects; ++i) {
        const auto at = bigEndian(bytes, *table + i * *offsetSize, *offsetSize);
        if (!at || *at >= end) continue;
        const auto marker = static_cast<unsigned char>(bytes[*at]);
        const unsigned kind = marker >> 4;
        // ASCII (5), UTF-16 (6) and UTF-8 (7) texts.
        if (kind < 5 || kind > 7) continue;
        std::uint64_t count = marker & 0x0F;
        std::uint64_t start = *at + 1;
        if (count == 0x0F) {
            // The length follows as an integer object: a marker 0x1n and 2^n bytes.
            const auto lengthMarker = bigEndian(bytes, start, 1);
            if (!lengthMarker || (*lengthMarker >> 4) != 1 || (*lengthMarker & 0x0F) > 3) continue;
            const std::uint64_t size = 1ULL << (*lengthMarker & 0x0F);
            const auto length = bigEndian(bytes, start + 1, size);
            if (!length) continue;
            count = *length;
            start += 1 + size;
        }
        const std::uint64_t unit = kind == 6 ? 2 : 1;
        if (start > end || count > (end - start) / unit) continue;
        for (std::uint64_t k = 0; k < count; ++k) {
            const auto character = bigEndian(bytes, start + k * unit, unit);
            if (character && *character == 0) return true;
        }
    }
    return false;
}

} // namespace

std::unique_ptr<PropertyDocument> LibplistReader::read(std::string_view bytes) const
{
    if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max()) return nullptr;
    if (binaryTextHoldsNul(bytes)) return nullptr;
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    if (root == nullptr) return nullptr;
    return std::make_unique<LibplistDocument>(Plist(root));
}

std::optional<std::string> bundleIdentifier(const std::filesystem::path& bundle)
{
    std::ifstream in(bundle / "Contents" / "Info.plist", std::ios::binary);
    if (!in) return std::nullopt;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto info = LibplistReader().read(bytes);
    if (!info) return std::nullopt;
    const auto text = info->root().find("CFBundleIdentifier").text();
    if (!text || text->empty()) return std::nullopt;
    return std::string(*text);
}

} // namespace orvanta::posix
