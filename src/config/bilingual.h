#pragma once

#include "config/language.h"

#include <string>
#include <string_view>

namespace orvanta {

// One text in German and in English, and the one place where a language picks between them.
// A fixed text views two literals, so it can be a constant; a text made from parameters owns
// its strings, so it can be returned.
template <typename Text> struct BasicBilingual {
    Text german;
    Text english;

    std::string in(Language language) const { return std::string(language == Language::German ? german : english); }
};

using Bilingual = BasicBilingual<std::string_view>;
using BilingualString = BasicBilingual<std::string>;

} // namespace orvanta
