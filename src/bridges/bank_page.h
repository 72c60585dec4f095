#pragma once

#include <nlohmann/json.hpp>

#include <string>

// The scripts bank reconciliation runs in the workspace page.
namespace orvanta::BankPage {

// The body of the async function that posts one batch with the page's session and CSRF token.
// It takes the upload body, as text, in its argument "body", and returns [received, matched],
// each the service's number or 0.
std::string uploadScript();
// The name of the upload script's argument.
inline constexpr const char* bodyArgument = "body";

// Calls the page's bank hook with `payload`, when the page has one.
std::string doneScript(const nlohmann::json& payload);

} // namespace orvanta::BankPage
