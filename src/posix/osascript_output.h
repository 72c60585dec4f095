#pragma once

#include "ports/script_runner.h"

#include <optional>
#include <string_view>

namespace orvanta::posix {

// The command that runs automation scripts, as `osascript -e <script>`, found on PATH.
inline constexpr const char* scriptCommand = "osascript";

// Reads how an osascript-compatible command ended. `exitStatus` is its exit status, or nothing
// when a signal ended it. It prints a script's result on standard output, ending in a newline
// of its own, and exits with 0; a failed script exits otherwise, with
// "execution error: <message> (<number>)" on standard error, behind the place in the script.
ScriptOutcomeKind osascriptOutcome(std::optional<int> exitStatus, std::string_view output, std::string_view errors);

} // namespace orvanta::posix
