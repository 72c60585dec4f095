/*
 * Builds the canned version answer for a requested mode by doing arithmetic on the application's
 * own version. The version string is split into numbers, one of them is shifted up or down, and
 * the result is joined again and put into a JSON body with a matching download path. Nothing here
 * keeps state, so a test that calls the version functions with the same input gets the version the
 * answer carries.
 */
#include "version_record.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <vector>

namespace workspace {
namespace {

// Pads to at least three numbers, so callers may index the second one unchecked: "2" becomes 2, 0,
// 0. Longer versions keep their extra numbers, and a part without leading digits counts as 0.
std::vector<long> numbersOf(const std::string& version)
{
    std::vector<long> numbers;
    size_t start = 0;
    // With <= an empty version or a trailing dot still yields a last, empty part, read as 0.
    while (start <= version.size()) {
        size_t end = version.find('.', start);
        if (end == std::string::npos) end = version.size();
        numbers.push_back(std::atol(version.substr(start, end - start).c_str()));
        start = end + 1;
    }
    while (numbers.size() < 3) numbers.push_back(0);
    return numbers;
}

std::string textOf(const std::vector<long>& numbers)
{
    std::string out;
    for (size_t i = 0; i < numbers.size(); ++i) out += (i == 0 ? "" : ".") + std::to_string(numbers[i]);
    return out;
}

VersionAnswer record(const nlohmann::json& body)
{
    return {200, "application/json", body.dump()};
}

std::string packagePath(const std::string& version)
{
    return "/download/orvanta-" + version + ".tar.gz";
}

} // namespace

std::string newerVersion(const std::string& appVersion)
{
    auto numbers = numbersOf(appVersion);
    ++numbers[1];
    // Lower numbers restart, so 1.4.7 gives 1.5.0.
    for (size_t i = 2; i < numbers.size(); ++i) numbers[i] = 0;
    return textOf(numbers);
}

std::string tenthVersion(const std::string& appVersion)
{
    auto numbers = numbersOf(appVersion);
    numbers.back() += 10;
    return textOf(numbers);
}

std::string olderVersion(const std::string& appVersion)
{
    // The last number that is not 0 goes one down, and every one after it up to 99.
    auto numbers = numbersOf(appVersion);
    // The test precedes the decrement, so the unsigned index stops after 0 without wrapping into
    // the body. For example, 1.2.0 skips the 0, lowers the 2 and gives 1.1.99.
    for (size_t i = numbers.size(); i-- > 0;) {
        if (numbers[i] == 0) continue;
        --numbers[i];
        for (size_t k = i + 1; k < numbers.size(); ++k) numbers[k] = 99;
        return textOf(numbers);
    }
    // Reached when every number is 0, where nothing can be lowered.
    return "0";
}

std::optional<VersionAnswer> versionAnswer(const std::string& mode, const std::string& appVersion,
                                           const std::string& otherOrigin)
{
    const std::string newer = newerVersion(appVersion);
    if (mode == "equal") return record({{"version", appVersion}, {"url", packagePath(appVersion)}});
    if (mode == "newer") return record({{"version", newer}, {"url", packagePath(newer)}});
    if (mode == "tenth") {
        const std::string tenth = tenthVersion(appVersion);
        return record({{"version", tenth}, {"url", packagePath(tenth)}});
    }
    if (mode == "older") {
        const std::string older = olderVersion(appVersion);
        return record({{"version", older}, {"url", packagePath(older)}});
    }
    // The path starts with a slash, so the origin must come without one at its end.
    if (mode == "absolute") return record({{"version", newer}, {"url", otherOrigin + packagePath(newer)}});
    if (mode == "local") return record({{"version", newer}, {"url", "file:///etc/hostname"}});
    if (mode == "missing-url") return record({{"version", newer}});
    if (mode == "not-json") return VersionAnswer {200, "text/plain; charset=utf-8", "Orvanta " + newer + "\n"};
    if (mode == "not-found") return VersionAnswer {404, "text/html; charset=utf-8", ""};
    return std::nullopt;
}

} // namespace workspace
