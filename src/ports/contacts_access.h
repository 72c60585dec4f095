#pragma once

namespace orvanta {

// The user's decision about handing the address book to the application.
enum class ContactsAccess {
    Undecided,
    Granted,
    Denied,
};

// Where the user's decision is remembered. It stays apart from the user settings, as a system
// keeps its own privacy decisions: it changes only by asking the user again, once it has been
// removed.
class ContactsAccessStore {
public:
    virtual ~ContactsAccessStore() = default;
    virtual ContactsAccess read() = 0;
    virtual void write(ContactsAccess decision) = 0;
};

} // namespace orvanta
