// The question that asks the user whether the address book may go to the workspace.
#include "bridges/contacts_sync.h"

namespace orvanta {

Choice contactsAccessQuestion(std::string_view serviceHost, Language language)
{
    const std::string host(serviceHost);
    // The desktop remembers no such decision for the application, so the question says what
    // leaves the computer and where it goes, and that it is asked only this once. A page can
    // raise it at any moment, so declining is the default: a Return typed for the page never
    // sends the address book away.
    if (language == Language::German) {
        return Choice {"Kontakte an Orvanta übergeben?",
                       "Orvanta möchte die Kontakte deiner Adressbücher, die eine E-Mail-Adresse haben, an deinen "
                       "Arbeitsplatz bei " +
                           host +
                           " senden: Namen, Firma, Position, E-Mail-Adressen, Telefonnummern, Geburtstage und "
                           "Webadressen. Orvanta merkt sich deine Antwort und fragt nicht noch einmal.",
                       {"Nicht erlauben", "Erlauben"},
                       0};
    }
    return Choice {"Share your contacts with Orvanta?",
                   "Orvanta would like to send the contacts of your address books that have an email address to your "
                   "workspace at " +
                       host +
                       ": names, company, job title, email addresses, phone numbers, birthdays and web addresses. "
                       "Orvanta remembers your answer and won\u2019t ask again.",
                   {"Don\u2019t Allow", "Allow"},
                   0};
}

} // namespace orvanta
