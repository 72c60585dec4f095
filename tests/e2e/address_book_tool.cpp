// Fills an address book of the desktop's address-book service with the vCards of a file, for
// the end-to-end tests and the demo: orvanta-test-address-book SOURCE-UID FILE.vcf
// It talks to the service on the session bus it is given; the service keeps its books under the
// XDG folders that bus was started with.
#include <libebook/libebook.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: orvanta-test-address-book SOURCE-UID FILE.vcf\n");
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();

    GSList* cards = nullptr;
    const std::string all = text.str();
    const std::string end = "END:VCARD";
    for (size_t start = all.find("BEGIN:VCARD"); start != std::string::npos;
         start = all.find("BEGIN:VCARD", start + 1)) {
        const size_t stop = all.find(end, start);
        if (stop == std::string::npos) break;
        const std::string card = all.substr(start, stop + end.size() - start);
        cards = g_slist_prepend(cards, e_contact_new_from_vcard(card.c_str()));
    }
    cards = g_slist_reverse(cards);

    GError* error = nullptr;
    ESourceRegistry* registry = e_source_registry_new_sync(nullptr, &error);
    ESource* source = registry != nullptr ? e_source_registry_ref_source(registry, argv[1]) : nullptr;
    EClient* client =
        source != nullptr ? e_book_client_connect_sync(source, static_cast<guint32>(-1), nullptr, &error) : nullptr;
    bool added = client != nullptr;
    if (client != nullptr && cards != nullptr) {
        added = e_book_client_add_contacts_sync(E_BOOK_CLIENT(client), cards, E_BOOK_OPERATION_FLAG_NONE, nullptr,
                                                nullptr, &error);
    }
    if (!added) {
        std::fprintf(stderr, "orvanta-test-address-book: %s\n",
                     error != nullptr ? error->message : "no such address book");
    } else {
        std::printf("added %u contacts to %s\n", g_slist_length(cards), argv[1]);
    }
    g_clear_error(&error);
    g_slist_free_full(cards, g_object_unref);
    if (client != nullptr) g_object_unref(client);
    if (source != nullptr) g_object_unref(source);
    if (registry != nullptr) g_object_unref(registry);
    return added ? 0 : 1;
}
