#pragma once

#include "linux/worker_pool.h"
#include "ports/contact_store.h"
#include "ports/log.h"

#include <filesystem>
#include <memory>

namespace orvanta::gtk {

// The desktop's address books, read by a module of our own that is loaded the first time they
// are read. The address-book libraries (Evolution Data Server with its phone-number, protobuf and
// NSS libraries) are some twenty shared libraries and 6 MB of memory that most sessions never use,
// so the application starts without them.
class LoadedContactStore final : public ContactStore {
public:
    LoadedContactStore(std::filesystem::path module, Log& log);
    ~LoadedContactStore() override;

    void readContacts(std::function<void(const Contact&)> each, std::function<void(ContactsReadEnd)> finished) override;

private:
    std::filesystem::path module_;
    Log& log_;
    std::unique_ptr<ContactStore> store_;
    // Tells the end of a reading that cannot be made, from a thread of its own as a reading's
    // end always comes; used only without the module.
    WorkerPool unread_ {1};
};

} // namespace orvanta::gtk
