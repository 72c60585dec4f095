#pragma once

#include <httplib.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace workspace {

inline constexpr const char* sessionCookie = "orvanta_session";

// 32 random hexadecimal digits, for session cookies, CSRF tokens and sign-in tickets.
std::string randomToken();

class Sessions {
public:
    std::string open(const std::string& name);
    void close(const std::string& token);
    // The signed-in user's name and CSRF token, if the request carries a live session.
    std::optional<std::pair<std::string, std::string>> find(const httplib::Request& request);

    static std::string cookieValue(const httplib::Request& request, const std::string& name);

private:
    std::mutex mutex_;
    std::map<std::string, std::pair<std::string, std::string>> sessions_;
};

} // namespace workspace
