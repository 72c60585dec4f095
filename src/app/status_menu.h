#pragma once

#include "app/update_offer.h"
#include "bridges/badge_info.h"
#include "config/language.h"
#include "ports/environment.h"
#include "ports/menu.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

// Everything the status menu shows, as it is at the moment the menu is built.
struct StatusMenuState {
    std::optional<BadgeInfo> last;
    std::optional<UpdateOffer> update;
    bool openAtLogin = false;
    bool notify = true;
    bool downloadAsk = true;
    // The last component of the download folder's path.
    std::string downloadFolderName;
    Language language = Language::German;
};

// The status menu's rows: the headline, up to five recent cases, the sections, the instruction
// prompt, the update when one is offered, the four preferences and quit.
std::vector<MenuRow> statusMenuRows(const StatusMenuState& state);

// The headline: nobody signed in (no badge), nothing waiting, or how many cases wait.
std::string statusHeadline(const std::optional<BadgeInfo>& last, Language language);
// A recent case's entry: sender, " – " and subject (the subject alone without a sender), cut to
// its first 60 user-perceived characters with nothing appended.
std::string recentEntryTitle(const BadgeInfo::Item& item);
// What a recent case's entry carries for `openRecent`: the case's path and its title (the
// subject, else the sender).
PageTarget recentEntryTarget(const BadgeInfo::Item& item);
// A folder's name as the menu shows it: the last component of its path, as text.
std::string folderDisplayName(const Environment& environment, const std::filesystem::path& folder);

// The icon, the label beside it and the launcher's count for a badge answer, or for none.
inline constexpr std::string_view trayIconFull = "orvanta-tray-full-symbolic";
inline constexpr std::string_view trayIconEmpty = "orvanta-tray-symbolic";
inline constexpr std::string_view trayAccessibleName = "Orvanta";
struct BadgeAppearance {
    std::string iconName;
    std::string label;
    std::int64_t launcherCount = 0;
    bool launcherCountVisible = false;
    bool operator==(const BadgeAppearance&) const = default;
};
BadgeAppearance badgeAppearance(const std::optional<BadgeInfo>& badge);

} // namespace orvanta
