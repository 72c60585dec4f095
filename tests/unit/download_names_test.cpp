/*
 * Checks how a suggested download name becomes a file name and then a free path. downloadFileName
 * reduces the suggestion to one plain name of limited length, and uniqueTarget adds a number while
 * its predicate says that a path is taken. The last test runs both in that order, since a number
 * can make a name that already fits too long again. Sets of names stand in for the folder, so no
 * file is made.
 */
#include "window/download_names.h"

#include <gtest/gtest.h>

#include <set>

namespace orvanta {
namespace {

TEST(DownloadNamesTest, SuggestedNamesStayInsideTheFolder)
{
    // Only what follows the last slash or backslash counts, so "..\..\boot.ini" gives boot.ini. If
    // nothing is left, as after "dir/", or only dots, the name is Download. The line break is
    // dropped and the text around it joined.
    const std::pair<const char*, const char*> cases[] = {
        {"Rechnung.pdf", "Rechnung.pdf"},
        {"", "Download"},
        {".", "Download"},
        {"..", "Download"},
        {"../x", "x"},
        {"/etc/passwd", "passwd"},
        {"a/b/c.txt", "c.txt"},
        {"..\\..\\boot.ini", "boot.ini"},
        {"dir/", "Download"},
        {"bad\nname.txt", "badname.txt"},
    };
    for (const auto& [suggested, expected] : cases) EXPECT_EQ(downloadFileName(suggested), expected) << suggested;
}

// Shortening cuts between UTF-8 characters; in a name that is not UTF-8 that can be at its start.
TEST(DownloadNamesTest, ShorteningANameThatIsNotUtf8LeavesAName)
{
    // 0x80 is a continuation byte, which never begins a UTF-8 character, so stepping back to a
    // character's start finds none in these 300 bytes and runs to the front of them.
    const std::string bytes(300, '\x80');
    const std::pair<std::string, std::string> cases[] = {
        {bytes + ".", "Download."},
        {bytes + "..", "Download."},
        {bytes + ".pdf", "Download.pdf"},
        {bytes, "Download"},
        // Found by download_names_fuzz: cut back to its first two characters, the name was "..".
        {"..." + bytes, "Download"},
        {"." + bytes, "Download"},
    };
    for (const auto& [suggested, expected] : cases) EXPECT_EQ(downloadFileName(suggested), expected) << expected;
}

TEST(DownloadNamesTest, TakenNamesGetTheNextFreeNumber)
{
    struct Case {
        std::string name;
        std::set<std::string> taken;
        std::string expected;
    };
    // Numbers start at 2 and go before the last extension, giving "daten.tar 2.gz". The leading
    // dot of .profil begins no extension, so there the number goes at the end.
    const Case cases[] = {
        {"Rechnung.pdf", {}, "Rechnung.pdf"},
        {"Rechnung.pdf", {"Rechnung.pdf", "Rechnung 2.pdf"}, "Rechnung 3.pdf"},
        {"Bericht.pdf", {"Bericht.pdf"}, "Bericht 2.pdf"},
        {"Notiz", {"Notiz"}, "Notiz 2"},
        {"Download", {"Download", "Download 2"}, "Download 3"},
        {"daten.tar.gz", {"daten.tar.gz"}, "daten.tar 2.gz"},
        {".profil", {".profil"}, ".profil 2"},
    };
    for (const auto& c : cases) {
        const auto target = uniqueTarget(
            "/dl", c.name, [&](const std::filesystem::path& p) { return c.taken.count(p.filename()) != 0; });
        EXPECT_EQ(target, std::filesystem::path("/dl") / c.expected) << c.name;
    }
}

TEST(DownloadNamesTest, LongNamesAreShortenedToWhatTheFileSystemTakes)
{
    const auto repeat = [](const std::string& text, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += text;
        return out;
    };
    const std::string cjk = "\u6587"; // three bytes in UTF-8
    struct Case {
        std::string what;
        std::string suggested;
        std::set<std::string> taken;
        std::string expected;
    };
    // A file name may have 255 bytes; the engine writes under the name and ".wkdownload" (11
    // bytes) until the download is complete, so names have 244.
    const Case cases[] = {
        {"ASCII, extension kept", repeat("a", 300) + ".pdf", {}, repeat("a", 240) + ".pdf"},
        {"ASCII without extension", repeat("b", 300), {}, repeat("b", 244)},
        {"one byte too long for the engine's suffix", repeat("f", 241) + ".pdf", {}, repeat("f", 240) + ".pdf"},
        {"CJK, not cut inside a character", repeat(cjk, 100) + ".pdf", {}, repeat(cjk, 80) + ".pdf"},
        {"CJK, cut before the character that does not fit",
         "a" + repeat(cjk, 100) + ".pdf",
         {},
         "a" + repeat(cjk, 79) + ".pdf"},
        {"only the last extension is kept", repeat("c", 300) + ".tar.gz", {}, repeat("c", 241) + ".gz"},
        {"a tail after the last dot too long to be an extension", "x." + repeat("y", 300), {}, "x." + repeat("y", 242)},
        {"exactly as long as allowed", repeat("d", 240) + ".pdf", {}, repeat("d", 240) + ".pdf"},
        {"a number makes room for itself",
         repeat("a", 300) + ".pdf",
         {repeat("a", 240) + ".pdf"},
         repeat("a", 238) + " 2.pdf"},
        {"a number makes room without cutting a character",
         "ab" + repeat(cjk, 79) + ".pdf",
         {"ab" + repeat(cjk, 79) + ".pdf"},
         "ab" + repeat(cjk, 78) + " 2.pdf"},
        {"a longer number takes more room",
         repeat("e", 300),
         {repeat("e", 244), repeat("e", 242) + " 2", repeat("e", 242) + " 3", repeat("e", 242) + " 4",
          repeat("e", 242) + " 5", repeat("e", 242) + " 6", repeat("e", 242) + " 7", repeat("e", 242) + " 8",
          repeat("e", 242) + " 9"},
         repeat("e", 241) + " 10"},
    };
    // Worked in bytes: with .pdf kept, 244 - 4 leaves 240, or 80 characters of three bytes. After
    // "ab", 79 characters and .pdf make 243; " 2" would make 245, so one character goes and the
    // name has 242. " 10" takes three bytes and leaves 241 for the stem.
    for (const auto& c : cases) {
        const auto target = uniqueTarget("/dl", downloadFileName(c.suggested), [&](const std::filesystem::path& p) {
            return c.taken.count(p.filename()) != 0;
        });
        EXPECT_EQ(target.filename().string(), c.expected) << c.what;
        // Cutting between characters can leave a name shorter than 244, hence a bound beside the
        // exact name.
        EXPECT_LE(target.filename().string().size(), 244u) << c.what;
    }
}

} // namespace
} // namespace orvanta
