#include "app/graphemes.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <algorithm>
#include <memory>

namespace orvanta {
namespace {

struct TextCloser {
    void operator()(UText* text) const { utext_close(text); }
};
struct BreakIteratorCloser {
    void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};

} // namespace

std::string firstGraphemes(std::string_view text, std::size_t count)
{
    // ICU's character boundaries are the extended grapheme clusters of the Unicode version it
    // carries, the same ICU the web engine draws text with.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UText, TextCloser> utext(
        utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status));
    std::unique_ptr<UBreakIterator, BreakIteratorCloser> boundaries(ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
    if (U_FAILURE(status)) return std::string(text);
    ubrk_setUText(boundaries.get(), utext.get(), &status);
    if (U_FAILURE(status)) return std::string(text);

    // Over UTF-8 the boundaries are byte offsets.
    int32_t end = ubrk_first(boundaries.get());
    for (std::size_t i = 0; i < count; ++i) {
        const int32_t next = ubrk_next(boundaries.get());
        if (next == UBRK_DONE) return std::string(text);
        end = next;
    }
    return std::string(text.substr(0, static_cast<std::size_t>(end)));
}

std::size_t graphemePrefixLength(std::string_view text, std::size_t count, std::size_t maxBytes)
{
    // Within the bytes first, on a code point's first byte, so that the segmentation never looks
    // beyond what could be kept: a text of any length costs no more than its kept start.
    std::size_t window = std::min(text.size(), maxBytes);
    if (window < text.size()) {
        while (window > 0 && (static_cast<unsigned char>(text[window]) & 0xC0) == 0x80) --window;
    }
    const std::string_view start = text.substr(0, window);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UText, TextCloser> utext(
        utext_openUTF8(nullptr, start.data(), static_cast<int64_t>(start.size()), &status));
    std::unique_ptr<UBreakIterator, BreakIteratorCloser> boundaries(ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
    if (U_FAILURE(status)) return window;
    ubrk_setUText(boundaries.get(), utext.get(), &status);
    if (U_FAILURE(status)) return window;

    // The last boundary within both bounds. The end of the window is a boundary only where the
    // whole text ends there: a cut start's last character may go on beyond it.
    std::size_t end = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int32_t next = ubrk_next(boundaries.get());
        if (next == UBRK_DONE) break;
        if (static_cast<std::size_t>(next) == window && window < text.size()) break;
        end = static_cast<std::size_t>(next);
    }
    // Not even one whole character fits: the code points that do.
    if (end == 0 && !text.empty()) return window;
    return end;
}

} // namespace orvanta
