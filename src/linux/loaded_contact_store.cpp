#include "linux/loaded_contact_store.h"

#include "linux/contact_store_module.h"

#include <gmodule.h>

#include <string>

namespace orvanta::gtk {

LoadedContactStore::LoadedContactStore(std::filesystem::path module, Log& log)
    : module_(std::move(module))
    , log_(log)
{
}

LoadedContactStore::~LoadedContactStore() = default;

void LoadedContactStore::readContacts(std::function<void(const Contact&)> each,
                                      std::function<void(ContactsReadEnd)> finished)
{
    if (!store_) {
        // Opened once and never closed: the reading threads run its code.
        GModule* module = g_module_open(module_.c_str(), G_MODULE_BIND_LAZY);
        gpointer make = nullptr;
        if (module != nullptr && g_module_symbol(module, contactStoreModuleEntry, &make) && make != nullptr) {
            g_module_make_resident(module);
            store_.reset(reinterpret_cast<ContactStoreModuleEntry>(make)());
        } else {
            const char* error = g_module_error();
            log_.line("Address book module " + module_.string() + " cannot be loaded: " + (error ? error : "unknown"));
            if (module != nullptr) g_module_close(module);
        }
    }
    if (store_) {
        store_->readContacts(std::move(each), std::move(finished));
        return;
    }
    // Without the module nothing can be read. The end still comes from another thread, as a
    // reading's always does.
    unread_.run([finished = std::move(finished)] { finished(ContactsReadEnd::Interrupted); });
}

} // namespace orvanta::gtk
