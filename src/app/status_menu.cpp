/*
 * Builds what the tray shows as plain values from the state handed in, and keeps nothing between
 * calls. statusMenuRows lines the rows up from top to bottom, taking its wording from the headline
 * and title helpers and giving each entry the command it stands for. badgeAppearance derives the
 * icon, label and launcher count from the same kind of optional badge, where none means nobody is
 * signed in. The rows come back by value, so a caller can compare them with the last ones and
 * leave an unchanged menu alone.
 */
#include "app/status_menu.h"

#include "app/graphemes.h"
#include "app/hot_key.h"
#include "app/key_text.h"
#include "app/mac_keys.h"
#include "app/main_menu.h"
#include "app/menu_commands.h"
#include "app/texts.h"
#include "config/config.h"

namespace orvanta {
namespace {

constexpr size_t recentEntries = 5;
constexpr size_t recentTitleLength = 60;
constexpr std::string_view fromSubjectJoiner = " \u2013 ";

MenuRow entry(std::string title, MenuCommand command)
{
    MenuRow row;
    row.title = std::move(title);
    row.action.command = command;
    return row;
}

MenuRow checkEntry(std::string title, MenuCommand command, bool checked)
{
    MenuRow row = entry(std::move(title), command);
    row.checked = checked;
    return row;
}

// Text for a name that is not valid UTF-8: each byte that does not form a character becomes
// U+FFFD, so the menu still names the folder as well as it can.
std::string lossyText(std::string_view bytes)
{
    std::string out;
    for (size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // The lead byte gives the length: 0xC3 shifted right by 5 is 6, so two bytes. A
        // continuation byte in this place, such as 0x80, gives 0 and is replaced.
        const size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // The end is checked before the following bytes are read, so a sequence cut off by the end
        // of the text counts as broken and nothing past it is touched.
        bool whole = length != 0 && i + length <= bytes.size();
        for (size_t k = 1; whole && k < length; ++k) whole = (static_cast<unsigned char>(bytes[i + k]) & 0xC0) == 0x80;
        if (whole) {
            out.append(bytes.substr(i, length));
            i += length;
        } else {
            out += "\uFFFD";
            // Only one byte is passed over, so a good character right after a broken one survives:
            // 0xC3 followed by "A" gives U+FFFD and then "A".
            ++i;
        }
    }
    return out;
}

} // namespace

std::string statusHeadline(const std::optional<BadgeInfo>& last, Language language)
{
    if (!last) return AppTexts::notSignedIn.in(language);
    if (last->open == 0) return AppTexts::frontOfficeClear.in(language);
    if (last->open == 1) return AppTexts::oneCaseWaiting.in(language);
    // The number is joined on directly, so the text itself has to bring the space that follows it.
    return std::to_string(last->open) + AppTexts::casesWaiting.in(language);
}

std::string recentEntryTitle(const BadgeInfo::Item& item)
{
    const std::string composed =
        item.from.empty() ? item.subject : item.from + std::string(fromSubjectJoiner) + item.subject;
    // The limit covers the whole composed text: a sender of 20 characters and the joiner of 3
    // leave 37 for the subject.
    return firstGraphemes(composed, recentTitleLength);
}

PageTarget recentEntryTarget(const BadgeInfo::Item& item)
{
    return {casePath(item.id), item.subject.empty() ? item.from : item.subject};
}

std::string folderDisplayName(const Environment& environment, const std::filesystem::path& folder)
{
    // A folder given with a trailing separator is still named by its last component.
    std::filesystem::path path = folder;
    while (path.has_relative_path() && !path.has_filename()) path = path.parent_path();
    // By now "/home/x/" has become "/home/x" and gives "x". The root has no file name and is shown
    // as "/".
    const std::filesystem::path name = path.has_filename() ? path.filename() : path;
    if (auto text = environment.pathToText(name)) return *text;
    return lossyText(name.native());
}

std::vector<MenuRow> statusMenuRows(const StatusMenuState& state)
{
    const Language language = state.language;
    std::vector<MenuRow> rows;

    rows.push_back(entry(statusHeadline(state.last, language), MenuCommand::OpenVorzimmer));
    if (state.last) {
        const auto& recent = state.last->recent;
        for (size_t i = 0; i < recent.size() && i < recentEntries; ++i) {
            MenuRow row = entry(recentEntryTitle(recent[i]), MenuCommand::OpenRecent);
            // The recent entries share one command, so the page is what tells them apart when one
            // is chosen.
            row.action.page = recentEntryTarget(recent[i]);
            row.indentation = 1;
            rows.push_back(std::move(row));
        }
    }
    rows.push_back(MenuRow::separatorRow());

    rows.push_back(entry(AppTexts::openWindow.in(language), MenuCommand::ShowMain));
    rows.push_back(entry(Sections::contacts.title.in(language), MenuCommand::OpenContacts));
    rows.push_back(entry(Sections::network.title.in(language), MenuCommand::OpenNetwork));
    rows.push_back(entry(Sections::invoices.title.in(language), MenuCommand::OpenInvoices));
    // pcKeys gives nothing for an equivalent without a key, so the dereference below requires that
    // the hot key names one.
    MenuRow instruction = entry(AppTexts::giveInstruction.in(language), MenuCommand::OpenCommand);
    // The global hot key, as the desktop writes keys: "Strg+Alt+Leertaste".
    instruction.toolTip = keyText(*pcKeys(instructionHotKey), language);
    rows.push_back(std::move(instruction));

    // The separator belongs inside the condition: without an offer, two separators would otherwise
    // stand next to each other.
    if (state.update) {
        rows.push_back(MenuRow::separatorRow());
        rows.push_back(entry(AppTexts::installUpdate(state.update->version).in(language), MenuCommand::OpenUpdate));
    }
    rows.push_back(MenuRow::separatorRow());

    rows.push_back(checkEntry(AppTexts::openAtLogin.in(language), MenuCommand::ToggleLogin, state.openAtLogin));
    rows.push_back(checkEntry(AppTexts::notifyNewCases.in(language), MenuCommand::ToggleNotify, state.notify));
    rows.push_back(
        checkEntry(AppTexts::askWhereToSave.in(language), MenuCommand::ToggleDownloadAsk, state.downloadAsk));
    rows.push_back(
        entry(AppTexts::downloadFolder(state.downloadFolderName).in(language), MenuCommand::ChooseDownloadDir));
    rows.push_back(MenuRow::separatorRow());

    MenuRow quit = entry(AppTexts::quit.in(language), MenuCommand::Terminate);
    quit.key = pcKeys(quitKey);
    rows.push_back(std::move(quit));
    return rows;
}

BadgeAppearance badgeAppearance(const std::optional<BadgeInfo>& badge)
{
    // No badge and a count of zero look the same here; only the headline tells them apart. A count
    // of 3 gives the full icon, the label " 3" and a visible launcher count of 3.
    const std::int64_t open = badge ? badge->open : 0;
    if (open >= 1) return {std::string(trayIconFull), " " + std::to_string(open), open, true};
    return {std::string(trayIconEmpty), "", 0, false};
}

} // namespace orvanta
