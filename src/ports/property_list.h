#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvanta {

struct PropertyEntry;

// A date of a property list: seconds since 2001-01-01 00:00:00 UTC, the epoch of the format.
struct PropertyDate {
    double secondsSince2001 = 0;
};

// Raw bytes of a data value.
struct PropertyData {
    std::string bytes;
};

// One value of a property list as plain data, so that rules can walk what another program wrote
// without any parser's types. Integers are signed 64-bit, as the formats store them. Values the
// formats know but this tree does not (archiver references) are monostate.
struct PropertyList {
    using Array = std::vector<PropertyList>;
    // In the order the document has them.
    using Dictionary = std::vector<PropertyEntry>;
    std::variant<std::monostate, bool, std::int64_t, double, std::string, PropertyDate, PropertyData, Array, Dictionary>
        value;

    // The value of `key` when this is a dictionary that has it; the first one if a document
    // repeats a key.
    const PropertyList* find(std::string_view key) const;
    template <typename T> const T* as() const { return std::get_if<T>(&value); }
};

struct PropertyEntry {
    std::string key;
    PropertyList value;
};

inline const PropertyList* PropertyList::find(std::string_view key) const
{
    const auto* entries = as<Dictionary>();
    if (entries == nullptr) return nullptr;
    for (const auto& entry : *entries) {
        if (entry.key == key) return &entry.value;
    }
    return nullptr;
}

// Reads property lists that come from outside, in the formats the desktop knows (XML and binary).
class PropertyListReader {
public:
    virtual ~PropertyListReader() = default;
    // Nothing when the bytes are no property list.
    virtual std::optional<PropertyList> read(std::string_view bytes) const = 0;
};

} // namespace orvanta
