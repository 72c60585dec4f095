// The menus' commands as the delegate carries them out: the sections of the workspace, recent
// cases and the instruction prompt open in the main window, the page's commands are the window's
// own, and the preferences, the update check and quitting go to their roles.
#include "app/app_delegate.h"

namespace orvanta {

void AppDelegate::perform(const MenuAction& action)
{
    if (const Section* section = sectionFor(action.command)) {
        openSection(*section);
        return;
    }
    switch (action.command) {
    // The sections, opened from their table. Listed so that the compiler still asks for
    // every command that is not a section.
    case MenuCommand::OpenVorzimmer:
    case MenuCommand::OpenInbox:
    case MenuCommand::OpenCalendar:
    case MenuCommand::OpenSettings:
    case MenuCommand::OpenContacts:
    case MenuCommand::OpenNetwork:
    case MenuCommand::OpenInvoices: break;
    case MenuCommand::OpenRecent: openRecent(action.page); break;
    case MenuCommand::OpenCommand: openCommand(); break;
    // The page's own commands are the window's.
    case MenuCommand::GoBack: mainWindow().goBack(); break;
    case MenuCommand::GoForward: mainWindow().goForward(); break;
    case MenuCommand::Reload: mainWindow().reload(); break;
    case MenuCommand::ZoomIn: mainWindow().zoomIn(); break;
    case MenuCommand::ZoomOut: mainWindow().zoomOut(); break;
    case MenuCommand::ZoomReset: mainWindow().zoomReset(); break;
    case MenuCommand::ShowMain: showMain(); break;
    case MenuCommand::ToggleLogin: preferences_->toggleLogin(); break;
    case MenuCommand::ToggleNotify: preferences_->toggleNotify(); break;
    case MenuCommand::ToggleDownloadAsk: preferences_->toggleDownloadAsk(); break;
    case MenuCommand::ChooseDownloadDir: preferences_->chooseDownloadDir(); break;
    // The status menu's update entry asks the updater, as the main menu's entry does.
    case MenuCommand::OpenUpdate:
    case MenuCommand::CheckUpdates: updates_->checkUpdates(); break;
    // The desktop ends the application, which comes back to applicationWillTerminate.
    case MenuCommand::Terminate: parts_.desktop.quit(); break;
    }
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

} // namespace orvanta
