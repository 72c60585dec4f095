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

// The length in bytes of the longest start of UTF-8 text that holds at most `count` whole
// user-perceived characters and at most `maxBytes` bytes. One character can be any length (a
// letter with a million combining marks is one), so when even the first is longer than
// `maxBytes`, the start ends on the last code point that fits instead. Text within both bounds
// is whole: the answer is its length.
std::size_t graphemePrefixLength(std::string_view text, std::size_t count, std::size_t maxBytes);

} // namespace orvanta
