#pragma once

#include <array>
#include <string>
#include <string_view>

// Where the user's banking application is found, and the script it is driven with.
namespace orvanta::Bank {

// The banking application's identifiers, in the order they are looked for.
inline constexpr std::array<std::string_view, 3> knownIds = {
    "com.moneymoney-app.retail",
    "com.moneymoney-app.mas",
    "com.moneymoney-app.beta",
};
// Where the application may sit without the desktop knowing it, in the order they are tried:
// the one in the home folder comes second.
inline constexpr std::string_view systemBundle = "/Applications/MoneyMoney.app";
inline constexpr std::string_view homeBundle = "Applications/MoneyMoney.app";
inline constexpr std::string_view setappBundle = "/Applications/Setapp/MoneyMoney.app";

// Whether `id` has the form of a bundle identifier (letters, digits, "-" and "."). The identifier
// is written into the script, so one read from a bundle on disk must be no more than a name.
bool isBundleIdentifier(std::string_view id);

// The one script the banking application is driven with.
std::string exportScript(std::string_view bundleId, std::string_view startDate);

} // namespace orvanta::Bank
