#pragma once

#include "ports/property_list.h"

#include <chrono>
#include <initializer_list>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace orvanta::testing {

struct PropertyEntry;

// Raw bytes of a data value.
struct PropertyData {
    std::string bytes;
};

// A property list written out as plain data, for tests to say what a document holds. Values the
// formats know but the desktop does not (archiver references) are monostate.
struct PropertyList {
    using Array = std::vector<PropertyList>;
    // In the order the document has them.
    using Dictionary = std::vector<PropertyEntry>;
    std::variant<std::monostate, bool, PropertyInteger, double, std::string, PropertyDate, PropertyData, Array,
                 Dictionary>
        value;

    template <typename T> const T* as() const { return std::get_if<T>(&value); }
};

struct PropertyEntry {
    std::string key;
    PropertyList value;
};

// A plain property list read as a document, as the real reader hands out what libplist parsed.
// Like libplist it shows one value for a key a dictionary repeats, the last one in the first
// one's place.
class PlainPropertyDocument final : public PropertyDocument {
public:
    explicit PlainPropertyDocument(PropertyList root)
        : root_(std::move(root))
    {
    }

    PropertyValue root() const override { return {*this, &root_}; }

    PropertyKind kind(Node node) const override
    {
        struct Visitor {
            PropertyKind operator()(std::monostate) const { return PropertyKind::Other; }
            PropertyKind operator()(bool) const { return PropertyKind::Boolean; }
            PropertyKind operator()(PropertyInteger) const { return PropertyKind::Integer; }
            PropertyKind operator()(double) const { return PropertyKind::Real; }
            PropertyKind operator()(const std::string&) const { return PropertyKind::Text; }
            PropertyKind operator()(const PropertyDate&) const { return PropertyKind::Date; }
            PropertyKind operator()(const PropertyData&) const { return PropertyKind::Data; }
            PropertyKind operator()(const PropertyList::Array&) const { return PropertyKind::Array; }
            PropertyKind operator()(const PropertyList::Dictionary&) const { return PropertyKind::Dictionary; }
        };
        return std::visit(Visitor {}, of(node).value);
    }
    std::optional<bool> boolean(Node node) const override { return valueOf<bool>(node); }
    std::optional<PropertyInteger> integer(Node node) const override { return valueOf<PropertyInteger>(node); }
    std::optional<double> real(Node node) const override { return valueOf<double>(node); }
    std::optional<std::string_view> text(Node node) const override
    {
        const auto* text = of(node).as<std::string>();
        return text != nullptr ? std::optional<std::string_view>(*text) : std::nullopt;
    }
    std::optional<PropertyDate> date(Node node) const override { return valueOf<PropertyDate>(node); }
    std::optional<std::string_view> data(Node node) const override
    {
        const auto* data = of(node).as<PropertyData>();
        return data != nullptr ? std::optional<std::string_view>(data->bytes) : std::nullopt;
    }
    std::size_t size(Node node) const override
    {
        if (const auto* items = of(node).as<PropertyList::Array>()) return items->size();
        if (const auto* entries = of(node).as<PropertyList::Dictionary>()) return shown(*entries).size();
        return 0;
    }
    PropertyValue find(Node node, std::string_view key) const override
    {
        const auto* entries = of(node).as<PropertyList::Dictionary>();
        if (entries == nullptr) return {};
        for (auto entry = entries->rbegin(); entry != entries->rend(); ++entry) {
            if (entry->key == key) return {*this, &entry->value};
        }
        return {};
    }
    std::unique_ptr<PropertyCursor> items(Node node) const override
    {
        const auto* items = of(node).as<PropertyList::Array>();
        if (items == nullptr) return nullptr;
        std::vector<std::pair<std::string_view, PropertyValue>> walk;
        for (const auto& item : *items) walk.emplace_back(std::string_view(), PropertyValue(*this, &item));
        return std::make_unique<Cursor>(std::move(walk));
    }
    std::unique_ptr<PropertyCursor> members(Node node) const override
    {
        const auto* entries = of(node).as<PropertyList::Dictionary>();
        if (entries == nullptr) return nullptr;
        std::vector<std::pair<std::string_view, PropertyValue>> walk;
        for (const auto* entry : shown(*entries)) walk.emplace_back(entry->key, find(node, entry->key));
        return std::make_unique<Cursor>(std::move(walk));
    }

private:
    class Cursor final : public PropertyCursor {
    public:
        explicit Cursor(std::vector<std::pair<std::string_view, PropertyValue>> walk)
            : walk_(std::move(walk))
        {
        }
        bool next() override { return ++at_ < walk_.size(); }
        std::string_view key() const override { return walk_[at_].first; }
        PropertyValue value() const override { return walk_[at_].second; }

    private:
        std::vector<std::pair<std::string_view, PropertyValue>> walk_;
        std::size_t at_ = static_cast<std::size_t>(-1);
    };

    static const PropertyList& of(Node node) { return *static_cast<const PropertyList*>(node); }
    template <typename T> static std::optional<T> valueOf(Node node)
    {
        const auto* value = of(node).as<T>();
        return value != nullptr ? std::optional<T>(*value) : std::nullopt;
    }
    // The entries of a dictionary that a reader shows: the first of each key.
    static std::vector<const PropertyEntry*> shown(const PropertyList::Dictionary& entries)
    {
        std::vector<const PropertyEntry*> first;
        for (const auto& entry : entries) {
            bool seen = false;
            for (const auto* earlier : first) seen = seen || earlier->key == entry.key;
            if (!seen) first.push_back(&entry);
        }
        return first;
    }

    PropertyList root_;
};

} // namespace orvanta::testing

// Short ways to write property lists in tests, as an export would have them.
namespace orvanta::testing::plist {

inline PropertyList integer(std::int64_t value)
{
    return {PropertyInteger::of(value)};
}
// An integer above the signed range, as both formats can write one.
inline PropertyList unsignedInteger(std::uint64_t value)
{
    return {PropertyInteger::unsignedOf(value)};
}
inline PropertyList real(double value)
{
    return {value};
}
inline PropertyList text(std::string value)
{
    return {std::move(value)};
}
inline PropertyList boolean(bool value)
{
    return {value};
}
inline PropertyList array(std::initializer_list<PropertyList> items = {})
{
    return {PropertyList::Array(items)};
}
inline PropertyList dict(std::initializer_list<PropertyEntry> entries = {})
{
    return {PropertyList::Dictionary(entries)};
}
// The date of a UTC time stamp, from its calendar parts.
inline PropertyList date(int year, unsigned month, unsigned day, int hour = 12, int minute = 0)
{
    using namespace std::chrono;
    const auto at = sys_days {std::chrono::year {year} / month / day} + hours(hour) + minutes(minute);
    return {PropertyDate {static_cast<double>((at - sys_seconds {seconds(978307200)}).count())}};
}

// Stands for a key left out of a payment.
inline PropertyList absent()
{
    return {};
}

// A booked outgoing payment with every field set; `extra` entries replace fields, and an
// `absent()` one leaves its field out.
inline PropertyList payment(std::int64_t id, double amount, std::initializer_list<PropertyEntry> extra = {})
{
    PropertyList::Dictionary entries(extra);
    const auto has = [&](const char* key) {
        for (const auto& e : entries)
            if (e.key == key) return true;
        return false;
    };
    const std::initializer_list<PropertyEntry> defaults = {
        {"id", integer(id)},
        {"amount", real(amount)},
        {"booked", boolean(true)},
        {"bookingDate", date(2026, 1, 5)},
        {"valueDate", date(2026, 1, 6)},
        {"currency", text("EUR")},
        {"name", text("Stadtwerke")},
        {"accountNumber", text("DE02120300000000202051")},
        {"purpose", text("Abschlag Januar")},
    };
    for (const auto& entry : defaults) {
        if (!has(entry.key.c_str())) entries.push_back(entry);
    }
    std::erase_if(entries,
                  [](const PropertyEntry& e) { return std::holds_alternative<std::monostate>(e.value.value); });
    return {std::move(entries)};
}

} // namespace orvanta::testing::plist
