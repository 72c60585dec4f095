// URL reading, resolution and building: the base URL is a setting anyone can edit, references
// come from pages, the service's answers and the sign-in callback.
//
// Input: the base URL, a line end, a reference, a line end, a query value.
#include "config/config.h"
#include "config/contract.h"
#include "config/url.h"
#include "fakes/fake_environment.h"
#include "fakes/memory_settings.h"
#include "fuzz_support.h"

namespace {

using namespace orvanta;

// A reference that names no scheme and no host of its own: an absolute path, a query or a
// fragment. Resolved, it stays on the base's scheme, host and port.
bool staysOnTheBase(std::string_view reference)
{
    if (reference.starts_with("//")) return false;
    return reference.starts_with("/") || reference.starts_with("?") || reference.starts_with("#");
}

void checkParsed(const std::string& text, const Url& url)
{
    // Nothing is normalised: the text is kept exactly, and its parts are pieces of it.
    FUZZ_CHECK(url.str() == text);
    FUZZ_CHECK(!url.scheme().empty());
    FUZZ_CHECK(text.starts_with(url.scheme() + ":"));
    FUZZ_CHECK(text.find(url.host()) != std::string::npos);
    if (url.query()) FUZZ_CHECK(text.find("?" + *url.query()) != std::string::npos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto input = fuzz::fields(data, size, 3);
    const std::string& baseText = input[0];
    const std::string& reference = input[1];
    const std::string& value = input[2];

    const auto base = Url::parse(baseText);
    if (base) {
        checkParsed(baseText, *base);
        if (const auto resolved = base->resolve(reference)) {
            checkParsed(resolved->str(), *resolved);
            if (staysOnTheBase(reference)) {
                FUZZ_CHECK(resolved->scheme() == base->scheme());
                FUZZ_CHECK(resolved->host() == base->host());
                FUZZ_CHECK(resolved->port() == base->port());
            }
            if (const auto absolute = Url::parse(reference)) FUZZ_CHECK(resolved->scheme() == absolute->scheme());
        }
        // The query replaces the old one and any fragment; what comes before stays as it was.
        const Url queried = base->withQuery(value);
        FUZZ_CHECK(queried.query() == value);
        FUZZ_CHECK(queried.str().ends_with("?" + value));
        FUZZ_CHECK(baseText.starts_with(queried.str().substr(0, queried.str().size() - value.size() - 1)));
    }

    // Encoding keeps every byte and leaves only unreserved characters and "%" escapes.
    const std::string encoded = percentEncode(value);
    FUZZ_CHECK(percentDecode(encoded) == value);
    FUZZ_CHECK(encoded.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~%") ==
               std::string::npos);

    // A service address built on this base: whatever the base and the values, it stays on the
    // service's host and carries exactly the pairs it was given, each value unchanged.
    testing::MemorySettings settings;
    testing::FakeEnvironment environment;
    settings.values["BaseURL"] = baseText;
    const Config config(settings, environment);
    const Url built = config.url(Contract::authRedeem, {{"t", value}, {"next", reference}});
    FUZZ_CHECK(built.host() == config.base().host());
    FUZZ_CHECK(built.port() == config.base().port());
    FUZZ_CHECK(built.scheme() == config.base().scheme());
    FUZZ_CHECK(built.path() == Contract::authRedeem);
    FUZZ_CHECK(built.query().has_value());
    const auto items = queryItems(*built.query());
    FUZZ_CHECK(items.size() == 2);
    FUZZ_CHECK(items[0].name == "t" && items[0].value == value);
    FUZZ_CHECK(items[1].name == "next" && items[1].value == reference);
    return 0;
}
