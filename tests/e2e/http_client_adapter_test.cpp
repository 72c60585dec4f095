// The libsoup HTTP client against the stand-in: answers, failures and the copied cookies' way
// through redirects.
#include "harness.h"
#include "linux/soup_http_client.h"
#include "main_loop.h"

#include <algorithm>
#include <glib.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>

namespace e2e {
namespace {

using orvanta::HttpFailure;
using orvanta::HttpFault;
using orvanta::HttpRequest;
using orvanta::HttpResponse;
using orvanta::HttpResult;
using orvanta::gtk::SoupHttpClient;

// Percent-encodes a value for the `to` parameter, so that its own `?`, `&`, `#` and `:` stay part
// of that value. "#again" becomes "%23again"; left bare, the client would take it as the outer
// address's fragment and not send it. A redirect inside a redirect is encoded once per level, and
// each hop decodes one.
std::string encoded(const std::string& text)
{
    return httplib::detail::encode_query_param(text);
}

class HttpClientAdapterTest : public ::testing::Test {
protected:
    // Runs one request to its end and checks that it ended once, after `get` had returned.
    HttpResult fetch(const HttpRequest& request)
    {
        // Shared with the completion through a copy of the pointer, so the list of results is
        // owned by both sides. It is a list rather than a single slot so that a second completion
        // shows up as a count of two.
        auto results = std::make_shared<std::vector<HttpResult>>();
        bool returned = false;
        bool endedInside = false;
        client->get(request, [&, results](HttpResult result) {
            // `returned` is still false while `get` is on the stack, so a completion that comes
            // then marks the run. The `||` keeps that mark if a later completion arrives in the
            // normal way.
            endedInside = endedInside || !returned;
            results->push_back(std::move(result));
        });
        returned = true;
        // The checks here are EXPECTs, since a fatal assertion cannot be used in a function that
        // returns a value. The run therefore goes on after a missing answer.
        EXPECT_TRUE(pumpUntil([&] { return !results->empty(); }, 30s)) << request.url << " never ended";
        EXPECT_FALSE(endedInside) << request.url << " ended inside get";
        // A second completion would come on the same loop; one more turn of it gives it the chance.
        while (g_main_context_iteration(nullptr, FALSE)) { }
        EXPECT_EQ(results->size(), 1u) << request.url;
        // After a request that never ended the list is empty and `front()` would be undefined, so
        // the caller gets a made-up failure instead.
        return results->empty() ? HttpResult(HttpFailure {"nothing"}) : results->front();
    }

    // The session cookie of a fresh sign-in on the stand-in, as one Cookie header's value.
    std::string signedInCookie()
    {
        // Signing in goes through a separate client, so the cookie can reach the client under test
        // solely through the request's `cookieHeader`.
        httplib::Client browser("127.0.0.1", standIn.port());
        const auto answer = browser.Get("/test/sign-in");
        if (!answer) return {};
        const std::string cookie = answer->get_header_value("Set-Cookie");
        // Keeps what stands before the first semicolon: "a=b; Path=/" gives "a=b". Without a
        // semicolon `find` returns npos and the whole value stays; without the header the result
        // is empty, which the caller has to check.
        return cookie.substr(0, cookie.find(';'));
    }

    // Must stay declared before the members below: `here` and `elsewhere` read its address and
    // port while they are initialised. Destruction runs in reverse, so the client goes before the
    // server it talks to.
    StandIn standIn;
    std::unique_ptr<SoupHttpClient> client = std::make_unique<SoupHttpClient>();
    std::string here = standIn.base();
    // The same server and port under another host name. A redirect between the two changes hosts
    // for the client, yet the requests of both land in one list of records.
    std::string elsewhere = "http://localhost:" + std::to_string(standIn.port());
};

TEST_F(HttpClientAdapterTest, CopiedCookiesFollowOnlyRedirectsThatStayOnTheRequestsHost)
{
    const std::string cookie = signedInCookie();
    ASSERT_FALSE(cookie.empty());
    const std::string badge = "/api/app/badge";
    struct Case {
        const char* name;
        std::string url;
        int status;
        std::string finalUrl;
        // Whether the badge request at the end carried the cookie, and every hop on the way.
        bool cookieAtTheEnd;
        // Pairs of a host name's beginning and whether requests to that host carried the cookie.
        // Left empty where the first and last request already tell enough.
        std::vector<std::pair<std::string, bool>> hops;
    };
    // The status backs up the recorded flag: the badge gives 200 with the cookie and 401 without
    // it. Host names are compared without regard to case, though the final address keeps the
    // capitals it was given. The last case goes from `here` to localhost and back, and still
    // expects 401: once dropped, the cookie is not taken up again on return to the first host.
    const std::vector<Case> cases = {
        {"no redirect", here + badge, 200, here + badge, true, {}},
        {"a redirect on the same host", here + "/test/redirect?to=" + encoded(badge), 200, here + badge, true, {}},
        {"the same host in other letters",
         elsewhere + "/test/redirect?to=" + encoded("http://LOCALHOST:" + std::to_string(standIn.port()) + badge),
         200,
         "http://LOCALHOST:" + std::to_string(standIn.port()) + badge,
         true,
         {}},
        {"a redirect to another host",
         here + "/test/redirect?to=" + encoded(elsewhere + badge),
         401,
         elsewhere + badge,
         false,
         {}},
        {"a redirect that comes back after leaving",
         here + "/test/redirect?to=" + encoded(elsewhere + "/test/redirect?to=" + encoded(here + badge)),
         401,
         here + badge,
         false,
         {{"localhost", false}}},
    };
    for (const auto& c : cases) {
        const size_t before = standIn.recordCount();
        HttpRequest request;
        request.url = c.url;
        request.headers = {{"Accept", "application/json"}};
        request.cookieHeader = cookie;
        const auto result = fetch(request);
        const auto* response = std::get_if<HttpResponse>(&result);
        ASSERT_NE(response, nullptr) << c.name << ": " << std::get<HttpFailure>(result).message;
        EXPECT_EQ(response->status, c.status) << c.name;
        EXPECT_EQ(response->finalUrl, c.finalUrl) << c.name;
        EXPECT_TRUE(response->body.has_value()) << c.name;

        // The requests only: the stand-in also notes which answer the badge gave.
        std::vector<nlohmann::json> requests;
        std::copy_if(standIn.records().begin() + static_cast<std::ptrdiff_t>(before), standIn.records().end(),
                     std::back_inserter(requests),
                     [](const nlohmann::json& record) { return record.contains("target"); });
        // Fatal, because `front()` and `back()` below need at least one request. Without a
        // redirect both are the same record.
        ASSERT_FALSE(requests.empty()) << c.name;
        EXPECT_EQ(requests.front()["cookie"], true) << c.name << ": the request itself carries the cookie";
        EXPECT_EQ(requests.back()["target"], badge) << c.name;
        EXPECT_EQ(requests.back()["cookie"], c.cookieAtTheEnd) << c.name;
        for (const auto& [host, carried] : c.hops) {
            for (const auto& hop : requests) {
                // `rfind` with position 0 tests for a prefix, so "localhost" also matches a host
                // recorded with its port, such as "localhost:8080".
                if (hop["host"].get<std::string>().rfind(host, 0) == 0) {
                    EXPECT_EQ(hop["cookie"], carried) << c.name;
                }
            }
        }
    }
}

TEST_F(HttpClientAdapterTest, AnswersAndFailuresEachEndOnceOnTheMainLoop)
{
    struct Case {
        const char* name;
        std::string url;
        // Zero does not mean an immediate expiry: cases with 0s expect a real answer or another
        // kind of failure.
        orvanta::Duration timeout;
        // Nothing for a failure.
        std::optional<int> status;
        // Whether the optional body is set at all; the 204 answer must leave it unset, not hold an
        // empty string.
        bool body;
        // Which failure a failure is.
        HttpFault fault = HttpFault::System;
    };
    // Rows that leave out the fault expect System, which is read just for failures. In the
    // redirect case the first hop answers at once and the slow page comes second, so a limit
    // restarted or dropped at each hop would not give TimedOut as a limit over the whole chain
    // does.
    const std::vector<Case> cases = {
        {"an answer with a body", here + "/api/app/badge", 0s, 401, true},
        {"an answer without a body", here + "/__loaded?path=%2Fnone", 0s, 204, false},
        {"a connection closed without an answer", here + "/test/drop", 0s, std::nullopt, false},
        {"an address that is not HTTP", "ftp://127.0.0.1/file", 0s, std::nullopt, false, HttpFault::NotHttpAddress},
        {"no address at all", "", 0s, std::nullopt, false, HttpFault::NotHttpAddress},
        {"an answer later than the time-out", here + "/test/slow?first=5000", 200ms, std::nullopt, false,
         HttpFault::TimedOut},
        {"a time-out that covers the redirects too", here + "/test/redirect?to=" + encoded("/test/slow?first=5000"),
         200ms, std::nullopt, false, HttpFault::TimedOut},
        // A reference to the same address sends the client back to it, again and again.
        {"a redirect to itself", here + "/test/redirect?to=" + encoded("#again"), 0s, std::nullopt, false,
         HttpFault::TooManyRedirects},
    };
    for (const auto& c : cases) {
        HttpRequest request;
        request.url = c.url;
        request.timeout = c.timeout;
        const auto result = fetch(request);
        if (!c.status) {
            const auto* failure = std::get_if<HttpFailure>(&result);
            ASSERT_NE(failure, nullptr) << c.name;
            EXPECT_EQ(failure->fault, c.fault) << c.name << ": " << failure->message;
            // A failure has no status or body, and `*c.status` below must not be read when it is
            // empty.
            continue;
        }
        const auto* response = std::get_if<HttpResponse>(&result);
        ASSERT_NE(response, nullptr) << c.name << ": " << std::get<HttpFailure>(result).message;
        EXPECT_EQ(response->status, *c.status) << c.name;
        EXPECT_EQ(response->body.has_value(), c.body) << c.name;
    }
}

TEST_F(HttpClientAdapterTest, AnAddressWithoutAHostIsAFailureNeverARequest)
{
    const std::string port = std::to_string(standIn.port());
    struct Case {
        const char* name;
        std::string url;
    };
    // The first five addresses are faulty as given; the last two begin with a valid request and
    // meet the bad address in the redirect's target, so the check has to hold for both.
    const std::vector<Case> cases = {
        {"one slash missing", "http:/127.0.0.1:" + port + "/api/app/badge"},
        {"a scheme alone", "https:"},
        {"an empty authority", "http://"},
        {"an empty host with a path", "http:///x"},
        {"an empty host with a port", "http://:" + port + "/api/app/badge"},
        {"a redirect to an address without a host", here + "/test/redirect?to=" + encoded("http:///x")},
        {"a redirect to a scheme alone", here + "/test/redirect?to=" + encoded("https:")},
    };
    for (const auto& c : cases) {
        HttpRequest request;
        request.url = c.url;
        const auto result = fetch(request);
        // Fatal, because `std::get` on the next line throws if the variant holds a response.
        ASSERT_TRUE(std::holds_alternative<HttpFailure>(result)) << c.name;
        EXPECT_FALSE(std::get<HttpFailure>(result).message.empty()) << c.name;
    }
}

TEST_F(HttpClientAdapterTest, AnAnswerLongerThanItsLimitIsAFailure)
{
    HttpRequest request;
    // This first run, with the default limit, measures the body. With 20 bytes, the later runs use
    // limits of 20, which must pass, and 19, which must fail.
    request.url = here + "/api/app/badge";
    const auto whole = fetch(request);
    ASSERT_TRUE(std::holds_alternative<HttpResponse>(whole));
    const std::string body = std::get<HttpResponse>(whole).body.value_or("");
    // An empty body would make `size() - 1` wrap round to the largest size, and the last run would
    // then have no effective limit.
    ASSERT_FALSE(body.empty());

    request.bodyLimit = body.size();
    const auto atTheLimit = fetch(request);
    ASSERT_TRUE(std::holds_alternative<HttpResponse>(atTheLimit)) << "a body of exactly the limit";
    EXPECT_EQ(std::get<HttpResponse>(atTheLimit).body, body);

    request.bodyLimit = body.size() - 1;
    const auto overTheLimit = fetch(request);
    ASSERT_TRUE(std::holds_alternative<HttpFailure>(overTheLimit)) << "a body one byte longer than the limit";
    EXPECT_EQ(std::get<HttpFailure>(overTheLimit).fault, HttpFault::BodyTooLong)
        << std::get<HttpFailure>(overTheLimit).message;
}

TEST_F(HttpClientAdapterTest, AnAnswerThatNeverEndsIsCutOffAtItsLimitAndItsConnectionDropped)
{
    httplib::Client knobs("127.0.0.1", standIn.port());
    ASSERT_EQ(knobs.Post("/__badge?mode=endless")->status, 204);
    // Counted before the request starts, so the note is found even if the stream ended before the
    // wait below begins.
    const size_t first = standIn.recordCount();
    HttpRequest request;
    request.url = here + "/api/app/badge";
    // One MiB, far below the 64 MiB allowed at the end: the gap leaves room for data already under
    // way when the client stops reading.
    request.bodyLimit = 1024 * 1024;
    const auto result = fetch(request);
    ASSERT_TRUE(std::holds_alternative<HttpFailure>(result));
    // The stand-in would stream for a minute; it hears the client go long before.
    const auto ended = standIn.waitForNote("badge-stream", {}, first, 30s);
    ASSERT_TRUE(ended);
    EXPECT_EQ((*ended)["detail"], "dropped") << ended->dump();
    // What it managed to send besides the limit is what the sockets' buffers took in.
    EXPECT_LT((*ended)["value"].get<double>(), 64.0 * 1024 * 1024) << ended->dump();
}

TEST_F(HttpClientAdapterTest, ARequestStillEndsOnceWhenItsClientIsGone)
{
    int completions = 0;
    HttpRequest request;
    request.url = here + "/api/app/badge";
    // Takes any result, answer or failure, since the test is about the number of completions.
    // `completions` is captured by reference and outlives the pumping below.
    client->get(request, [&](HttpResult) { ++completions; });
    // Destroys the client before the main loop has had a turn, so the request is still pending at
    // this point.
    client.reset();
    EXPECT_TRUE(pumpUntil([&] { return completions > 0; }));
    // Runs whatever is still ready without blocking, so that a second completion would be counted
    // before the final check.
    while (g_main_context_iteration(nullptr, FALSE)) { }
    EXPECT_EQ(completions, 1);
}

} // namespace
} // namespace e2e
