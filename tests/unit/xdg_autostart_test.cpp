/*
 * Tests the switch for starting at login, which is a desktop entry file in an autostart folder.
 * XdgAutostart reads the state from that file, writes it on enable() and removes it on disable();
 * both return no value on success and an error text on failure. The fixture gives each test a
 * fresh temporary folder, so the file system is the only state. The last two tests cover the text
 * of the entry itself and the quoting of its program path.
 */
#include "posix/xdg_autostart.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace orvanta {
using posix::XdgAutostart;
namespace {

namespace fs = std::filesystem;

// enable() must write this text byte for byte, so the tests compare the file with it.
const std::string ourEntry = "[Desktop Entry]\nType=Application\nName=Orvanta\nExec=/usr/bin/orvanta %u\n"
                             "X-GNOME-Autostart-enabled=true\n";

class XdgAutostartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        config = fs::temp_directory_path() / ("orvanta-autostart-" + std::to_string(::getpid()));
        // Clears what an aborted run with the same process id may have left behind.
        fs::remove_all(config);
        fs::create_directories(config);
        // The autostart folder is deliberately not created here, so that enable() has to make it.
        entry = config / "autostart" / "app.orvanta.Desktop.desktop";
    }
    void TearDown() override { fs::remove_all(config); }

    void write(const std::string& text)
    {
        fs::create_directories(entry.parent_path());
        // The temporary stream closes with the statement, so the text is on file before
        // XdgAutostart reads it.
        std::ofstream(entry, std::ios::binary) << text;
    }
    std::string read() const
    {
        std::ifstream in(entry, std::ios::binary);
        std::stringstream buffer;
        // When the entry is missing nothing is inserted and read() returns an empty string.
        buffer << in.rdbuf();
        return buffer.str();
    }
    // Counts everything beside and including the entry, which exposes leftover temporary files. It
    // throws if the folder does not exist.
    size_t filesInFolder() const
    {
        size_t count = 0;
        for ([[maybe_unused]] const auto& file : fs::directory_iterator(entry.parent_path())) ++count;
        return count;
    }

    fs::path config;
    fs::path entry;
};

// Only a missing file, Hidden=true or X-GNOME-Autostart-enabled=false means off, and the two keys
// count only inside the [Desktop Entry] group. An existing but empty file therefore means on.
TEST_F(XdgAutostartTest, AnEntryStartsTheApplicationUnlessItSaysOtherwise)
{
    struct Case {
        const char* name;
        std::optional<std::string> contents;
        bool enabled;
    };
    const Case cases[] = {
        {"no entry", std::nullopt, false},
        {"our entry", ourEntry, true},
        {"an entry without the autostart key", "[Desktop Entry]\nType=Application\nExec=orvanta\n", true},
        {"hidden", "[Desktop Entry]\nExec=orvanta\nHidden=true\n", false},
        {"hidden with blanks around the sign", "[Desktop Entry]\nHidden = true\n", false},
        {"not hidden", "[Desktop Entry]\nHidden=false\n", true},
        {"autostart switched off", "[Desktop Entry]\nExec=orvanta\nX-GNOME-Autostart-enabled=false\n", false},
        {"switched off in another group only",
         "[Desktop Entry]\nExec=orvanta\n[Desktop Action x]\nHidden=true\n"
         "X-GNOME-Autostart-enabled=false\n",
         true},
        {"commented out", "[Desktop Entry]\n# Hidden=true\nExec=orvanta\n", true},
        {"an empty file", "", true},
    };
    for (const auto& c : cases) {
        // Removes the previous row's file, so that "no entry" stays true wherever it stands in the
        // table; removing a missing file is no error.
        fs::remove(entry);
        if (c.contents) write(*c.contents);
        EXPECT_EQ(XdgAutostart(entry, ourEntry).isEnabled(), c.enabled) << c.name;
    }
}

TEST_F(XdgAutostartTest, EnablingWritesTheEntryWholeAndDisablingRemovesIt)
{
    XdgAutostart autostart(entry, ourEntry);
    EXPECT_EQ(autostart.enable(), std::nullopt) << "the autostart folder is made when missing";
    EXPECT_EQ(read(), ourEntry);
    EXPECT_TRUE(autostart.isEnabled());
    EXPECT_EQ(filesInFolder(), 1u) << "nothing is left beside the entry";
    // Mode 0644: the owner may write, everyone may read, and nobody may execute.
    EXPECT_EQ(fs::status(entry).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);

    EXPECT_EQ(autostart.disable(), std::nullopt);
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_FALSE(autostart.isEnabled());
    EXPECT_EQ(autostart.disable(), std::nullopt) << "an entry already gone is no failure";
}

TEST_F(XdgAutostartTest, EnablingReplacesAnEntryThatSwitchedItOff)
{
    // The old entry has another Exec line as well, so the comparison below shows a full
    // replacement and not just a changed key.
    write("[Desktop Entry]\nExec=old\nHidden=true\n");
    XdgAutostart autostart(entry, ourEntry);
    ASSERT_FALSE(autostart.isEnabled());
    EXPECT_EQ(autostart.enable(), std::nullopt);
    EXPECT_EQ(read(), ourEntry);
    EXPECT_TRUE(autostart.isEnabled());
}

TEST_F(XdgAutostartTest, AFolderThatCannotTakeTheEntryFailsWithTheSystemsTextAndChangesNothing)
{
    // A file where the autostart folder should be: no user, not even root, can write into it.
    std::ofstream(config / "autostart") << "not a folder";
    XdgAutostart blocked(entry, ourEntry);
    const auto failure = blocked.enable();
    ASSERT_TRUE(failure);
    EXPECT_FALSE(failure->empty());
    EXPECT_FALSE(blocked.isEnabled());
    EXPECT_TRUE(fs::is_regular_file(config / "autostart"));

    // An entry that cannot be removed: the entry's own name is a folder with something in it.
    fs::remove(config / "autostart");
    fs::create_directories(entry / "inside");
    XdgAutostart stuck(entry, ourEntry);
    // A folder that is not empty can be neither removed as a file nor replaced by one, so
    // disable() and enable() must both fail and leave its contents alone.
    const auto removal = stuck.disable();
    ASSERT_TRUE(removal);
    EXPECT_FALSE(removal->empty());
    EXPECT_TRUE(fs::is_directory(entry / "inside"));
    const auto replacement = stuck.enable();
    ASSERT_TRUE(replacement);
    EXPECT_TRUE(fs::is_directory(entry / "inside"));
    // The one item counted is the folder that bears the entry's name.
    EXPECT_EQ(filesInFolder(), 1u) << "no temporary file is left behind";
}

TEST_F(XdgAutostartTest, TheApplicationsOwnEntryNamesThisProgram)
{
    const std::string text = posix::autostartEntry("/opt/Orvanta Desktop/bin/orvanta");
    EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos);
    // The path contains a space and so must be quoted, while %u stays outside the quotes as a
    // separate argument.
    EXPECT_NE(text.find("\nExec=\"/opt/Orvanta Desktop/bin/orvanta\" %u\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nName=Orvanta\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("\nX-GNOME-Autostart-enabled=true\n")) << text;
    // The placeholder of the template must have been replaced by the program's path.
    EXPECT_EQ(text.find("@ORVANTA_BINARY@"), std::string::npos);
    // The installed entry is started through the bus; the login start runs this program itself.
    EXPECT_NE(text.find("\nDBusActivatable=false\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("DBusActivatable=true"), std::string::npos) << text;

    // Takes the generated text through the real switch, proving that an entry made this way reads
    // as enabled.
    XdgAutostart autostart(entry, text);
    ASSERT_EQ(autostart.enable(), std::nullopt);
    EXPECT_TRUE(autostart.isEnabled());
}

// Two layers of escaping add up. Inside quotes a backslash goes before a quote, a dollar sign or a
// backslash, and then each backslash is doubled for the entry file: a"b turns into a\\"b, and a
// single backslash into four. A percent sign is doubled but needs no quotes, whereas an apostrophe
// needs quotes but no backslash.
TEST(ExecArgumentTest, ArgumentsAreQuotedAndEscapedAsTheSpecificationSays)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/orvanta", "/usr/bin/orvanta"},          {"/opt/my apps/orvanta", R"("/opt/my apps/orvanta")"},
        {"/opt/100%/orvanta", "/opt/100%%/orvanta"},       {"/opt/a\"b/orvanta", R"("/opt/a\\"b/orvanta")"},
        {"/opt/a\\b/orvanta", R"("/opt/a\\\\b/orvanta")"}, {"/opt/$HOME/orvanta", R"("/opt/\\$HOME/orvanta")"},
        {"/opt/it's/orvanta", R"("/opt/it's/orvanta")"},
    };
    for (const auto& [argument, expected] : cases) EXPECT_EQ(posix::execArgument(argument), expected) << argument;
}

} // namespace
} // namespace orvanta
