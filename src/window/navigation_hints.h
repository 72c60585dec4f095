#pragma once

#include "ports/navigation.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

// The engine's navigation decision does not say which frame navigates. A script in every frame of
// the application's own script world says so just before a link or a form navigates, and the
// engine delivers that message ahead of the decision (both travel in order over the one channel
// between the page's process and this one). These hints are kept only briefly and matched by
// address and method, so one whose navigation never happens cannot speak for another address.
namespace orvanta {

struct NavigationHint {
    // MainFrame or SubFrame; Unknown only for a download link whose frame cannot be told.
    FrameTarget frame = FrameTarget::Unknown;
    std::string url;
    std::string method = "GET";
    // A form sent with GET replaces the address's query by its fields: any query matches then.
    bool anyQuery = false;
    // The page kept the link from being followed after it was announced.
    bool withdrawn = false;
    // A link with a download attribute: the engine's decision does not carry it.
    bool download = false;

    // Reads one message of the hint script; nothing when it is not one.
    static std::optional<NavigationHint> read(const nlohmann::json& body);
};

class NavigationHints {
public:
    using Clock = std::chrono::steady_clock;
    // Long enough for a message already ahead of its decision in the channel, short enough that a
    // stale one is gone before the user does anything else.
    static constexpr Clock::duration lifetime = std::chrono::seconds(1);
    // A page that announces navigations in a loop cannot grow the book beyond this.
    static constexpr size_t capacity = 32;

    // Notes a hint, or drops the one it withdraws.
    void note(const NavigationHint& hint, Clock::time_point now);
    // The frame that the navigation to `url` with `method` is for, using up the hint that said
    // so; Unknown when no live hint matches.
    FrameTarget take(std::string_view url, std::string_view method, Clock::time_point now);
    // Completes an action from the hint for its address and method, using it up: the frame it is
    // for (Unknown without a live hint; a new window stays one) and whether a link asked for a
    // download.
    void complete(NavigationAction& action, Clock::time_point now);

private:
    std::optional<NavigationHint> takeHint(std::string_view url, std::string_view method, Clock::time_point now);
    struct Entry {
        NavigationHint hint;
        Clock::time_point noted;
    };
    void forgetExpired(Clock::time_point now);

    std::deque<Entry> entries_;
};

} // namespace orvanta
