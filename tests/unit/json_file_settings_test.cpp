#include "posix/json_file_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace orvanta {
using posix::JsonFileSettings;
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class JsonFileSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("orvanta-settings-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        file = folder / "orvanta" / "defaults.json";
    }
    void TearDown() override { fs::remove_all(folder); }

    void writeRaw(const std::string& text)
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    std::string readRaw(const fs::path& path) const
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        return buffer.str();
    }
    std::vector<fs::path> siblings() const
    {
        std::vector<fs::path> out;
        for (const auto& entry : fs::directory_iterator(file.parent_path())) out.push_back(entry.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path folder;
    fs::path file;
};

TEST_F(JsonFileSettingsTest, ValuesKeepTheirJsonTypes)
{
    JsonFileSettings store(file);
    EXPECT_FALSE(store.read("Notify"));

    const std::pair<const char*, Json> values[] = {
        {"Notify", false},
        {"BaseURL", "http://127.0.0.1:9"},
        {"SeenCases", Json::array({1, 2, 3})},
        {"OpenTimings", Json::array({"a", "b"})},
        {"Count", 7},
        {"Ratio", 0.5},
    };
    for (const auto& [key, value] : values) ASSERT_TRUE(store.write(key, value)) << key;

    JsonFileSettings reopened(file);
    for (const auto& [key, value] : values) {
        const auto read = reopened.read(key);
        ASSERT_TRUE(read) << key;
        EXPECT_EQ(*read, value) << key;
        EXPECT_EQ(read->type_name(), value.type_name()) << key;
        EXPECT_EQ(read->is_number_integer(), value.is_number_integer()) << key;
    }
    ASSERT_TRUE(reopened.remove("Count"));
    EXPECT_FALSE(store.read("Count"));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(JsonFileSettingsTest, EveryReadSeesChangesMadeFromOutside)
{
    JsonFileSettings app(file);
    JsonFileSettings tool(file);
    ASSERT_TRUE(app.write("Notify", true));
    ASSERT_TRUE(tool.write("BaseURL", "http://127.0.0.1:1234"));
    EXPECT_EQ(app.read("BaseURL"), Json("http://127.0.0.1:1234"));

    writeRaw(R"({"BaseURL": "http://edited.example", "Notify": true})");
    EXPECT_EQ(app.read("BaseURL"), Json("http://edited.example"));
    // A write keeps what another writer stored in between.
    ASSERT_TRUE(app.write("DownloadAsk", false));
    EXPECT_EQ(tool.snapshot(),
              Json::parse(R"({"BaseURL": "http://edited.example", "Notify": true, "DownloadAsk": false})"));
}

// A value written as it stands leaves the file alone (the badge poll records the same list after
// nearly every answer); a file that is missing or unreadable is still written.
TEST_F(JsonFileSettingsTest, AnUnchangedValueLeavesTheFileAlone)
{
    JsonFileSettings settings(file);
    ASSERT_TRUE(settings.write("SeenCases", Json::array({1, 2, 3})));
    // Written by hand in another layout, so that a rewrite would show.
    writeRaw(R"({"SeenCases":[1,2,3]})");
    ASSERT_TRUE(settings.write("SeenCases", Json::array({1, 2, 3})));
    EXPECT_EQ(readRaw(file), R"({"SeenCases":[1,2,3]})");
    ASSERT_TRUE(settings.write("SeenCases", Json::array({1, 2, 3, 4})));
    EXPECT_EQ(settings.read("SeenCases"), Json::array({1, 2, 3, 4}));

    writeRaw("{not json");
    ASSERT_TRUE(settings.write("SeenCases", Json::array({1, 2, 3, 4})));
    EXPECT_EQ(Json::parse(readRaw(file)), Json::parse(R"({"SeenCases": [1, 2, 3, 4]})"));
}

TEST_F(JsonFileSettingsTest, ACorruptFileReadsAsEmptyAndIsMovedAsideBeforeTheNextWrite)
{
    const std::pair<const char*, std::string> cases[] = {
        {"broken JSON", "{\"BaseURL\": \"http://a\","},
        {"not an object", "[1, 2, 3]"},
        {"binary", std::string("\x00\xff\x10", 3)},
    };
    for (const auto& [name, text] : cases) {
        fs::remove_all(folder);
        writeRaw(text);
        JsonFileSettings store(file);
        EXPECT_FALSE(store.read("BaseURL")) << name;
        EXPECT_EQ(readRaw(file), text) << name << ": reading never touches the file";

        ASSERT_TRUE(store.write("Notify", false)) << name;
        EXPECT_EQ(store.snapshot(), Json::parse(R"({"Notify": false})")) << name;

        std::vector<fs::path> aside;
        for (const auto& entry : fs::directory_iterator(file.parent_path()))
            if (entry.path().filename().string().starts_with("defaults.json.corrupt-")) aside.push_back(entry.path());
        ASSERT_EQ(aside.size(), 1u) << name;
        EXPECT_EQ(readRaw(aside.front()), text) << name << ": the old contents are kept";
    }
}

TEST_F(JsonFileSettingsTest, AWriteInterruptedBeforeTheRenameLeavesTheOldFileIntact)
{
    JsonFileSettings store(file);
    ASSERT_TRUE(store.write("BaseURL", "http://kept.example"));
    const std::string before = readRaw(file);

    store.beforeReplace = [] { return false; };
    EXPECT_FALSE(store.write("BaseURL", "http://lost.example"));
    EXPECT_EQ(readRaw(file), before);
    EXPECT_EQ(siblings(), (std::vector<fs::path> {"defaults.json", "defaults.json.lock"}))
        << "no temporary file is left";

    store.beforeReplace = nullptr;
    EXPECT_TRUE(store.write("BaseURL", "http://next.example"));
    EXPECT_EQ(store.read("BaseURL"), Json("http://next.example"));
}

TEST_F(JsonFileSettingsTest, AKeyOrTextThatIsNotUtf8IsRefusedAndLosesNothing)
{
    JsonFileSettings store(file);
    ASSERT_TRUE(store.write("BaseURL", "http://kept.example"));
    const std::string before = readRaw(file);

    const struct {
        const char* name;
        std::string key;
        Json value;
    } cases[] = {
        {"a Latin-1 folder as a value", "DownloadDir", Json("/home/anna/Ordner\xff")},
        {"a key with a stray byte", "Ordner\xff", Json(1)},
        {"a text deep inside a list", "OpenTimings", Json::array({"ok", "cut \xe2\x80"})},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(store.write(c.key, c.value)) << c.name;
        EXPECT_EQ(readRaw(file), before) << c.name;
    }
    EXPECT_EQ(siblings(), (std::vector<fs::path> {"defaults.json", "defaults.json.lock"}))
        << "no temporary file is left";
    EXPECT_TRUE(store.write("DownloadDir", "/home/anna/Ordner \u00e4"));
}

} // namespace
} // namespace orvanta
