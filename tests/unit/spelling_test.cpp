/*
 * Checks spellCheckingLanguages, which turns a session's list of locale names into a short list of
 * codes such as de_DE and sees to it that German and English are among them.
 */
#include "window/spelling.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

using Languages = std::vector<std::string>;

TEST(SpellingTest, TheSessionsLanguagesThenGermanAndEnglish)
{
    struct Case {
        const char* name;
        Languages preferred;
        Languages expected;
    };
    // An encoding or modifier is cut off, so de_DE.UTF-8 and de_DE give one entry. en_GB already
    // counts as English, so en_US is not added to it. Of six other languages the first four stay,
    // and the two defaults follow them.
    const Case cases[] = {
        {"a German session, as the locale lists it",
         {"de_DE.UTF-8", "de_DE", "de.UTF-8", "de", "C"},
         {"de_DE", "en_US"}},
        {"a British session", {"en_GB.UTF-8", "en_GB", "en", "C"}, {"en_GB", "de_DE"}},
        {"Austrian German and English", {"de_AT", "en_US"}, {"de_AT", "en_US"}},
        {"another language first", {"fr_FR.UTF-8@euro", "fr_FR", "fr", "C"}, {"fr_FR", "de_DE", "en_US"}},
        {"a bare language", {"it"}, {"it", "de_DE", "en_US"}},
        {"a language tag with a hyphen", {"pt-BR"}, {"pt_BR", "de_DE", "en_US"}},
        {"no preference", {"C"}, {"de_DE", "en_US"}},
        {"nothing at all", {}, {"de_DE", "en_US"}},
        {"names that are no language", {"POSIX", "../../etc", "x", "de_de", ""}, {"de_DE", "en_US"}},
        {"many languages, a handful kept",
         {"fr_FR", "it_IT", "es_ES", "nl_NL", "pl_PL", "sv_SE"},
         {"fr_FR", "it_IT", "es_ES", "nl_NL", "de_DE", "en_US"}},
    };
    for (const auto& c : cases) EXPECT_EQ(spellCheckingLanguages(c.preferred), c.expected) << c.name;
}

} // namespace
} // namespace orvanta
