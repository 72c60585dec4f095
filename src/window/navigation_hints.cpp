#include "window/navigation_hints.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <utility>

namespace orvanta {
namespace {

std::string lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// The address as compared: the scheme in lower case, since schemes are case-insensitive; without
// its fragment, which is never part of a request; and without its query when any query matches.
std::string comparable(std::string_view url, bool anyQuery)
{
    url = url.substr(0, url.find('#'));
    if (anyQuery) url = url.substr(0, url.find('?'));
    const auto colon = url.find(':');
    if (colon == std::string_view::npos) return std::string(url);
    return lower(url.substr(0, colon)) + std::string(url.substr(colon));
}

bool sameMethod(std::string_view a, std::string_view b)
{
    return lower(a.empty() ? "GET" : a) == lower(b.empty() ? "GET" : b);
}

bool matches(const NavigationHint& hint, std::string_view url, std::string_view method)
{
    // The hint's anyQuery applies to both addresses, so a form announced for "/s?old=1" matches a
    // request for "/s?q=2".
    return sameMethod(hint.method, method) && comparable(hint.url, hint.anyQuery) == comparable(url, hint.anyQuery);
}

} // namespace

std::optional<NavigationHint> NavigationHint::read(const nlohmann::json& body)
{
    if (!body.is_object()) return std::nullopt;
    const auto frame = body.find("frame");
    const auto url = body.find("url");
    const auto method = body.find("method");
    if (frame == body.end() || url == body.end() || method == body.end() || !url->is_string() || !method->is_string() ||
        url->get_ref<const std::string&>().empty()) {
        return std::nullopt;
    }
    // Only a true is a yes; reading any other value as a flag would throw.
    const auto flag = [&](const char* name) {
        const auto found = body.find(name);
        return found != body.end() && found->is_boolean() && found->get<bool>();
    };
    NavigationHint hint;
    hint.download = flag("download");
    if (*frame == "main")
        hint.frame = FrameTarget::MainFrame;
    else if (*frame == "sub")
        hint.frame = FrameTarget::SubFrame;
    else if (frame->is_null() && hint.download)
        // A download link to a new window or to a frame known by its name: the frame cannot be
        // told, the download can.
        hint.frame = FrameTarget::Unknown;
    else
        return std::nullopt;
    hint.url = *url;
    hint.method = *method;
    hint.anyQuery = flag("anyQuery");
    hint.withdrawn = flag("withdrawn");
    return hint;
}

void NavigationHints::note(const NavigationHint& hint, Clock::time_point now)
{
    forgetExpired(now);
    if (hint.withdrawn) {
        // The latest announcement of the same navigation is the one withdrawn.
        const auto same = std::find_if(entries_.rbegin(), entries_.rend(), [&](const Entry& entry) {
            return entry.hint.frame == hint.frame && entry.hint.anyQuery == hint.anyQuery &&
                matches(entry.hint, hint.url, hint.method);
        });
        // A reverse iterator's base() is one element further on. With entries A, B, C and same at
        // B, base() gives C, and stepping on first gives B.
        if (same != entries_.rend()) entries_.erase(std::next(same).base());
        return;
    }
    if (entries_.size() == capacity) entries_.pop_front();
    entries_.push_back({hint, now});
}

FrameTarget NavigationHints::take(std::string_view url, std::string_view method, Clock::time_point now)
{
    const auto hint = takeHint(url, method, now);
    return hint ? hint->frame : FrameTarget::Unknown;
}

void NavigationHints::complete(NavigationAction& action, Clock::time_point now)
{
    const auto hint = action.url ? takeHint(*action.url, action.method, now) : std::nullopt;
    if (action.target != FrameTarget::NewWindow) action.target = hint ? hint->frame : FrameTarget::Unknown;
    action.download = action.download || (hint && hint->download);
}

std::optional<NavigationHint> NavigationHints::takeHint(std::string_view url, std::string_view method,
                                                        Clock::time_point now)
{
    forgetExpired(now);
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const Entry& entry) { return matches(entry.hint, url, method); });
    if (found == entries_.end()) return std::nullopt;
    NavigationHint hint = std::move(found->hint);
    entries_.erase(found);
    return hint;
}

// The front is the oldest, so the first live entry ends the loop. A hint noted at 5.0 s is gone at
// exactly 6.0 s.
void NavigationHints::forgetExpired(Clock::time_point now)
{
    while (!entries_.empty() && now - entries_.front().noted >= lifetime) entries_.pop_front();
}

} // namespace orvanta
