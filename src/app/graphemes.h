#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvanta {

// The first `count` user-perceived characters of UTF-8 text: extended grapheme clusters as
// Unicode's text segmentation (UAX #29) defines them, so a letter with its combining marks, an
// emoji sequence joined with zero-width joiners, a flag or a Hangul syllable made of jamo counts
// as one and is never cut apart. Text with fewer characters comes back whole.
std::string firstGraphemes(std::string_view text, std::size_t count);

} // namespace orvanta
