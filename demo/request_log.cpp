/*
 * Turns requests and named events into JSON objects stamped with wall-clock milliseconds, and
 * sends both through one append step that writes them as lines of the same file.
 */
#include "request_log.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>

namespace workspace {
namespace {

std::int64_t nowMillis()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

RequestLog::RequestLog(std::string path)
    : path_(std::move(path))
{
}

void RequestLog::record(const std::string& method, const std::string& target, const std::string& userAgent,
                        bool signedIn, const std::string& host, bool cookie,
                        const std::vector<std::string>& cookieNames)
{
    // With no indent, and line breaks inside strings escaped, dump keeps an entry on one line.
    append(nlohmann::json {{"time", nowMillis()},
                           {"method", method},
                           {"target", target},
                           {"userAgent", userAgent},
                           {"signedIn", signedIn},
                           {"host", host},
                           {"cookie", cookie},
                           {"cookieNames", cookieNames}}
               .dump());
}

void RequestLog::note(const std::string& event, const std::string& detail, double value)
{
    append(nlohmann::json {{"time", nowMillis()}, {"event", event}, {"detail", detail}, {"value", value}}.dump());
}

void RequestLog::append(const std::string& line)
{
    // An empty path turns the log off.
    if (path_.empty()) return;
    // out is destroyed before lock, so a line is flushed and the file closed before another thread
    // can write.
    std::lock_guard lock(mutex_);
    std::ofstream out(path_, std::ios::app);
    out << line << '\n';
}

} // namespace workspace
