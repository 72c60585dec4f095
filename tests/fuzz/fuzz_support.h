#pragma once

// What every fuzz target shares: the input cut into texts, and a check of a property that ends
// the run with a report, so that libFuzzer keeps the input as a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta::fuzz {

// The input as `count` texts, cut at its first `count` - 1 line ends; the last text keeps the
// rest, line ends and all. Missing texts are empty. Seeds stay readable: one field a line.
inline std::vector<std::string> fields(const std::uint8_t* data, std::size_t size, std::size_t count)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> out;
    while (out.size() + 1 < count) {
        const auto end = rest.find('\n');
        out.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    out.emplace_back(rest);
    return out;
}

[[noreturn]] inline void broken(const char* property, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, property);
    std::abort();
}

} // namespace orvanta::fuzz

// Ends the run when a property does not hold. Unlike assert() it stays in every build type.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) ::orvanta::fuzz::broken(#condition, __FILE__, __LINE__);                                     \
    } while (false)
