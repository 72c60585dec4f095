#pragma once

#include "app/texts.h"
#include "config/contract.h"
#include "ports/menu.h"

#include <string_view>

namespace orvanta {

// A section of the workspace that a menu command opens, with the title shown while it loads.
struct Section {
    std::string_view path;
    Bilingual title;
};

namespace Sections {
inline constexpr Section vorzimmer {Contract::vorzimmer, AppTexts::Sections::vorzimmer};
inline constexpr Section inbox {Contract::inbox, AppTexts::Sections::inbox};
inline constexpr Section calendar {Contract::termine, AppTexts::Sections::calendar};
inline constexpr Section settings {Contract::prefs, AppTexts::Sections::settings};
inline constexpr Section contacts {Contract::kontakte, AppTexts::Sections::contacts};
inline constexpr Section network {Contract::netzwerk, AppTexts::Sections::network};
inline constexpr Section invoices {Contract::rechnungen, AppTexts::Sections::invoices};
} // namespace Sections

// The section a menu command opens: the one place where the section commands meet their
// sections. Every other command opens none.
const Section* sectionFor(MenuCommand command);

} // namespace orvanta
