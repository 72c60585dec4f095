#include "app/graphemes.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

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

} // namespace orvanta
