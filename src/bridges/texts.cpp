#include "bridges/texts.h"

#include <string>

namespace orvanta::BridgeTexts {

BilingualString contactsAccessMessage(std::string_view serviceHost)
{
    // The desktop remembers no such decision for the application, so the question says what
    // leaves the computer and where it goes, and that it is asked only this once.
    const std::string host(serviceHost);
    return {
        "Orvanta möchte die Kontakte deiner Adressbücher, die eine E-Mail-Adresse haben, an deinen "
        "Arbeitsplatz bei " +
            host +
            " senden: Namen, Firma, Position, E-Mail-Adressen, Telefonnummern, Geburtstage und "
            "Webadressen. Orvanta merkt sich deine Antwort und fragt nicht noch einmal.",
        "Orvanta would like to send the contacts of your address books that have an email address to your "
        "workspace at " +
            host +
            ": names, company, job title, email addresses, phone numbers, birthdays and web addresses. "
            "Orvanta remembers your answer and won\u2019t ask again.",
    };
}

} // namespace orvanta::BridgeTexts
