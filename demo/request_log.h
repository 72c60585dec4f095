#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace workspace {

// Appends one JSON line per request to a file, so tests can see what the application asked for.
class RequestLog {
public:
    explicit RequestLog(std::string path);
    // `cookie`: whether the request carried a Cookie header at all, whatever its cookies;
    // `cookieNames`: the names of its cookies, in order (never their values, which are secrets).
    void record(const std::string& method, const std::string& target, const std::string& userAgent, bool signedIn,
                const std::string& host, bool cookie, const std::vector<std::string>& cookieNames = {});
    void note(const std::string& event, const std::string& detail, double value = 0);

private:
    void append(const std::string& line);
    std::string path_;
    std::mutex mutex_;
};

} // namespace workspace
