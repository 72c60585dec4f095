#include "app/version_order.h"

namespace orvanta {
namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The run of digits that starts at `at`, without its leading zeros, and moves `at` past it.
std::string_view digitRun(std::string_view text, size_t& at)
{
    const size_t start = at;
    while (at < text.size() && isDigit(text[at])) ++at;
    std::string_view run = text.substr(start, at - start);
    while (run.size() > 1 && run.front() == '0') run.remove_prefix(1);
    return run;
}

} // namespace

std::strong_ordering compareVersions(std::string_view a, std::string_view b)
{
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            // Compared as text of equal length, so that runs longer than any integer still order
            // by their value.
            const std::string_view left = digitRun(a, i);
            const std::string_view right = digitRun(b, j);
            if (left.size() != right.size()) return left.size() <=> right.size();
            if (const auto order = left.compare(right); order != 0) return order <=> 0;
            continue;
        }
        // UTF-8 bytes order as the characters they encode.
        const auto left = static_cast<unsigned char>(a[i]);
        const auto right = static_cast<unsigned char>(b[j]);
        if (left != right) return left <=> right;
        ++i;
        ++j;
    }
    return (a.size() - i) <=> (b.size() - j);
}

} // namespace orvanta
