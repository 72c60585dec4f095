#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvanta {

// A phone number as the address book stores it, with the kinds its card gives it (the vCard
// TYPE values, such as "CELL" or "WORK", spelled as stored).
struct ContactPhone {
    std::string number;
    std::vector<std::string> types;
};

// One contact of the desktop's address book, each field as stored; an absent field is empty.
struct Contact {
    std::string id;
    std::string givenName;
    std::string familyName;
    std::string organisation;
    std::string jobTitle;
    std::vector<std::string> emails;
    std::vector<ContactPhone> phones;
    // The birthday's text as the card stores it ("1980-07-04", "--0704" …), nothing without one.
    std::optional<std::string> birthday;
    // The year Apple's devices write into a birthday that has none, named beside it
    // (X-APPLE-OMIT-YEAR); empty when the card names none.
    std::string birthdayOmittedYear;
    std::vector<std::string> urls;
};

// How a reading of the address books ended.
enum class ContactsReadEnd {
    // Every address book was read to its end.
    Complete,
    // The reading stopped early, or a book could not be read; what came before it stands.
    Interrupted,
};

// The desktop's address books.
class ContactStore {
public:
    virtual ~ContactStore() = default;
    // Reads every contact of every enabled address book, away from the main thread, which it
    // never blocks: `each` gets the contacts one by one, book after book, and then `finished`
    // comes once. Both are called on the reading thread, never on the caller's.
    virtual void readContacts(std::function<void(const Contact&)> each,
                              std::function<void(ContactsReadEnd)> finished) = 0;
};

} // namespace orvanta
