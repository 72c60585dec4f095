#pragma once

#include "ports/contact_store.h"

namespace orvanta::gtk {

// The desktop's address books through Evolution Data Server, the store that GNOME Contacts,
// Evolution and the desktop's online accounts share. Each reading runs on a thread of its own
// and reads every enabled address book of the source registry, book after book. Without the
// address-book service on the session bus the reading ends at once, interrupted.
class EdsContactStore final : public ContactStore {
public:
    void readContacts(std::function<void(const Contact&)> each, std::function<void(ContactsReadEnd)> finished) override;
};

} // namespace orvanta::gtk
