/*
 * Builds a property list of made-up bank transactions and returns it as XML or binary bytes. Each
 * payment is derived from its index, so the same shape and time give the same transactions, while
 * the index patterns vary which fields are present. Nodes are handed upwards as they are built,
 * from value to transaction to array to root, so freeing the root releases the whole tree.
 */
#include "bank_export.h"

#include <plist/plist.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace workspace::bank {
namespace {

using namespace std::chrono;

// Property-list dates count from 2001-01-01T00:00:00Z.
plist_t dateNode(system_clock::time_point at)
{
    // Fractions of a second are dropped; 2001-01-02T00:00:00Z becomes 86400.
    const auto since = duration_cast<seconds>(at.time_since_epoch()).count() - 978307200;
    return plist_new_date(static_cast<std::int32_t>(since), 0);
}

// An absent date or a null currency leaves its key out of the dictionary altogether. The caller
// owns the returned node until it is appended to an array.
plist_t transaction(std::int64_t id, double amount, bool booked, std::optional<system_clock::time_point> bookingDate,
                    std::optional<system_clock::time_point> valueDate, const char* currency, const std::string& name,
                    const std::string& purpose)
{
    plist_t item = plist_new_dict();
    plist_dict_set_item(item, "id", plist_new_uint(static_cast<std::uint64_t>(id)));
    plist_dict_set_item(item, "amount", plist_new_real(amount));
    plist_dict_set_item(item, "booked", plist_new_bool(booked ? 1 : 0));
    if (bookingDate) plist_dict_set_item(item, "bookingDate", dateNode(*bookingDate));
    if (valueDate) plist_dict_set_item(item, "valueDate", dateNode(*valueDate));
    if (currency != nullptr) plist_dict_set_item(item, "currency", plist_new_string(currency));
    plist_dict_set_item(item, "name", plist_new_string(name.c_str()));
    plist_dict_set_item(item, "accountNumber", plist_new_string("DE02120300000000202051"));
    plist_dict_set_item(item, "purpose", plist_new_string(purpose.c_str()));
    plist_dict_set_item(item, "category", plist_new_string("Haushalt"));
    return item;
}

const char* const payees[] = {"Stadtwerke", "Müller Bau GmbH", "Steuerkanzlei Brandt", "Hausverwaltung Ost",
                              "Versicherung AG"};

} // namespace

std::string exportPlist(const ExportShape& shape, system_clock::time_point now)
{
    plist_t transactions = plist_new_array();
    for (int i = 0; i < shape.kept; ++i) {
        // Dates run from one hour to 54 days and one hour before now, then repeat from index 55.
        const auto day = now - days(i % 55) - hours(1);
        // True for indexes 3, 10, 17 and so on, which then carry no booking date.
        const bool valueDateOnly = i % 7 == 3;
        // Amounts are negative, as these are outgoing, and lie between -10.00 and -5009.99. Index
        // 1 gives 3701 / 100 = 37.01, so -47.01.
        const double amount = -(10.0 + static_cast<double>((i * 3701) % 500000) / 100.0);
        // Ids start at 4711, clear of the ids 1 to 3 used below. Every tenth payment, from index
        // 9, has no currency.
        plist_array_append_item(transactions,
                                transaction(4711 + i, amount, true, valueDateOnly ? std::nullopt : std::optional(day),
                                            day + days(1), i % 10 == 9 ? nullptr : "EUR", payees[i % 5],
                                            "Rechnung RE-" + std::to_string(20000 + i)));
    }
    if (shape.withLeftOut) {
        plist_array_append_item(
            transactions, transaction(1, 2500.0, true, now - days(2), std::nullopt, "EUR", "Arbeitgeber", "Gehalt"));
        plist_array_append_item(transactions,
                                transaction(2, -49.9, false, std::nullopt, now, "EUR", "Versandhaus", "Vorgemerkt"));
        plist_array_append_item(transactions,
                                transaction(3, -5.0, true, std::nullopt, std::nullopt, "EUR", "Bank", "Ohne Datum"));
    }
    // In the wrapped form the dictionary takes over the array, so only root may be freed at the
    // end; freeing transactions as well would release it twice.
    plist_t root = transactions;
    if (!shape.topLevelArray) {
        root = plist_new_dict();
        plist_dict_set_item(root, "creator", plist_new_string("MoneyMoney"));
        plist_dict_set_item(root, "transactions", transactions);
    }
    char* bytes = nullptr;
    std::uint32_t length = 0;
    if (shape.binary)
        plist_to_bin(root, &bytes, &length);
    else
        plist_to_xml(root, &bytes, &length);
    // The explicit length is needed because binary output can contain zero bytes. A null buffer
    // yields an empty string, and the copy is made before the buffer is freed.
    std::string out(bytes != nullptr ? bytes : "", bytes != nullptr ? length : 0);
    std::free(bytes);
    plist_free(root);
    return out;
}

} // namespace workspace::bank
