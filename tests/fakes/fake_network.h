#pragma once

#include "fakes/fake_desktop.h"
#include "ports/cookie_store.h"
#include "ports/http_client.h"
#include "ports/network_monitor.h"
#include "ports/pointer_devices.h"
#include "ports/scheduler.h"

#include <stdexcept>

namespace orvanta::testing {

// An HTTP session whose requests wait until the test answers them, oldest first. Like the
// platform's session it never completes from inside `get`.
class FakeHttpClient final : public HttpClient {
public:
    struct Pending {
        HttpRequest request;
        std::function<void(HttpResult)> completion;
    };
    // Every request made, answered or not.
    std::vector<HttpRequest> requests;
    std::vector<Pending> pending;

    void get(const HttpRequest& request, std::function<void(HttpResult)> completion) override
    {
        requests.push_back(request);
        pending.push_back({request, std::move(completion)});
    }

    void answer(HttpResult result)
    {
        if (pending.empty()) throw std::logic_error("no request is waiting for an answer");
        Pending next = std::move(pending.front());
        pending.erase(pending.begin());
        next.completion(std::move(result));
    }
    void answer(int status, std::optional<std::string> body)
    {
        const std::string url = pending.empty() ? std::string() : pending.front().request.url;
        answer(HttpResponse {status, url, std::move(body)});
    }
    void fail(const std::string& message = "Could not connect: Connection refused") { answer(HttpFailure {message}); }
};

// The desktop's network monitor; a test says when the network comes back.
class FakeNetworkMonitor final : public NetworkMonitor {
public:
    void setOnConnected(std::function<void()> connected) override { connected_ = std::move(connected); }
    void connect()
    {
        if (connected_) connected_();
    }

private:
    std::function<void()> connected_;
};

// The desktop's pointing devices; a test attaches and removes a touchpad.
class FakePointerDevices final : public PointerDevices {
public:
    bool touchpad = false;
    bool canSwipe() override { return touchpad; }
    void setOnChanged(std::function<void()> changed) override { changed_ = std::move(changed); }
    void attachTouchpad(bool attached)
    {
        touchpad = attached;
        if (changed_) changed_();
    }

private:
    std::function<void()> changed_;
};

// The web view's cookie store: it answers on the main queue, later, with its cookies in order.
class FakeCookieStore final : public CookieStore {
public:
    FakeCookieStore(Scheduler& scheduler, Journal& journal)
        : scheduler_(scheduler)
        , journal_(journal)
    {
    }

    std::vector<Cookie> cookies;

    void allCookies(std::function<void(std::vector<Cookie>)> answer) override
    {
        journal_.push_back("allCookies");
        // The store's contents at the time of the question.
        scheduler_.post([answer = std::move(answer), snapshot = cookies] { answer(snapshot); });
    }

private:
    Scheduler& scheduler_;
    Journal& journal_;
};

} // namespace orvanta::testing
