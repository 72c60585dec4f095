#pragma once

#include <string_view>

namespace orvanta {

// The system log. Each call writes one line; the text is the application's, the prefix the
// platform's.
class Log {
public:
    virtual ~Log() = default;
    virtual void line(std::string_view text) = 0;
};

} // namespace orvanta
