#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace orvanta {

// Fills the placeholders of a script the application runs in a page. A placeholder is a name
// between dollar signs, such as `$channel$`, and `values` is an object that gives each name its
// value. Each placeholder becomes the value's JSON text, which is a literal of the script, so a
// value can never become script of its own, whatever it holds; text that is not valid UTF-8 is
// replaced rather than refused. A dollar sign that opens no named placeholder stays as it is.
std::string fillScript(std::string_view script, const nlohmann::json& values);

} // namespace orvanta
