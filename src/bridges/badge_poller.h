#pragma once

#include "bridges/badge_info.h"
#include "ports/cookie_store.h"
#include "ports/http_client.h"
#include "ports/notifier.h"
#include "ports/scheduler.h"
#include "ports/settings.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvanta {

class Config;

// The desktop objects the poller works with. All outlive it.
struct BadgePollerParts {
    // Which service and which language.
    const Config& config;
    // The cases already seen ("SeenCases", "SeenPrimed") and whether they raise notifications
    // ("Notify").
    Settings& settings;
    // The poller's own HTTP session, which keeps no cookies and no cache.
    HttpClient& http;
    // The web view's persistent cookie store, whose session cookies sign the poll in.
    CookieStore& cookies;
    Notifier& notifier;
    Scheduler& scheduler;
    // A shorter interval than the minute, for benchmarks and tests, polled without tolerance.
    std::optional<Duration> interval {};
};

// Asks the service once a minute, and whenever asked, how many cases wait and which arrived last.
// It keeps the ids of the cases already seen across launches ("SeenCases") and announces up to
// three new ones per answer, unless the user switched that off ("Notify"). The first successful
// answer on a machine only records what already waits ("SeenPrimed").
class BadgePoller final : public std::enable_shared_from_this<BadgePoller> {
public:
    // Reads "SeenPrimed".
    static std::shared_ptr<BadgePoller> create(BadgePollerParts parts);

    // Polls at once, then every minute.
    void start();
    // Starts one poll and returns at once. Polls may overlap; each ends on its own.
    void poll();

    // Called once for every poll, on the main thread, after the bookkeeping and notifications of
    // its answer: with the record after a successful answer, with nothing after any failure.
    std::function<void(const std::optional<BadgeInfo>&)> onUpdate;
    // Called after a poll that the service itself answered, whatever its answer meant: a signed-out
    // user's refusal shows the service reachable as well as a record does. A gateway's or the
    // service's failure (a status of 500 and above) and no answer at all do not count.
    std::function<void()> onServiceAnswered;
    // How a notification posted now is to be presented; asked for each one. Without it,
    // notifications come with normal priority.
    std::function<NotificationPriority()> presentation;

    bool primed() const { return primed_; }

private:
    explicit BadgePoller(BadgePollerParts parts);
    void send(const std::vector<Cookie>& store);
    void complete(const HttpResult& result);
    void recordAndAnnounce(const BadgeInfo& info);

    BadgePollerParts parts_;
    std::shared_ptr<Cancellable> timer_;
    bool primed_ = false;
};

} // namespace orvanta
