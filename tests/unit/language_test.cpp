#include "config/language.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvanta {
namespace {

TEST(LanguageTest, GermanWhenTheFirstLanguageIsGermanOrNoneIsChosen)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(languageFor(V {}), Language::German);
    EXPECT_EQ(languageFor(V {"de_DE.UTF-8", "en"}), Language::German);
    EXPECT_EQ(languageFor(V {"de"}), Language::German);
    EXPECT_EQ(languageFor(V {"en_GB", "de"}), Language::English);
    // The desktop always ends the list with "C": it is no preference of its own.
    EXPECT_EQ(languageFor(V {"C"}), Language::German);
    EXPECT_EQ(languageFor(V {"POSIX"}), Language::German);
    EXPECT_EQ(languageFor(V {"C.UTF-8", "C"}), Language::German);
    EXPECT_EQ(languageFor(V {"en_US.UTF-8", "en_US", "en", "C"}), Language::English);
    EXPECT_EQ(languageFor(V {"C", "en"}), Language::English);
}

} // namespace
} // namespace orvanta
