#include "posix/libplist_reader.h"

#include <plist/plist.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>

namespace orvanta::posix {
namespace {

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using Plist = std::unique_ptr<void, PlistFree>;

// Texts libplist hands out are the caller's to free.
std::string takeText(char* text)
{
    if (text == nullptr) return {};
    std::string out(text);
    std::free(text);
    return out;
}

// Nested no deeper than any export or bundle needs, so that a hostile document cannot exhaust
// the stack.
constexpr int deepest = 64;

PropertyList convert(plist_t node, int depth)
{
    PropertyList out;
    if (depth > deepest) return out;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        std::uint8_t value = 0;
        plist_get_bool_val(node, &value);
        out.value = value != 0;
        break;
    }
    case PLIST_UINT: {
        // libplist keeps every integer in 64 bits; the formats' integers are signed, so a
        // negative one comes back as its two's complement.
        std::uint64_t value = 0;
        plist_get_uint_val(node, &value);
        out.value = static_cast<std::int64_t>(value);
        break;
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        out.value = value;
        break;
    }
    case PLIST_STRING: {
        std::uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        out.value = text != nullptr ? std::string(text, static_cast<size_t>(length)) : std::string();
        break;
    }
    case PLIST_DATE: {
        std::int32_t seconds = 0;
        std::int32_t micros = 0;
        plist_get_date_val(node, &seconds, &micros);
        out.value = PropertyDate {static_cast<double>(seconds) + static_cast<double>(micros) / 1e6};
        break;
    }
    case PLIST_DATA: {
        char* bytes = nullptr;
        std::uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        PropertyData data;
        if (bytes != nullptr) data.bytes.assign(bytes, static_cast<size_t>(length));
        std::free(bytes);
        out.value = std::move(data);
        break;
    }
    case PLIST_ARRAY: {
        PropertyList::Array items;
        items.reserve(plist_array_get_size(node));
        // Walked in order: a parsed array has no index, and asking for each item by number
        // would go through the list from its start every time.
        plist_array_iter iter = nullptr;
        plist_array_new_iter(node, &iter);
        for (;;) {
            plist_t item = nullptr;
            plist_array_next_item(node, iter, &item);
            if (item == nullptr) break;
            items.push_back(convert(item, depth + 1));
        }
        std::free(iter);
        out.value = std::move(items);
        break;
    }
    case PLIST_DICT: {
        PropertyList::Dictionary entries;
        entries.reserve(plist_dict_get_size(node));
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iter, &key, &value);
            if (value == nullptr) {
                std::free(key);
                break;
            }
            entries.push_back({takeText(key), convert(value, depth + 1)});
        }
        std::free(iter);
        out.value = std::move(entries);
        break;
    }
    default: break;
    }
    return out;
}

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

std::optional<PropertyList> LibplistReader::read(std::string_view bytes) const
{
    if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    if (binaryTextHoldsNul(bytes)) return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    if (root == nullptr) return std::nullopt;
    const Plist owned(root);
    return convert(root, 0);
}

std::optional<std::string> bundleIdentifier(const std::filesystem::path& bundle)
{
    std::ifstream in(bundle / "Contents" / "Info.plist", std::ios::binary);
    if (!in) return std::nullopt;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto info = LibplistReader().read(bytes);
    if (!info) return std::nullopt;
    const auto* id = info->find("CFBundleIdentifier");
    const auto* text = id != nullptr ? id->as<std::string>() : nullptr;
    if (text == nullptr || text->empty()) return std::nullopt;
    return *text;
}

} // namespace orvanta::posix
