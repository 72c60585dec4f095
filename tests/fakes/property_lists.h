#pragma once

#include "ports/property_list.h"

#include <chrono>
#include <initializer_list>
#include <string>

// Short ways to write property lists in tests, as an export would have them.
namespace orvanta::testing::plist {

inline PropertyList integer(std::int64_t value)
{
    return {value};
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
