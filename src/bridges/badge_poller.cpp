#include "bridges/badge_poller.h"

#include "bridges/case_notification.h"
#include "bridges/cookie_selection.h"
#include "config/config.h"
#include "config/contract.h"
#include "config/json_integer.h"
#include "config/settings_keys.h"
#include "config/settings_values.h"

#include <algorithm>
#include <unordered_set>

namespace orvanta {
namespace {

constexpr Duration pollInterval = std::chrono::seconds(60);
// Lets the system gather the poll with other wake-ups.
constexpr Duration pollTolerance = std::chrono::seconds(10);
constexpr size_t seenCasesKept = 2000;
constexpr size_t notificationsPerAnswer = 3;

// The stored ids of the cases already seen, oldest first. A list that is not wholly integers
// counts as empty, and the next successful answer replaces it.
std::vector<std::int64_t> readSeenCases(const Settings& settings)
{
    const auto stored = settings.read(SettingsKey::seenCases);
    if (!stored || !stored->is_array()) return {};
    std::vector<std::int64_t> ids;
    ids.reserve(stored->size());
    for (const auto& value : *stored) {
        const auto id = jsonInteger(value);
        if (!id) return {};
        ids.push_back(*id);
    }
    return ids;
}

std::optional<BadgeInfo> readAnswer(const HttpResult& result)
{
    // Every other outcome is the same failure, whatever its status: a signed-out user, a server
    // error and a login page served in place of the record all leave nothing to show.
    const auto* response = std::get_if<HttpResponse>(&result);
    if (response == nullptr || response->status != 200 || !response->body) return std::nullopt;
    return decodeBadge(*response->body);
}

bool answeredByService(const HttpResult& result)
{
    const auto* response = std::get_if<HttpResponse>(&result);
    return response != nullptr && response->status > 0 && response->status < 500;
}

// The interval from the environment, in whole milliseconds from 100 up to the minute; anything
// else is the minute. A shortened interval fires on time, as a stress run needs it to.

bool isHttps(const Url& url)
{
    std::string scheme = url.scheme();
    std::ranges::transform(scheme, scheme.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return scheme == "https";
}

} // namespace

std::shared_ptr<BadgePoller> BadgePoller::create(BadgePollerParts parts)
{
    return std::shared_ptr<BadgePoller>(new BadgePoller(parts));
}

BadgePoller::BadgePoller(BadgePollerParts parts)
    : parts_(parts)
    , primed_(settings::boolObject(parts_.settings, SettingsKey::seenPrimed, false))
{
}

void BadgePoller::start()
{
    poll();
    // A shortened interval puts the poll under stress, so it is kept to exactly.
    const Duration interval = parts_.interval.value_or(pollInterval);
    const Duration tolerance = parts_.interval ? Duration::zero() : pollTolerance;
    timer_ = parts_.scheduler.every(interval, tolerance, [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->poll();
    });
}

void BadgePoller::poll()
{
    parts_.cookies.allCookies([weak = weak_from_this()](std::vector<Cookie> store) {
        if (auto self = weak.lock()) self->send(store);
    });
}

void BadgePoller::send(const std::vector<Cookie>& store)
{
    // The endpoint sits at the root of the service's host, whatever path the base URL has.
    const auto url = parts_.config.base().resolve(Contract::badgeEndpoint);
    if (!url) {
        complete(HttpFailure {"the base URL has no badge address"});
        return;
    }
    HttpRequest request;
    request.url = url->str();
    request.headers = {{"Accept", "application/json"}};
    request.cookieHeader = cookieHeader(selectCookies(store, parts_.config.serviceHost(), isHttps(*url)));
    request.timeout = Contract::requestTimeout;
    request.bodyLimit = Contract::badgeBodyLimit;
    // Sent also without a cookie: the service then answers that nobody is signed in.
    parts_.http.get(request, [weak = weak_from_this()](HttpResult result) {
        if (auto self = weak.lock()) self->complete(result);
    });
}

void BadgePoller::complete(const HttpResult& result)
{
    const auto info = readAnswer(result);
    if (info) recordAndAnnounce(*info);
    if (onUpdate) onUpdate(info);
    if (answeredByService(result) && onServiceAnswered) onServiceAnswered();
}

void BadgePoller::recordAndAnnounce(const BadgeInfo& info)
{
    // Read anew for every answer, so that overlapping polls each see what the one before wrote
    // and a case is announced once.
    std::vector<std::int64_t> seen = readSeenCases(parts_.settings);
    const std::unordered_set<std::int64_t> known(seen.begin(), seen.end());
    std::vector<const BadgeInfo::Item*> fresh;
    for (const auto& item : info.recent) {
        if (known.count(item.id) == 0) fresh.push_back(&item);
    }
    for (const auto* item : fresh) seen.push_back(item->id);
    if (seen.size() > seenCasesKept) seen.erase(seen.begin(), seen.end() - static_cast<std::ptrdiff_t>(seenCasesKept));
    const bool recorded = parts_.settings.write(SettingsKey::seenCases, seen);

    if (!primed_) {
        // The first answer on this machine only learns what already waits.
        primed_ = true;
        parts_.settings.write(SettingsKey::seenPrimed, true);
        return;
    }
    if (!settings::boolObject(parts_.settings, SettingsKey::notify, true)) return;
    // Cases that could not be recorded as seen would be announced again with every answer; they
    // are announced once the store takes them.
    if (!recorded) return;

    const Language language = parts_.config.language();
    const size_t count = std::min(fresh.size(), notificationsPerAnswer);
    for (size_t i = 0; i < count; ++i) {
        const auto priority = presentation ? presentation() : NotificationPriority::Normal;
        parts_.notifier.post(caseNotification(*fresh[i], language, priority));
    }
}

} // namespace orvanta
