#include "posix/libplist_reader.h"

#include <plist/plist.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>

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

} // namespace

std::optional<PropertyList> LibplistReader::read(std::string_view bytes) const
{
    if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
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
