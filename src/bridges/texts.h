#pragma once

#include "config/bilingual.h"
#include "config/common_texts.h"

#include <string_view>

// The bridges' user-facing texts in both languages. English texts use the typographic
// apostrophe U+2019.
namespace orvanta::BridgeTexts {

// A case's notification, when the case brings no summary of its own: by its lane.
inline constexpr Bilingual needsDecision {"Braucht deine Entscheidung", "Needs your decision"};
inline constexpr Bilingual replyReady {"Antwort liegt bereit", "Reply is ready"};

// The question whether the address book may go to the workspace at `serviceHost`.
inline constexpr Bilingual contactsAccessTitle {"Kontakte an Orvanta übergeben?", "Share your contacts with Orvanta?"};
BilingualString contactsAccessMessage(std::string_view serviceHost);
inline constexpr const Bilingual& contactsDeny = CommonTexts::deny;
inline constexpr const Bilingual& contactsAllow = CommonTexts::allow;

} // namespace orvanta::BridgeTexts
