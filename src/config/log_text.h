#pragma once

#include <string>
#include <string_view>

namespace orvanta {

// Text from outside (an address, a setting's value) as a log line may show it: at most 200 bytes,
// cut on a character's boundary and then ended with " …", its control characters replaced by
// "?", so that a caller can neither fill the log nor forge lines in it.
std::string logText(std::string_view text);

} // namespace orvanta
