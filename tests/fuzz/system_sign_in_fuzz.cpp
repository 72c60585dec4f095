// The sign-in in the system browser: the page's hand-off answer names where the browser starts,
// and the callback address comes back from the browser, which any program can also send.
//
// Input: one byte (bit 0: the hand-off script succeeded, bit 1: it answered a text), the
// hand-off answer, a line end, the callback address.
#include "config/config.h"
#include "config/contract.h"
#include "config/url.h"
#include "fakes/counting_random.h"
#include "fakes/fake_desktop.h"
#include "fakes/fake_environment.h"
#include "fakes/fake_launcher.h"
#include "fakes/memory_settings.h"
#include "fakes/recording_log.h"
#include "fakes/virtual_scheduler.h"
#include "fuzz_support.h"
#include "window/navigation_policy.h"
#include "window/pkce.h"
#include "window/system_sign_in.h"

namespace {

using namespace orvanta;

// The first value of `name` in the address's query, as the callback is read.
std::optional<std::string> firstItem(const std::string& address, std::string_view name)
{
    const auto url = Url::parse(address);
    if (!url || !url->query()) return std::nullopt;
    for (const auto& item : queryItems(*url->query())) {
        if (item.name == name) return item.value.value_or("");
    }
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::uint8_t switches = data[0];
    const auto input = fuzz::fields(data + 1, size - 1, 2);
    const std::string& answer = input[0];
    const std::string& callback = input[1];

    testing::MemorySettings settings;
    testing::FakeEnvironment environment;
    settings.values["BaseURL"] = "https://w.example";
    const Config config(settings, environment);
    testing::Journal journal;
    testing::FakeWebView web {WebViewConfig {}, journal};
    testing::FakeWindow window {WindowStyle {}, journal};
    testing::VirtualScheduler scheduler;
    testing::RecordingLog log;
    testing::RecordingLauncher launcher;
    testing::CountingRandom random;
    testing::CountingRandom copy = random;
    const PkcePair pair = pkcePair(copy);
    auto signIn = std::make_shared<SystemSignIn>(
        SystemSignIn::Parts {config, web, window, scheduler, random, launcher, log, [](OpeningResult) {}});

    signIn->start("/auth/google/start");
    FUZZ_CHECK(web.scripts.size() == 1);
    ScriptResult handoff;
    handoff.ok = (switches & 0x1) != 0;
    if ((switches & 0x2) != 0) handoff.value = answer;
    web.answer(handoff);

    // Only the browser is opened, and with the proof key's challenge.
    FUZZ_CHECK(launcher.opened.size() == 1);
    const std::string& start = launcher.opened[0];
    FUZZ_CHECK(desktopAddressKind(start) == DesktopAddress::Web);
    const std::string challenge = "code_challenge=" + pair.challenge + "&code_challenge_method=S256";
    FUZZ_CHECK(start.substr(0, start.find('#')).ends_with(challenge));
    // The service's answer counts only when it is a web address; otherwise the browser starts at
    // the application's own start on the service.
    const bool answered = handoff.isString() && Url::parse(answer) && desktopAddressKind(answer) == DesktopAddress::Web;
    FUZZ_CHECK(start.starts_with(answered ? answer.substr(0, answer.find('#')) : "https://w.example/auth/app/start?"));
    FUZZ_CHECK(signIn->isUnderWay());

    signIn->handleCallback(callback);
    const auto ticket = firstItem(callback, "t");
    if (!ticket || ticket->empty()) {
        // It redeems nothing and leaves the key for the browser's own callback.
        FUZZ_CHECK(web.loads.empty());
        FUZZ_CHECK(signIn->isUnderWay());
        return 0;
    }
    FUZZ_CHECK(!signIn->isUnderWay());
    // The ticket is redeemed on the service, with the verifier, and with nothing the callback
    // could add: its texts arrive as values and cannot become items of their own.
    FUZZ_CHECK(web.loads.size() == 1);
    const auto redeem = Url::parse(web.loads[0].url);
    FUZZ_CHECK(redeem.has_value());
    FUZZ_CHECK(redeem->scheme() == "https" && redeem->host() == "w.example" && redeem->port().empty());
    FUZZ_CHECK(redeem->path() == Contract::authRedeem);
    FUZZ_CHECK(redeem->query().has_value());
    const auto items = queryItems(*redeem->query());
    FUZZ_CHECK(items.size() == 3);
    FUZZ_CHECK(items[0].name == "t" && items[0].value == ticket);
    const auto landing = firstItem(callback, "next");
    FUZZ_CHECK(items[1].name == "next");
    FUZZ_CHECK(items[1].value == (landing && !landing->empty() ? *landing : std::string(Contract::vorzimmer)));
    FUZZ_CHECK(items[2].name == "code_verifier" && items[2].value == pair.verifier);
    FUZZ_CHECK(window.visible);
    return 0;
}
