#pragma once

#include <string>
#include <vector>

namespace orvanta {

// The dictionaries the web view checks spelling with, most preferred first: the session's
// preferred languages as dictionaries name them ("de_DE", "en_GB"), then German and English
// where the session names neither, since the workspace's people write in both. A word counts as
// spelt right when any of them knows it.
std::vector<std::string> spellCheckingLanguages(const std::vector<std::string>& preferredLanguages);

} // namespace orvanta
