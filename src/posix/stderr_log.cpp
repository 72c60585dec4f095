/*
 * Builds the whole stamped line in memory, then passes it straight to the descriptor, without
 * stdio buffering.
 */
#include "posix/stderr_log.h"

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <string>

namespace orvanta::posix {

void StderrLog::line(std::string_view text)
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm {};
    localtime_r(&seconds, &tm);
    char stamp[40];
    const size_t n = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    // strftime has no milliseconds, so they are appended from its terminating NUL at `stamp + n`:
    // 7 becomes ".007".
    std::snprintf(stamp + n, sizeof stamp - n, ".%03lld", static_cast<long long>(millis));

    std::string out = std::string(stamp) + " orvanta[" + std::to_string(::getpid()) + "] ";
    out.append(text);
    out += '\n';
    size_t done = 0;
    // A write may take only part of the line; the next one resumes at `done`.
    while (done < out.size()) {
        const ssize_t written = ::write(STDERR_FILENO, out.data() + done, out.size() - done);
        if (written <= 0) return;
        done += static_cast<size_t>(written);
    }
}

} // namespace orvanta::posix
