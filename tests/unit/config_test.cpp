/*
 * Exercises how stored settings become the values the program works with, and how a stored value
 * that does not fit gives way to a default. The config reads the same settings object the tests
 * write to, so a test changes a value and asks again without building a new config. For the base
 * address it also remembers what it last complained about, which shows in the fixture's log. The
 * download tests use a real folder, because there the file system decides.
 */
#include "config/config.h"
#include "config/settings_values.h"
#include "fakes/core_fixture.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace orvanta {
namespace {

using testing::CoreFixture;
using Json = nlohmann::json;

class ConfigTest : public CoreFixture { };

TEST_F(ConfigTest, BaseFallsBackToTheDefaultUnlessBaseUrlIsAnHttpAddressWithAHost)
{
    struct Case {
        const char* name;
        std::optional<Json> stored;
        std::string expected;
        // Whether the stored text is named in the log as not used.
        bool logged;
    };
    // Both the expected address and the end of the log line come from this constant, so a changed
    // default needs no change in the table.
    const std::string fallback(Config::defaultBaseUrl);
    const Case cases[] = {
        {"absent", std::nullopt, fallback, false},
        {"another type", Json(42), fallback, false},
        {"empty string", Json(""), fallback, true},
        {"not a URL", Json("not a url"), fallback, true},
        {"relative reference", Json("/vorzimmer"), fallback, true},
        {"one slash missing", Json("http:/127.0.0.1:8080"), fallback, true},
        {"a scheme alone", Json("https:"), fallback, true},
        {"an empty authority", Json("http://"), fallback, true},
        {"an empty host with a path", Json("http:///x"), fallback, true},
        {"an empty host with a port", Json("http://:8080/"), fallback, true},
        {"another scheme", Json("ftp://files.example.org/"), fallback, true},
        {"a script", Json("javascript:alert(1)"), fallback, true},
        {"a mail address", Json("mailto:team@example.org"), fallback, true},
        {"origin", Json("http://127.0.0.1:8080"), "http://127.0.0.1:8080", false},
        {"with a path", Json("https://example.org/sub/"), "https://example.org/sub/", false},
        {"kept unchanged", Json("HTTPS://Example.ORG"), "HTTPS://Example.ORG", false},
    };
    for (const auto& c : cases) {
        settings.values = Json::object();
        // This empties only the log. The config lives through the whole loop and keeps its memory
        // of the value named last, so neighbouring cases that are to be logged must store
        // different values.
        log.lines.clear();
        if (c.stored) settings.values["BaseURL"] = *c.stored;
        EXPECT_EQ(config.base().str(), c.expected) << c.name;
        EXPECT_EQ(config.serviceHost(), Url::parse(c.expected)->host()) << c.name;
        // Read again, as every use reads it: the same value is named once.
        config.base();
        if (!c.logged) {
            EXPECT_TRUE(log.lines.empty()) << c.name << ": " << (log.lines.empty() ? "" : log.lines.front());
            continue;
        }
        // One line, although base() has been called twice and serviceHost() once with this value.
        ASSERT_EQ(log.lines.size(), 1u) << c.name;
        EXPECT_EQ(log.lines.front(),
                  "Orvanta: Einstellung \"BaseURL\" ist keine http- oder https-Adresse mit Host und gilt nicht: " +
                      c.stored->dump() + "; es gilt " + fallback)
            << c.name;
    }
}

TEST_F(ConfigTest, AnUnusedBaseUrlIsNamedAgainOnceItChanges)
{
    settings.values["BaseURL"] = "http:/127.0.0.1:8080";
    config.base();
    settings.values["BaseURL"] = "http://127.0.0.1:8080";
    config.base();
    settings.values["BaseURL"] = "http:/127.0.0.1:8080";
    config.base();
    settings.values["BaseURL"] = "ftp:";
    config.base();
    config.base();
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_NE(log.lines[1].find("\"http:/127.0.0.1:8080\""), std::string::npos) << log.lines[1];
    EXPECT_NE(log.lines[2].find("\"ftp:\""), std::string::npos) << log.lines[2];
}

TEST_F(ConfigTest, AnUnusedBaseUrlIsLoggedOnOneLineAndShortened)
{
    // The line break has to arrive in the log escaped, or the text after it would look like an
    // entry of its own. The 5000 characters must be cut so far that the whole line, with its fixed
    // wording and the default address, stays below 600 bytes.
    settings.values["BaseURL"] = "http:/a\nOrvanta: forged line" + std::string(5000, 'x');
    config.base();
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines.front().find('\n'), std::string::npos) << log.lines.front();
    EXPECT_LT(log.lines.front().size(), 600u);
}

TEST_F(ConfigTest, ServiceHostIsTheBaseHostOrTheDefaultHost)
{
    // Nothing is stored yet, so this is the host of the default address.
    EXPECT_EQ(config.serviceHost(), "workspace.orvanta.example");
    settings.values["BaseURL"] = "http://127.0.0.1:8080";
    EXPECT_EQ(config.serviceHost(), "127.0.0.1");
    settings.values["BaseURL"] = "http://Mixed.Example";
    EXPECT_EQ(config.serviceHost(), "Mixed.Example") << "hosts are compared exactly, so kept as written";
    settings.values["BaseURL"] = "mailto:team@example.org";
    EXPECT_EQ(config.serviceHost(), "workspace.orvanta.example") << "a base without a host";
}

TEST_F(ConfigTest, UrlEncodesValuesAndResolvesAgainstTheBase)
{
    struct Case {
        const char* name;
        const char* base;
        const char* path;
        Config::QueryPairs query;
        const char* expected;
    };
    // Values are encoded byte by byte: "/" becomes %2F, a space %20 rather than "+", and "ä" its
    // two UTF-8 bytes, %C3%A4. Names go out as they are, so a caller must pass names that need no
    // encoding. A path starting with "/" replaces the base's own path, which is why "/sub/"
    // disappears.
    const Case cases[] = {
        {"sign-in start",
         "https://w.example",
         "/auth/app/start",
         {{"next", "/vorzimmer?x=1"}},
         "https://w.example/auth/app/start?next=%2Fvorzimmer%3Fx%3D1"},
        {"no pairs still ends in ?", "https://w.example", "/auth/app/redeem", {}, "https://w.example/auth/app/redeem?"},
        {"UTF-8 and space", "https://w.example", "/p", {{"v", "ä b"}}, "https://w.example/p?v=%C3%A4%20b"},
        {"unreserved unchanged", "https://w.example", "/p", {{"v", "a-b.c_d~e"}}, "https://w.example/p?v=a-b.c_d~e"},
        {"name never encoded", "https://w.example", "/p", {{"a name", "1"}}, "https://w.example/p?a name=1"},
        {"duplicates kept in order",
         "https://w.example",
         "/p",
         {{"t", "1"}, {"n", "2"}, {"t", "3"}},
         "https://w.example/p?t=1&n=2&t=3"},
        {"absolute path drops the base path",
         "https://w.example/sub/",
         "/auth/app/start",
         {{"next", "/"}},
         "https://w.example/auth/app/start?next=%2F"},
        {"port kept", "http://127.0.0.1:8080", "/p", {{"k", "v"}}, "http://127.0.0.1:8080/p?k=v"},
    };
    for (const auto& c : cases) {
        settings.values["BaseURL"] = c.base;
        EXPECT_EQ(config.url(c.path, c.query).str(), c.expected) << c.name;
    }
}

// Gives each test a folder on disk with one subfolder and one plain file in it. "Downloads" is
// named as the system's folder but not created, so the tests also show that the fallback is
// returned without having to exist.
class DownloadFolderTest : public CoreFixture {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        folder = std::filesystem::temp_directory_path() / ("orvanta-config-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "chosen");
        std::ofstream(folder / "a-file") << "x";
        environment.downloads = folder / "Downloads";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

TEST_F(DownloadFolderTest, DownloadDirIsTheStoredFolderOnlyWhileItExists)
{
    struct Case {
        const char* name;
        std::optional<Json> stored;
        std::filesystem::path expected;
    };
    const Case cases[] = {
        {"absent", std::nullopt, folder / "Downloads"},
        {"existing folder", Json((folder / "chosen").string()), folder / "chosen"},
        {"a file", Json((folder / "a-file").string()), folder / "Downloads"},
        {"removed folder", Json((folder / "gone").string()), folder / "Downloads"},
        {"another type", Json(true), folder / "Downloads"},
        {"tilde is not expanded", Json("~"), folder / "Downloads"},
    };
    for (const auto& c : cases) {
        settings.values = Json::object();
        if (c.stored) settings.values["DownloadDir"] = *c.stored;
        EXPECT_EQ(config.downloadDir(), c.expected) << c.name;
        if (c.stored) {
            // Falling back must not overwrite the setting, so the user's choice is still there if
            // the folder comes back.
            EXPECT_EQ(settings.values["DownloadDir"], *c.stored) << c.name << ": the stored value stays";
        }
    }
}

TEST_F(DownloadFolderTest, SystemDownloadsFallsBackToTheHomeFolder)
{
    // Without a download folder from the environment, the path is put together from the home
    // folder.
    environment.downloads.reset();
    environment.home = "/home/anna";
    EXPECT_EQ(config.systemDownloads(), "/home/anna/Downloads");
}

TEST_F(ConfigTest, DownloadAskCountsOnlyABoolean)
{
    // Stricter than the lenient reading tested below: the text "false" and the number 0 do not
    // switch the question off, because anything but a real Boolean counts as absent and absent
    // means ask.
    const std::pair<std::optional<Json>, bool> cases[] = {
        {std::nullopt, true}, {Json(false), false}, {Json(true), true}, {Json("false"), true}, {Json(0), true},
    };
    for (const auto& [stored, expected] : cases) {
        settings.values = Json::object();
        if (stored) settings.values["DownloadAsk"] = *stored;
        EXPECT_EQ(config.downloadAsk(), expected) << (stored ? stored->dump() : "absent");
    }
}

TEST_F(ConfigTest, LenientBooleanReadingAcceptsNumbersAndWords)
{
    // A number counts as true unless it is zero, so 0.5 is true. Text may have leading spaces and
    // zeros, as " 007" shows, while "0", "no" and the empty text are false. An array is false even
    // with a 1 in it.
    const std::pair<Json, bool> cases[] = {
        {Json(true), true},  {Json(false), false}, {Json(1), true},      {Json(0), false},
        {Json(0.5), true},   {Json("YES"), true},  {Json("true"), true}, {Json(" 007"), true},
        {Json("no"), false}, {Json("0"), false},   {Json(""), false},    {Json::array({1}), false},
    };
    for (const auto& [stored, expected] : cases) {
        settings.values["Inspectable"] = stored;
        EXPECT_EQ(settings::boolValue(settings, "Inspectable"), expected) << stored.dump();
    }
    // A missing key reads as false too, so this reader suits only switches that are off by
    // default.
    settings.values.erase("Inspectable");
    EXPECT_FALSE(settings::boolValue(settings, "Inspectable"));
}

TEST_F(ConfigTest, VersionIsNeverEmpty)
{
    EXPECT_FALSE(Config::version().empty());
}

} // namespace
} // namespace orvanta
