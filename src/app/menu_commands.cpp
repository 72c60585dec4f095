// The sections of the workspace that the menu commands open.
#include "app/menu_commands.h"

#include <algorithm>

namespace orvanta {

namespace {

struct SectionCommand {
    MenuCommand command;
    Section section;
};

// The lookup takes the first match, so a second row for the same command would have no effect. A
// command without a section, such as Reload, has no row.
constexpr SectionCommand sectionCommands[] = {
    {MenuCommand::OpenVorzimmer, Sections::vorzimmer}, {MenuCommand::OpenInbox, Sections::inbox},
    {MenuCommand::OpenCalendar, Sections::calendar},   {MenuCommand::OpenSettings, Sections::settings},
    {MenuCommand::OpenContacts, Sections::contacts},   {MenuCommand::OpenNetwork, Sections::network},
    {MenuCommand::OpenInvoices, Sections::invoices},
};

} // namespace

// The pointer leads into the static table: it stays valid for the whole run, and the caller does
// not own it.
const Section* sectionFor(MenuCommand command)
{
    const auto found = std::ranges::find(sectionCommands, command, &SectionCommand::command);
    return found == std::ranges::end(sectionCommands) ? nullptr : &found->section;
}

} // namespace orvanta
