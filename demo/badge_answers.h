#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace workspace {

// What the stand-in does with a request for the badge, as a test asked for it through
// "/__badge?mode=" (one answer for every request) or "/__badge?cycle=" (a comma-separated list
// taken in turn, one answer per request, starting again at its head):
//   "ok" or "good"  the count and recent cases, for a signed-in session; 401 without one
//   "401"           refused as not signed in, whatever the session
//   "error", "500"  a server error
//   "slow"          the normal answer, but only after 25 s, past the application's time-out
//   "malformed"     cut-off JSON with 200
//   "login"         the sign-in page with 200, as a session that ran out gets
//   "drop"          the connection closes before any byte of an answer
//   "endless"       200 with a JSON answer that never ends (streamed without a length, for at
//                   most a minute); the stand-in notes ("badge-stream") how many bytes it sent
//                   and whether the client dropped the connection or the minute ran out
enum class BadgeAnswer { Good, Refused, ServerError, Slow, Malformed, Login, Drop, Endless };

// Nothing when a name is unknown or the list is empty.
std::optional<std::vector<BadgeAnswer>> parseBadgeAnswers(std::string_view list);
// The name the stand-in notes for an answer it gave ("good", "401", "500", ...).
std::string_view badgeAnswerName(BadgeAnswer answer);

// The answers in turn, shared by the request threads.
class BadgeAnswerCycle {
public:
    void set(std::vector<BadgeAnswer> answers);
    BadgeAnswer next();

private:
    std::mutex lock_;
    std::vector<BadgeAnswer> answers_ {BadgeAnswer::Good};
    size_t next_ = 0;
};

} // namespace workspace
