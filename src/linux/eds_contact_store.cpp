#include "linux/eds_contact_store.h"

#include "linux/contact_store_module.h"

#include <gmodule.h>
#include <libebook/libebook.h>

#include <memory>
#include <type_traits>

namespace orvanta::gtk {
namespace {

std::string text(const char* value)
{
    return value != nullptr ? std::string(value) : std::string();
}

std::string field(EContact* contact, EContactField id)
{
    return text(static_cast<const char*>(e_contact_get_const(contact, id)));
}

// The values of every attribute of this name, in the card's order.
template <typename Take> void eachAttribute(EContact* contact, const char* name, Take take)
{
    for (GList* item = e_vcard_get_attributes(E_VCARD(contact)); item != nullptr; item = item->next) {
        auto* attribute = static_cast<EVCardAttribute*>(item->data);
        if (g_ascii_strcasecmp(e_vcard_attribute_get_name(attribute), name) == 0) take(attribute);
    }
}

std::string value(EVCardAttribute* attribute)
{
    gchar* value = e_vcard_attribute_get_value(attribute);
    std::string out = text(value);
    g_free(value);
    return out;
}

// The parameter's values; a card of vCard 2.1 that writes a bare "CELL" has it read as a TYPE.
std::vector<std::string> parameter(EVCardAttribute* attribute, const char* name)
{
    std::vector<std::string> values;
    for (GList* item = e_vcard_attribute_get_param(attribute, name); item != nullptr; item = item->next) {
        values.push_back(text(static_cast<const char*>(item->data)));
    }
    return values;
}

Contact toContact(EContact* card)
{
    Contact contact;
    contact.id = field(card, E_CONTACT_UID);
    contact.givenName = field(card, E_CONTACT_GIVEN_NAME);
    contact.familyName = field(card, E_CONTACT_FAMILY_NAME);
    contact.organisation = field(card, E_CONTACT_ORG);
    contact.jobTitle = field(card, E_CONTACT_TITLE);
    eachAttribute(card, EVC_EMAIL, [&](EVCardAttribute* a) { contact.emails.push_back(value(a)); });
    eachAttribute(card, EVC_TEL, [&](EVCardAttribute* a) {
        std::vector<std::string> types;
        // A TYPE parameter may list several kinds in one value ("WORK,CELL").
        for (const auto& listed : parameter(a, EVC_TYPE)) {
            gchar** parts = g_strsplit(listed.c_str(), ",", -1);
            for (gchar** part = parts; *part != nullptr; ++part) types.emplace_back(*part);
            g_strfreev(parts);
        }
        contact.phones.push_back({value(a), std::move(types)});
    });
    // The card's own text: the store's date reader knows no birthday without a year.
    eachAttribute(card, EVC_BDAY, [&](EVCardAttribute* a) {
        if (contact.birthday) return;
        contact.birthday = value(a);
        const auto omitted = parameter(a, "X-APPLE-OMIT-YEAR");
        if (!omitted.empty()) contact.birthdayOmittedYear = omitted.front();
    });
    eachAttribute(card, EVC_URL, [&](EVCardAttribute* a) { contact.urls.push_back(value(a)); });
    return contact;
}

// Reads one book; false when it could not be read to its end.
bool readBook(ESource* source, const std::function<void(const Contact&)>& each)
{
    GError* error = nullptr;
    // The reading takes what the book holds now, also from a remote book that has not connected
    // yet (it answers from its local copy), rather than wait for every book's server: a local
    // book never reports itself connected, and would hold each reading up for the whole wait.
    EClient* client = e_book_client_connect_sync(source, static_cast<guint32>(-1), nullptr, &error);
    if (client == nullptr) {
        g_clear_error(&error);
        return false;
    }
    EBookQuery* query = e_book_query_any_field_contains("");
    gchar* everything = e_book_query_to_string(query);
    e_book_query_unref(query);
    GSList* cards = nullptr;
    const bool read = e_book_client_get_contacts_sync(E_BOOK_CLIENT(client), everything, &cards, nullptr, &error);
    g_free(everything);
    g_clear_error(&error);
    for (GSList* item = cards; item != nullptr; item = item->next) each(toContact(E_CONTACT(item->data)));
    g_slist_free_full(cards, g_object_unref);
    g_object_unref(client);
    return read;
}

ContactsReadEnd readAll(const std::function<void(const Contact&)>& each)
{
    GError* error = nullptr;
    ESourceRegistry* registry = e_source_registry_new_sync(nullptr, &error);
    if (registry == nullptr) {
        // No address-book service on the session bus.
        g_clear_error(&error);
        return ContactsReadEnd::Interrupted;
    }
    bool complete = true;
    GList* sources = e_source_registry_list_enabled(registry, E_SOURCE_EXTENSION_ADDRESS_BOOK);
    // A book that cannot be read leaves the others to be read all the same.
    for (GList* item = sources; item != nullptr; item = item->next) {
        if (!readBook(E_SOURCE(item->data), each)) complete = false;
    }
    g_list_free_full(sources, g_object_unref);
    g_object_unref(registry);
    return complete ? ContactsReadEnd::Complete : ContactsReadEnd::Interrupted;
}

} // namespace

void EdsContactStore::readContacts(std::function<void(const Contact&)> each,
                                   std::function<void(ContactsReadEnd)> finished)
{
    reader_.run([each = std::move(each), finished = std::move(finished)] {
        // The store's objects made here deliver their signals to a main context of this reading,
        // never to the application's main loop. It is made only once the reading runs, so a
        // reading that waits for the thread holds none of its descriptors.
        GMainContext* context = g_main_context_new();
        g_main_context_push_thread_default(context);
        ContactsReadEnd end = ContactsReadEnd::Interrupted;
        try {
            end = readAll(each);
        } catch (...) {
            // What came before stands; the end must come all the same, or the import would wait
            // for it for ever.
        }
        // The store's objects, gone now, leave behind what they still owe this context: the
        // bus's farewell to each of their signal subscriptions, which holds the context, and so
        // its descriptor, until it has run here.
        while (g_main_context_iteration(context, FALSE)) { }
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
        finished(end);
    });
}

} // namespace orvanta::gtk

extern "C" G_MODULE_EXPORT orvanta::ContactStore* orvanta_contact_store_new()
{
    return new orvanta::gtk::EdsContactStore();
}
static_assert(std::is_same_v<decltype(&orvanta_contact_store_new), orvanta::gtk::ContactStoreModuleEntry>);
