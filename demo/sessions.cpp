/*
 * Keeps signed-in users in memory, keyed by a random token: open hands the token out, find looks
 * up the one in a request's cookie, and close forgets it.
 */
#include "sessions.h"

#include <random>

namespace workspace {

std::string randomToken()
{
    // One device serves all threads, so its use is guarded here, apart from mutex_, which open
    // already holds when it calls.
    static std::mutex mutex;
    static std::random_device device;
    std::lock_guard lock(mutex);
    std::string token;
    static constexpr char hex[] = "0123456789abcdef";
    for (int i = 0; i < 32; ++i) token += hex[device() % 16];
    return token;
}

std::string Sessions::open(const std::string& name)
{
    std::lock_guard lock(mutex_);
    const std::string token = randomToken();
    sessions_[token] = {name, randomToken()};
    return token;
}

void Sessions::close(const std::string& token)
{
    std::lock_guard lock(mutex_);
    sessions_.erase(token);
}

std::optional<std::pair<std::string, std::string>> Sessions::find(const httplib::Request& request)
{
    const std::string token = cookieValue(request, sessionCookie);
    std::lock_guard lock(mutex_);
    const auto found = sessions_.find(token);
    // No cookie gives an empty token, which counts as signed out.
    if (token.empty() || found == sessions_.end()) return std::nullopt;
    return found->second;
}

std::string Sessions::cookieValue(const httplib::Request& request, const std::string& name)
{
    const std::string header = request.get_header_value("Cookie");
    size_t position = 0;
    while (position < header.size()) {
        size_t end = header.find(';', position);
        if (end == std::string::npos) end = header.size();
        std::string pair = header.substr(position, end - position);
        pair.erase(0, pair.find_first_not_of(' '));
        // Matching the "=" too keeps a longer name out: for "a", "ab=1" is passed over and " a=2"
        // yields "2".
        if (pair.rfind(name + "=", 0) == 0) return pair.substr(name.size() + 1);
        position = end + 1;
    }
    return {};
}

} // namespace workspace
