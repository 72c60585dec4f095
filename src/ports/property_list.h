#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace orvanta {

// A date of a property list: seconds since 2001-01-01 00:00:00 UTC, the epoch of the format.
struct PropertyDate {
    double secondsSince2001 = 0;
};

// An integer as the document writes it. Both formats hold integers from -2^63 up to 2^64-1: a
// signed 64-bit value, or an unsigned one above the signed range, told apart by the document and
// not by the bits, which are the same for -1 and 2^64-1.
struct PropertyInteger {
    std::uint64_t bits = 0;
    bool negative = false;

    static constexpr PropertyInteger of(std::int64_t value) { return {static_cast<std::uint64_t>(value), value < 0}; }
    static constexpr PropertyInteger unsignedOf(std::uint64_t value) { return {value, false}; }

    double real() const
    {
        return negative ? static_cast<double>(static_cast<std::int64_t>(bits)) : static_cast<double>(bits);
    }
    // In decimal, as the document has it.
    std::string decimal() const
    {
        return negative ? std::to_string(static_cast<std::int64_t>(bits)) : std::to_string(bits);
    }
    friend constexpr bool operator==(const PropertyInteger&, const PropertyInteger&) = default;
};

// The kinds of value the formats have; values the formats know but the desktop does not
// (archiver references) are Other.
enum class PropertyKind { Other, Boolean, Integer, Real, Text, Date, Data, Array, Dictionary };

class PropertyDocument;
class PropertyCursor;
class PropertyValue;
template <typename Element> class PropertyWalk;
struct PropertyMember;
using PropertyItems = PropertyWalk<PropertyValue>;
using PropertyMembers = PropertyWalk<PropertyMember>;

// One value of a read document, looked at where the parser left it rather than copied out, so
// that a large export is not built a second time. A handle: cheap to copy, valid as long as its
// document, and empty where there is no value (a key a dictionary does not have). Asking an empty
// handle, or one of another kind, gives nothing.
class PropertyValue {
public:
    // Where the value sits in its document; only the document knows what it points to.
    using Node = const void*;

    PropertyValue() = default;
    PropertyValue(const PropertyDocument& document, Node node)
        : document_(&document)
        , node_(node)
    {
    }

    explicit operator bool() const { return node_ != nullptr; }
    PropertyKind kind() const;
    std::optional<bool> boolean() const;
    std::optional<PropertyInteger> integer() const;
    std::optional<double> real() const;
    // Texts and bytes stay in the document.
    std::optional<std::string_view> text() const;
    std::optional<PropertyDate> date() const;
    std::optional<std::string_view> data() const;

    // How many items an array has or members a dictionary; 0 for the other kinds.
    std::size_t size() const;
    // The value of `key` when this is a dictionary that has it.
    PropertyValue find(std::string_view key) const;
    // An array's items and a dictionary's members, in the order the document has them; nothing
    // for the other kinds. Each walk goes through them once.
    PropertyItems items() const;
    PropertyMembers members() const;

private:
    const PropertyDocument* document_ = nullptr;
    Node node_ = nullptr;
};

struct PropertyMember {
    // Valid until the walk moves on.
    std::string_view key;
    PropertyValue value;
};

// Goes once through the items of an array or the members of a dictionary.
class PropertyCursor {
public:
    virtual ~PropertyCursor() = default;
    // Moves to the next item or member; false at the end.
    virtual bool next() = 0;
    // The member's key; "" for an array's item.
    virtual std::string_view key() const = 0;
    virtual PropertyValue value() const = 0;
};

// A parsed property list: it owns everything its values point into, and frees it once, when it
// goes. Values are read through PropertyValue, which calls the functions below with nodes of this
// document only, and never with an empty one.
class PropertyDocument {
public:
    using Node = PropertyValue::Node;

    PropertyDocument() = default;
    PropertyDocument(const PropertyDocument&) = delete;
    PropertyDocument& operator=(const PropertyDocument&) = delete;
    virtual ~PropertyDocument() = default;

    virtual PropertyValue root() const = 0;

    virtual PropertyKind kind(Node node) const = 0;
    virtual std::optional<bool> boolean(Node node) const = 0;
    virtual std::optional<PropertyInteger> integer(Node node) const = 0;
    virtual std::optional<double> real(Node node) const = 0;
    virtual std::optional<std::string_view> text(Node node) const = 0;
    virtual std::optional<PropertyDate> date(Node node) const = 0;
    virtual std::optional<std::string_view> data(Node node) const = 0;
    virtual std::size_t size(Node node) const = 0;
    // An empty value when the node is no dictionary or has no such key.
    virtual PropertyValue find(Node node, std::string_view key) const = 0;
    // Nothing when the node is not of that kind.
    virtual std::unique_ptr<PropertyCursor> items(Node node) const = 0;
    virtual std::unique_ptr<PropertyCursor> members(Node node) const = 0;
};

// The items or members of one value as a range for a `for` loop; it walks them once.
template <typename Element> class PropertyWalk {
public:
    explicit PropertyWalk(std::unique_ptr<PropertyCursor> cursor)
        : cursor_(std::move(cursor))
    {
    }

    class Iterator {
    public:
        using value_type = Element;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        explicit Iterator(PropertyCursor* cursor)
            : cursor_(cursor)
        {
            advance();
        }
        Element operator*() const
        {
            if constexpr (std::is_same_v<Element, PropertyMember>) {
                return PropertyMember {cursor_->key(), cursor_->value()};
            } else {
                return cursor_->value();
            }
        }
        Iterator& operator++()
        {
            advance();
            return *this;
        }
        void operator++(int) { advance(); }
        bool operator==(std::default_sentinel_t) const { return cursor_ == nullptr; }

    private:
        void advance()
        {
            if (cursor_ != nullptr && !cursor_->next()) cursor_ = nullptr;
        }
        PropertyCursor* cursor_ = nullptr;
    };

    Iterator begin() { return Iterator(cursor_.get()); }
    std::default_sentinel_t end() const { return {}; }

private:
    std::unique_ptr<PropertyCursor> cursor_;
};

inline PropertyKind PropertyValue::kind() const
{
    return node_ != nullptr ? document_->kind(node_) : PropertyKind::Other;
}
inline std::optional<bool> PropertyValue::boolean() const
{
    return node_ != nullptr ? document_->boolean(node_) : std::nullopt;
}
inline std::optional<PropertyInteger> PropertyValue::integer() const
{
    return node_ != nullptr ? document_->integer(node_) : std::nullopt;
}
inline std::optional<double> PropertyValue::real() const
{
    return node_ != nullptr ? document_->real(node_) : std::nullopt;
}
inline std::optional<std::string_view> PropertyValue::text() const
{
    return node_ != nullptr ? document_->text(node_) : std::nullopt;
}
inline std::optional<PropertyDate> PropertyValue::date() const
{
    return node_ != nullptr ? document_->date(node_) : std::nullopt;
}
inline std::optional<std::string_view> PropertyValue::data() const
{
    return node_ != nullptr ? document_->data(node_) : std::nullopt;
}
inline std::size_t PropertyValue::size() const
{
    return node_ != nullptr ? document_->size(node_) : 0;
}
inline PropertyValue PropertyValue::find(std::string_view key) const
{
    return node_ != nullptr ? document_->find(node_, key) : PropertyValue();
}
inline PropertyItems PropertyValue::items() const
{
    return PropertyItems(node_ != nullptr ? document_->items(node_) : nullptr);
}
inline PropertyMembers PropertyValue::members() const
{
    return PropertyMembers(node_ != nullptr ? document_->members(node_) : nullptr);
}

// Reads property lists that come from outside, in the formats the desktop knows (XML and binary).
class PropertyListReader {
public:
    virtual ~PropertyListReader() = default;
    // Nothing when the bytes are no property list.
    virtual std::unique_ptr<PropertyDocument> read(std::string_view bytes) const = 0;
};

} // namespace orvanta
