/*
 * Checks what the status menu and its badge show for a given state. The menu test turns each
 * MenuRow into one line of text with describe, so that whole menus are compared and read as lists.
 * Headlines, titles of recent items, the badge's appearance and the folder's name are also tested
 * on their own with their edge values. The folder's name needs the core fixture for its
 * environment; the other tests are plain calls that share no state.
 */
#include "app/main_menu.h"
#include "app/status_menu.h"
#include "fakes/core_fixture.h"

#include <nlohmann/json.hpp>

namespace orvanta {
namespace {

using Json = nlohmann::json;
using Rows = std::vector<std::string>;

// One row as one line: indentation, check mark, title, action, and what else the row has.
std::string describe(const MenuRow& row)
{
    // A separator is shown by its mark alone, so anything else set on such a row goes unnoticed
    // here.
    if (row.separator) return "---";
    // Two spaces a level: the recent items, one level in, begin with two.
    std::string out(static_cast<size_t>(row.indentation) * 2, ' ');
    // There are three states: an empty optional is a row without a check mark and prints nothing,
    // while false prints an empty box. Testing the optional alone would show a switched-off row as
    // checked.
    if (row.checked) out += *row.checked ? "[x] " : "[ ] ";
    out += row.title + " -> " + std::string(commandName(row.action.command));
    if (row.action.page) {
        // The JSON object sorts its keys, so path stands before title in the expected rows
        // whatever the order here.
        out += " " + nlohmann::json {{"path", row.action.page->path}, {"title", row.action.page->title}}.dump();
    }
    if (!row.toolTip.empty()) out += " (tip " + row.toolTip + ")";
    if (row.key) out += " (key " + testing::describe(*row.key) + ")";
    // Printed just when the row is off, so an expected line without it also states that the row is
    // enabled.
    if (!row.enabled) out += " (disabled)";
    return out;
}

Rows describe(const std::vector<MenuRow>& rows)
{
    Rows out;
    for (const auto& row : rows) out.push_back(describe(row));
    return out;
}

BadgeInfo::Item item(std::int64_t id, std::string from, std::string subject)
{
    return {id, "decide", std::move(from), std::move(subject), ""};
}

TEST(StatusMenuTest, RowsFollowTheStateOfTheMoment)
{
    // Twelve are waiting but only eight are listed, so the headline's count can't come from the
    // length of the list. Of the eight, the menu shows the first five.
    BadgeInfo eight {12, {}};
    for (std::int64_t id = 1; id <= 8; ++id)
        eight.recent.push_back(item(id, "Absender " + std::to_string(id), "Fall " + std::to_string(id)));

    struct Case {
        const char* name;
        StatusMenuState state;
        Rows expected;
    };
    // The three booleans of a state set the boxes for login, notifications and the download
    // question, in that order: false, true, false gives "[ ]", "[x]", "[ ]". An update adds its
    // row and a separator; without one both are absent. A recent item's path carries its id, as in
    // v=4711, and its page title is the subject, or the sender when the subject is empty.
    const Case cases[] = {
        {"not signed in, German, defaults",
         {std::nullopt, std::nullopt, false, true, true, "Downloads", Language::German},
         {
             "Nicht angemeldet -> openVorzimmer",
             "---",
             "Orvanta öffnen -> showMain",
             "Kontakte -> openContacts",
             "Netzwerk -> openNetwork",
             "Rechnungen -> openInvoices",
             "Anweisung geben \u2026 -> openCommand (tip Strg+Alt+Leertaste)",
             "---",
             "[ ] Beim Anmelden starten -> toggleLogin",
             "[x] Mitteilungen bei neuen Vorgängen -> toggleNotify",
             "[x] Bei Downloads nach Speicherort fragen -> toggleDownloadAsk",
             "Download-Ordner: Downloads \u2026 -> chooseDownloadDir",
             "---",
             "Orvanta beenden -> terminate (key ctrl+q)",
         }},
        {"twelve waiting, eight recent, an update, every preference turned, English",
         {eight, UpdateOffer {"2.4.1", "https://w.example/download"}, true, false, false, "Belege", Language::English},
         {
             "12 items waiting -> openVorzimmer",
             R"(  Absender 1 – Fall 1 -> openRecent {"path":"/arbeitsplatz?v=1&von=mitteilung","title":"Fall 1"})",
             R"(  Absender 2 – Fall 2 -> openRecent {"path":"/arbeitsplatz?v=2&von=mitteilung","title":"Fall 2"})",
             R"(  Absender 3 – Fall 3 -> openRecent {"path":"/arbeitsplatz?v=3&von=mitteilung","title":"Fall 3"})",
             R"(  Absender 4 – Fall 4 -> openRecent {"path":"/arbeitsplatz?v=4&von=mitteilung","title":"Fall 4"})",
             R"(  Absender 5 – Fall 5 -> openRecent {"path":"/arbeitsplatz?v=5&von=mitteilung","title":"Fall 5"})",
             "---",
             "Open Orvanta -> showMain",
             "Contacts -> openContacts",
             "Network -> openNetwork",
             "Invoices -> openInvoices",
             "Give an instruction \u2026 -> openCommand (tip Ctrl+Alt+Space)",
             "---",
             "Install update 2.4.1 \u2026 -> openUpdate",
             "---",
             "[x] Open at login -> toggleLogin",
             "[ ] Notify about new items -> toggleNotify",
             "[ ] Ask where to save downloads -> toggleDownloadAsk",
             "Download folder: Belege \u2026 -> chooseDownloadDir",
             "---",
             "Quit Orvanta -> terminate (key ctrl+q)",
         }},
        {"front office clear, an update, German",
         {BadgeInfo {0, {}}, UpdateOffer {"2.4.1", "u"}, false, true, false, "Belege", Language::German},
         {
             "Vorzimmer ist leer -> openVorzimmer",
             "---",
             "Orvanta öffnen -> showMain",
             "Kontakte -> openContacts",
             "Netzwerk -> openNetwork",
             "Rechnungen -> openInvoices",
             "Anweisung geben \u2026 -> openCommand (tip Strg+Alt+Leertaste)",
             "---",
             "Update auf 2.4.1 installieren \u2026 -> openUpdate",
             "---",
             "[ ] Beim Anmelden starten -> toggleLogin",
             "[x] Mitteilungen bei neuen Vorgängen -> toggleNotify",
             "[ ] Bei Downloads nach Speicherort fragen -> toggleDownloadAsk",
             "Download-Ordner: Belege \u2026 -> chooseDownloadDir",
             "---",
             "Orvanta beenden -> terminate (key ctrl+q)",
         }},
        {"one waiting, without sender and without subject",
         {BadgeInfo {1, {item(4711, "", "Rückfrage"), item(4712, "Anna", "")}}, std::nullopt, false, true, true, "D",
          Language::German},
         {
             "1 Vorgang wartet -> openVorzimmer",
             R"(  Rückfrage -> openRecent {"path":"/arbeitsplatz?v=4711&von=mitteilung","title":"Rückfrage"})",
             R"(  Anna –  -> openRecent {"path":"/arbeitsplatz?v=4712&von=mitteilung","title":"Anna"})",
             "---",
             "Orvanta öffnen -> showMain",
             "Kontakte -> openContacts",
             "Netzwerk -> openNetwork",
             "Rechnungen -> openInvoices",
             "Anweisung geben \u2026 -> openCommand (tip Strg+Alt+Leertaste)",
             "---",
             "[ ] Beim Anmelden starten -> toggleLogin",
             "[x] Mitteilungen bei neuen Vorgängen -> toggleNotify",
             "[x] Bei Downloads nach Speicherort fragen -> toggleDownloadAsk",
             "Download-Ordner: D \u2026 -> chooseDownloadDir",
             "---",
             "Orvanta beenden -> terminate (key ctrl+q)",
         }},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(statusMenuRows(c.state)), c.expected) << c.name;
}

TEST(StatusMenuTest, Headlines)
{
    struct Case {
        std::optional<std::int64_t> open;
        const char* german;
        const char* english;
    };
    // A missing badge and a count of zero differ: nullopt means not signed in, 0 an empty front
    // office. Of the counts here, just 1 takes the singular.
    const Case cases[] = {
        {std::nullopt, "Nicht angemeldet", "Not signed in"},
        {0, "Vorzimmer ist leer", "Front office is clear"},
        {1, "1 Vorgang wartet", "1 item waiting"},
        {2, "2 Vorgänge warten", "2 items waiting"},
        {12345, "12345 Vorgänge warten", "12345 items waiting"},
    };
    for (const auto& c : cases) {
        // The badge is wrapped by hand because BadgeInfo and nullopt have no common type for the
        // conditional operator.
        const auto badge = c.open ? std::optional<BadgeInfo>(BadgeInfo {*c.open, {}}) : std::nullopt;
        EXPECT_EQ(statusHeadline(badge, Language::German), c.german);
        EXPECT_EQ(statusHeadline(badge, Language::English), c.english);
    }
}

std::string times(std::string_view text, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

TEST(StatusMenuTest, RecentTitlesKeepSixtyUserPerceivedCharacters)
{
    // Four people held together by three zero-width joiners: seven code points and 25 bytes in
    // UTF-8, yet one character to the user. A limit counted in bytes or code points would cut far
    // too early, or in the middle of a family.
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
    // Two regional indicators, which make a flag only as a pair.
    const std::string flag = "\U0001F1E9\U0001F1EA";
    struct Case {
        const char* name;
        std::string from;
        std::string subject;
        std::string expected;
    };
    // Sender, joiner and subject share the sixty: "Anna" takes 4 and the joiner 3, which leaves 53
    // for the subject. Sixty flags and half a flag make 61 characters, so the half goes. After 59
    // letters the CR LF pair is the sixtieth character and the b is dropped.
    const Case cases[] = {
        {"sender and subject", "Anna Berg", "Angebot", "Anna Berg \u2013 Angebot"},
        {"no sender", "", "Angebot", "Angebot"},
        {"no subject: the joiner stays", "Anna Berg", "", "Anna Berg \u2013 "},
        {"exactly sixty", "", times("a", 60), times("a", 60)},
        {"a long subject, cut without an ellipsis", "", times("x", 100), times("x", 60)},
        {"the joiner counts", "Anna", times("y", 100), "Anna \u2013 " + times("y", 53)},
        {"combining marks stay with their letter", "", times("e\u0301\u0323", 61), times("e\u0301\u0323", 60)},
        {"emoji joined into one", "", times(family, 61), times(family, 60)},
        {"flags are pairs", "", times(flag, 60) + "\U0001F1E6", times(flag, 60)},
        {"a variation selector stays", "", times("\u2764\uFE0F", 61), times("\u2764\uFE0F", 60)},
        {"an emoji with a skin tone", "", times("\U0001F44D\U0001F3FD", 61), times("\U0001F44D\U0001F3FD", 60)},
        {"Hangul syllables of jamo", "", times("\u1112\u1161\u11AB", 61), times("\u1112\u1161\u11AB", 60)},
        {"a CR LF pair is one", "", times("a", 59) + "\r\nb", times("a", 59) + "\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(recentEntryTitle(BadgeInfo::Item {1, "decide", c.from, c.subject, ""}), c.expected) << c.name;
    }
}

TEST(StatusMenuTest, BadgeAppearance)
{
    struct Case {
        const char* name;
        std::optional<std::int64_t> open;
        BadgeAppearance expected;
    };
    // From 1 upwards the icon changes, the label is a space and the number, and the launcher count
    // is visible. Zero, a negative count and a missing badge all look alike. The largest 64-bit
    // value has to come through without being shortened.
    const Case cases[] = {
        {"no answer", std::nullopt, {"orvanta-tray-symbolic", "", 0, false}},
        {"nothing waiting", 0, {"orvanta-tray-symbolic", "", 0, false}},
        {"a negative count", -2, {"orvanta-tray-symbolic", "", 0, false}},
        {"one waiting", 1, {"orvanta-tray-full-symbolic", " 1", 1, true}},
        {"three waiting", 3, {"orvanta-tray-full-symbolic", " 3", 3, true}},
        {"no upper limit",
         std::numeric_limits<std::int64_t>::max(),
         {"orvanta-tray-full-symbolic", " 9223372036854775807", std::numeric_limits<std::int64_t>::max(), true}},
    };
    for (const auto& c : cases) {
        const auto badge = c.open ? std::optional<BadgeInfo>(BadgeInfo {*c.open, {}}) : std::nullopt;
        const auto appearance = badgeAppearance(badge);
        // Compared field by field, so that a failure names the one that differs.
        EXPECT_EQ(appearance.iconName, c.expected.iconName) << c.name;
        EXPECT_EQ(appearance.label, c.expected.label) << c.name;
        EXPECT_EQ(appearance.launcherCount, c.expected.launcherCount) << c.name;
        EXPECT_EQ(appearance.launcherCountVisible, c.expected.launcherCountVisible) << c.name;
    }
}

// TEST_F needs a class named for the suite; this one adds nothing to the fixture and is there for
// the environment that folderDisplayName takes.
class FolderNameTest : public testing::CoreFixture { };

TEST_F(FolderNameTest, TheLastComponentOfTheFolder)
{
    // Trailing slashes don't count, except that the root keeps its own. The literal with \xFC is
    // split because a hex escape takes in every hex digit that follows, and the b and e of "ber"
    // are such digits. The lone byte FC is no UTF-8 and comes out as U+FFFD.
    const std::pair<std::string, std::string> cases[] = {
        {"/home/anna/Belege", "Belege"},
        {"/home/anna/Belege/", "Belege"},
        {"/home/anna/Belege//", "Belege"},
        {"/", "/"},
        {"/home/anna/Rechnungen \xFC"
         "ber",
         "Rechnungen \uFFFD"
         "ber"},
    };
    for (const auto& [folder, name] : cases) EXPECT_EQ(folderDisplayName(environment, folder), name) << folder;
}

} // namespace
} // namespace orvanta
