// The menu commands of the application delegate: sections of the workspace, recent cases, the
// instruction prompt, history, reload and page zoom.
#include "app/menu_commands.h"

#include "app/app_delegate.h"
#include "config/config.h"

#include <algorithm>

namespace orvanta {

namespace {

struct SectionCommand {
    MenuCommand command;
    Section section;
};

constexpr SectionCommand sectionCommands[] = {
    {MenuCommand::OpenVorzimmer, Sections::vorzimmer}, {MenuCommand::OpenInbox, Sections::inbox},
    {MenuCommand::OpenCalendar, Sections::calendar},   {MenuCommand::OpenSettings, Sections::settings},
    {MenuCommand::OpenContacts, Sections::contacts},   {MenuCommand::OpenNetwork, Sections::network},
    {MenuCommand::OpenInvoices, Sections::invoices},
};

} // namespace

const Section* sectionFor(MenuCommand command)
{
    const auto found = std::ranges::find(sectionCommands, command, &SectionCommand::command);
    return found == std::ranges::end(sectionCommands) ? nullptr : &found->section;
}

// The steps are used exactly as computed, so ten steps up from 1.0 pass 2.0 by a hair and are
// held at 2.0, and the fifth step down from 1.0 is held at 0.6.
double zoomedIn(double current)
{
    return std::min(current + zoomStep, zoomMaximum);
}

double zoomedOut(double current)
{
    return std::max(current - zoomStep, zoomMinimum);
}

void AppDelegate::openSection(const Section& section)
{
    mainWindow().open(section.path, section.title.in(language()));
}

void AppDelegate::openRecent(const std::optional<PageTarget>& target)
{
    // An entry that carries no case still leads somewhere sensible: the front office.
    if (!target) {
        openSection(Sections::vorzimmer);
        return;
    }
    mainWindow().open(target->path, target->title);
}

void AppDelegate::openCommand()
{
    mainWindow().openCommand();
}

void AppDelegate::goBack()
{
    mainWindow().webView().goBack();
}

void AppDelegate::goForward()
{
    mainWindow().webView().goForward();
}

void AppDelegate::reload()
{
    mainWindow().webView().reload();
}

void AppDelegate::zoomIn()
{
    WebView& view = mainWindow().webView();
    view.setZoomLevel(zoomedIn(view.zoomLevel()));
}

void AppDelegate::zoomOut()
{
    WebView& view = mainWindow().webView();
    view.setZoomLevel(zoomedOut(view.zoomLevel()));
}

void AppDelegate::zoomReset()
{
    mainWindow().webView().setZoomLevel(zoomDefault);
}

} // namespace orvanta
