#pragma once

#include "ports/settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Typed readings of stored settings. A value of another type reads as absent.
namespace orvanta::settings {

// Counts only a stored Boolean; anything else gives the default.
bool boolObject(const Settings& settings, std::string_view key, bool fallback);

// The lenient Boolean reading of user defaults: a Boolean, a non-zero number, or a string that
// starts (after blanks, a sign and leading zeros) with Y, y, T, t or a digit 1 to 9 count as true.
bool boolValue(const Settings& settings, std::string_view key);

std::optional<std::string> string(const Settings& settings, std::string_view key);
std::vector<std::string> stringList(const Settings& settings, std::string_view key);

} // namespace orvanta::settings
