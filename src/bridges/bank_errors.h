#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// How a failed script of the banking application is read and logged.
namespace orvanta::Bank {

// The error number the banking application's system gives a script the user has not allowed
// this application to send its events to.
inline constexpr std::int64_t notAuthorisedToSendEvents = -1743;

// How a failed script is told to the page.
enum class ScriptFailure { Denied, Locked, Failed };
// The message lower-cased by Unicode's rules, as the log and the classification read it.
std::string lowerCased(std::string_view message);
ScriptFailure classify(std::int64_t number, std::string_view lowerMessage);
// "Orvanta Kontoabgleich: AppleScript-Fehler " with the number and the lower-cased message.
std::string errorLine(std::int64_t number, std::string_view lowerMessage);

} // namespace orvanta::Bank
