#pragma once

#include "linux/worker_pool.h"
#include "ports/contact_store.h"

namespace orvanta::gtk {

// The desktop's address books through Evolution Data Server, the store that GNOME Contacts,
// Evolution and the desktop's online accounts share. A reading reads every enabled address book
// of the source registry, book after book, on a thread of the store's own; a reading asked for
// while another runs waits for it. Without the address-book service on the session bus the
// reading ends at once, interrupted.
class EdsContactStore final : public ContactStore {
public:
    void readContacts(std::function<void(const Contact&)> each, std::function<void(ContactsReadEnd)> finished) override;

private:
    // One: the source registry is one object for the whole process, and a reading that makes it
    // while another reading drops it on another thread may get it emptied, and read no book.
    WorkerPool reader_ {1};
};

} // namespace orvanta::gtk
