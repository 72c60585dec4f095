#pragma once

#include <filesystem>

// The user's base folders by the XDG base directory rules, and the application's files in them.
namespace orvanta::posix::xdg {

std::filesystem::path home();
std::filesystem::path configHome();
std::filesystem::path dataHome();
std::filesystem::path cacheHome();
std::filesystem::path stateHome();

// The user settings: $XDG_CONFIG_HOME/orvanta/defaults.json.
std::filesystem::path settingsFile();
// Window placement and other state the application keeps for itself.
std::filesystem::path windowStateFile();
// The user's decision about handing the address book to the application.
std::filesystem::path contactsAccessFile();

} // namespace orvanta::posix::xdg
