/*
 * Checks a settings store that keeps one JSON object in a file shared with other stores, editors
 * and processes. Reads follow the file's present state, though they may reuse a parsed version; a
 * write changes one key of what the file holds and replaces the file by a rename, with a lock file
 * beside it. A file that cannot be parsed reads as empty and is moved aside at the next changing
 * write, while something that is not a regular file is left alone. Tests arrange contents behind
 * the store's back in a temporary folder, then compare bytes, neighbouring names and failure
 * texts.
 */
#include "fakes/recording_log.h"
#include "posix/json_file_settings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

namespace orvanta {
using posix::JsonFileSettings;
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Each test gets the same paths but starts from an empty place; the folder is not made, so a first
// write has to make it.
class JsonFileSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time out of each other's folder.
        folder = fs::temp_directory_path() / ("orvanta-settings-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        file = folder / "orvanta" / "defaults.json";
    }
    void TearDown() override { fs::remove_all(folder); }

    // Writes past the store, without its lock or rename, as a hand edit would. The stream
    // truncates an existing file and keeps its inode.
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
    // Sorted, because a folder is listed in no fixed order; later checks compare whole lists or
    // pick a name by its position.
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

    // A second store has nothing in memory from the writes, so what it reads came through the
    // file.
    JsonFileSettings reopened(file);
    for (const auto& [key, value] : values) {
        const auto read = reopened.read(key);
        ASSERT_TRUE(read) << key;
        EXPECT_EQ(*read, value) << key;
        EXPECT_EQ(read->type_name(), value.type_name()) << key;
        // 7 equals 7.0 for the JSON library and both are called "number", so this check is what
        // catches a 7 that came back as a float.
        EXPECT_EQ(read->is_number_integer(), value.is_number_integer()) << key;
    }
    ASSERT_TRUE(reopened.remove("Count"));
    EXPECT_FALSE(store.read("Count"));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(JsonFileSettingsTest, EveryReadSeesChangesMadeFromOutside)
{
    // Two stores on one path stand for the application and another program; neither is told of the
    // other's writes.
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

// Reads keep the parsed file between them once its version has aged; a clock an hour ahead makes
// every version count as aged, so that each change below meets a kept version.
class KeptVersionTest : public JsonFileSettingsTest {
protected:
    // Handed to a store as its clock. Compared with the real modification times below, it makes a
    // file look about an hour older than it is.
    static timespec anHourAhead()
    {
        timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        now.tv_sec += 3600;
        return now;
    }
    // Gives the file a modification time of its own, as a writer in another second would.
    void touch(int secondsAgo)
    {
        // The first element is the access time and the second the modification time, so both are
        // set alike.
        timespec times[2] {};
        ::clock_gettime(CLOCK_REALTIME, &times[0]);
        times[0].tv_sec -= secondsAgo;
        times[1] = times[0];
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    }
    // Rewrites the file where it is, keeping its inode, as an editor that saves in place does.
    void rewriteInPlace(const std::string& text)
    {
        // O_TRUNC without O_CREAT empties the existing file and fails if there is none; the inode
        // stays, unlike after a rename.
        const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ::close(fd);
    }
};

TEST_F(KeptVersionTest, EveryChangeByAnotherWriterIsSeen)
{
    // The replacement in the first case has the same number of bytes, "two" for "one", so size and
    // inode stay as they were and only the file's times tell the versions apart.
    const std::string kept = R"({"BaseURL": "http://one.example"})";
    struct Case {
        const char* name;
        std::function<void()> change;
        std::optional<Json> expected;
    };
    const Case cases[] = {
        {"the same size written in place",
         [&] {
             rewriteInPlace(R"({"BaseURL": "http://two.example"})");
             touch(10);
         },
         Json("http://two.example")},
        {"renamed over by another store",
         [&] {
             JsonFileSettings tool(file);
             ASSERT_TRUE(tool.write("BaseURL", "http://tool.example"));
         },
         Json("http://tool.example")},
        {"removed", [&] { fs::remove(file); }, std::nullopt},
        {"broken in place", [&] { rewriteInPlace(R"({"BaseURL": "http://one.example")"); }, std::nullopt},
    };
    for (const auto& [name, change, expected] : cases) {
        fs::remove_all(folder);
        writeRaw(kept);
        // Each case starts 20 seconds in the past; the first case then sets 10, so its
        // modification time differs from the kept one even though both writes fall within the same
        // moment.
        touch(20);
        JsonFileSettings store(file);
        store.clock = anHourAhead;
        ASSERT_EQ(store.read("BaseURL"), Json("http://one.example")) << name;
        // The first read parses the file and may keep it; the second is answered with that version
        // in place, so the change below meets it.
        ASSERT_EQ(store.read("BaseURL"), Json("http://one.example")) << name;
        change();
        EXPECT_EQ(store.read("BaseURL"), expected) << name;
        // Repeated because the read before it may have kept a version of its own, which must give
        // the same answer.
        EXPECT_EQ(store.read("BaseURL"), expected) << name << ", read again";
    }
}

TEST_F(KeptVersionTest, OwnWritesAreReadBackAndABrokenFileIsStillMovedAside)
{
    writeRaw(R"({"SeenCases": [1]})");
    touch(20);
    JsonFileSettings store(file);
    store.clock = anHourAhead;
    ASSERT_EQ(store.read("SeenCases"), Json::array({1}));
    // The store's own write must also replace the version it kept, otherwise the next read would
    // give [1].
    ASSERT_TRUE(store.write("SeenCases", Json::array({1, 2})));
    EXPECT_EQ(store.read("SeenCases"), Json::array({1, 2}));
    ASSERT_TRUE(store.remove("SeenCases"));
    EXPECT_EQ(store.read("SeenCases"), std::nullopt);
    EXPECT_EQ(store.snapshot(), Json::object());

    // Broken after it was read and kept: the write finds it broken, moves it aside and starts
    // afresh rather than writing the kept version back.
    ASSERT_TRUE(store.write("Notify", true));
    ASSERT_EQ(store.read("Notify"), Json(true));
    rewriteInPlace("{not json");
    EXPECT_EQ(store.read("Notify"), std::nullopt);
    ASSERT_TRUE(store.write("DownloadAsk", false));
    EXPECT_EQ(store.snapshot(), Json::parse(R"({"DownloadAsk": false})"));
    EXPECT_EQ(siblings().size(), 3u) << "the file, its lock and the broken version moved aside";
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

    // Equality cannot be judged against a file that does not parse, so the value is written
    // although the store wrote the same one just before.
    writeRaw("{not json");
    ASSERT_TRUE(settings.write("SeenCases", Json::array({1, 2, 3, 4})));
    EXPECT_EQ(Json::parse(readRaw(file)), Json::parse(R"({"SeenCases": [1, 2, 3, 4]})"));
}

TEST_F(JsonFileSettingsTest, ACorruptFileReadsAsEmptyAndIsMovedAsideBeforeTheNextWrite)
{
    // The length is given for the binary case because its first byte is zero and would end a C
    // string at once. The list is valid JSON, but the store needs an object to look keys up in.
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
    // Bytes rather than parsed values, so that even a rewrite with the same contents in another
    // layout would show.
    const std::string before = readRaw(file);

    // The hook runs just before the rename; false makes the write give up there, with the
    // temporary file already made.
    store.beforeReplace = [] { return false; };
    EXPECT_FALSE(store.write("BaseURL", "http://lost.example"));
    EXPECT_EQ(readRaw(file), before);
    EXPECT_EQ(siblings(), (std::vector<fs::path> {"defaults.json", "defaults.json.lock"}))
        << "no temporary file is left";

    store.beforeReplace = nullptr;
    EXPECT_TRUE(store.write("BaseURL", "http://next.example"));
    EXPECT_EQ(store.read("BaseURL"), Json("http://next.example"));
}

// A write the system refuses says the system's reason, and loses nothing. The file-size limit
// makes the writing itself fail, as a full disk does, without a disk to fill.
TEST_F(JsonFileSettingsTest, AFailedWriteSaysTheSystemsReasonAndLosesNothing)
{
    JsonFileSettings store(file);
    ASSERT_TRUE(store.write("BaseURL", "http://kept.example"));
    EXPECT_EQ(store.failure(), "");
    const std::string before = readRaw(file);

    struct Case {
        const char* name;
        std::function<void()> arrange;
        Json value;
        std::string failure;
    };
    // The limit holds for the whole process, so the old value is kept and put back after each
    // case.
    rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit drops to 64 bytes; with the hard limit unchanged the process may raise
    // it again.
    const rlimit small {64, limit.rlim_max};
    // By default SIGXFSZ ends the process; ignored, it lets the write return with EFBIG, whose
    // text is the expected reason.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    const Case cases[] = {
        {"no room for the new contents", [&] { setrlimit(RLIMIT_FSIZE, &small); }, std::string(200, 'x'),
         std::strerror(EFBIG)},
        {"the disk full when syncing",
         [&] {
             // The store takes its reason from errno when the hook says false, so setting it here
             // plays the part of a sync that failed.
             store.beforeReplace = [] {
                 errno = ENOSPC;
                 return false;
             };
         },
         "http://lost.example", "No space left on device"},
        {"a text that is not UTF-8", [] {}, "\xFF", "keys and texts must be UTF-8"},
    };
    for (const auto& c : cases) {
        c.arrange();
        EXPECT_FALSE(store.write("BaseURL", c.value)) << c.name;
        // Lifted before the checks, as the limit would also hit whatever else this process writes,
        // such as a report to a file.
        setrlimit(RLIMIT_FSIZE, &limit);
        store.beforeReplace = nullptr;
        EXPECT_EQ(store.failure(), c.failure) << c.name;
        EXPECT_EQ(readRaw(file), before) << c.name;
        EXPECT_EQ(siblings(), (std::vector<fs::path> {"defaults.json", "defaults.json.lock"}))
            << c.name << ": no temporary file is left";
    }
    std::signal(SIGXFSZ, oldSignal);

    EXPECT_TRUE(store.write("BaseURL", "http://next.example"));
    EXPECT_EQ(store.failure(), "") << "a stored write clears the reason";
}

TEST_F(JsonFileSettingsTest, AKeyOrTextThatIsNotUtf8IsRefusedAndLosesNothing)
{
    JsonFileSettings store(file);
    ASSERT_TRUE(store.write("BaseURL", "http://kept.example"));
    const std::string before = readRaw(file);

    // 0xFF occurs nowhere in UTF-8, and 0xE2 0x80 is a three-byte character without its last byte.
    // The key and texts inside lists are checked as well as a plain value.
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

// Only a regular file is read. A link to an endless device used to be read until memory ran out,
// and a pipe without a writer held the start for good; neither is ever moved aside or written
// over, as the person who put it there meant it to be there.
TEST_F(JsonFileSettingsTest, WhatIsNotARegularFileIsNeverReadMovedOrWrittenOver)
{
    // make puts the odd entry where the settings file belongs; stillThere checks its kind, and for
    // the link its target, after the refused writes.
    struct Case {
        const char* name;
        std::function<void()> make;
        std::function<bool()> stillThere;
    };
    const Case cases[] = {
        {"a link to an endless device", [&] { fs::create_symlink("/dev/zero", file); },
         [&] { return fs::is_symlink(file) && fs::read_symlink(file) == "/dev/zero"; }},
        {"a pipe without a writer", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
         [&] { return fs::is_fifo(file); }},
        {"a folder", [&] { fs::create_directory(file); }, [&] { return fs::is_directory(file); }},
        {"a socket",
         [&] {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address {};
             address.sun_family = AF_UNIX;
             // The address starts zeroed and at most one byte less than the field is copied, so
             // the path stays terminated.
             std::strncpy(address.sun_path, file.c_str(), sizeof address.sun_path - 1);
             // Binding makes the socket's entry in the folder, and the entry outlives the closed
             // descriptor.
             ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
             ::close(fd);
         },
         [&] { return fs::is_socket(file); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::create_directories(file.parent_path());
        c.make();
        testing::RecordingLog log;
        JsonFileSettings store(file, &log);
        EXPECT_EQ(store.read("BaseURL"), std::nullopt);
        EXPECT_EQ(store.snapshot(), Json::object());
        // The reason a read found nothing is kept as problem; failure below is the counterpart for
        // writes.
        EXPECT_EQ(store.problem(), "not a regular file");
        ASSERT_EQ(log.lines.size(), 1u) << "one line however often it is read";
        EXPECT_EQ(log.lines[0],
                  "Orvanta settings: " + file.string() +
                      " cannot be read (not a regular file); the "
                      "defaults apply");

        EXPECT_FALSE(store.write("Notify", false));
        EXPECT_EQ(store.failure(), "not a regular file");
        EXPECT_FALSE(store.remove("Notify"));
        EXPECT_TRUE(c.stillThere());
        EXPECT_EQ(siblings(), (std::vector<fs::path> {"defaults.json", "defaults.json.lock"}))
            << "nothing moved aside, no temporary left";
        EXPECT_EQ(log.lines.size(), 1u);

        // Replaced by a settings file, it is read, and a later unreadable one is logged again.
        fs::remove_all(file);
        writeRaw(R"({"Notify": true})");
        EXPECT_EQ(store.read("Notify"), Json(true));
        EXPECT_EQ(store.problem(), "");
        writeRaw("{not json");
        EXPECT_EQ(store.read("Notify"), std::nullopt);
        // The good read in between ends the silence, so the new problem gets a second line.
        EXPECT_EQ(log.lines.size(), 2u);
    }
}

// A file larger than any settings file is unreadable like a broken one, and is moved aside (it is
// the user's regular file, whose contents are kept); a write that would make one is refused.
TEST_F(JsonFileSettingsTest, AFileLargerThanTheLimitIsUnreadableAndMovedAside)
{
    // Pads a valid object with x up to exactly the given number of bytes, so the two cases differ
    // by one byte and not in form.
    const auto sized = [](off_t size) {
        const std::string start = R"({"BaseURL": "http://big.example", "Filler": ")";
        const std::string end = "\"}";
        return start + std::string(static_cast<size_t>(size) - start.size() - end.size(), 'x') + end;
    };
    const struct {
        const char* name;
        std::string text;
        bool readable;
    } cases[] = {
        {"as large as a settings file may be", sized(JsonFileSettings::maxFileSize), true},
        {"one byte larger", sized(JsonFileSettings::maxFileSize + 1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        writeRaw(c.text);
        JsonFileSettings store(file);
        EXPECT_EQ(store.read("BaseURL").has_value(), c.readable);
        EXPECT_EQ(store.problem().empty(), c.readable) << store.problem();
        if (c.readable) continue;
        ASSERT_TRUE(store.write("Notify", false));
        EXPECT_EQ(store.snapshot(), Json::parse(R"({"Notify": false})"));
        // Sorted, "corrupt" comes before "lock", so the moved file is the second name.
        const auto names = siblings();
        ASSERT_EQ(names.size(), 3u) << "the file, its lock and the large one moved aside";
        EXPECT_TRUE(names[1].string().starts_with("defaults.json.corrupt-")) << names[1];
        // Compared as a bool, which keeps the large texts out of a failure message.
        EXPECT_TRUE(readRaw(file.parent_path() / names[1]) == c.text) << "the large file is kept as it was";
    }

    // Works on the small file the last case left. The value alone is as long as the limit, so its
    // key, quotes and braces push the file over it.
    JsonFileSettings store(file);
    const std::string before = readRaw(file);
    EXPECT_FALSE(store.write("Filler", std::string(JsonFileSettings::maxFileSize, 'x')));
    EXPECT_EQ(store.failure(),
              "the settings would be larger than " + std::to_string(JsonFileSettings::maxFileSize) + " bytes");
    EXPECT_EQ(readRaw(file), before);
}

// A settings file kept in a folder of dotfiles and linked into place stays a link: the linked
// file takes every change, in its own folder, and is moved aside there when it is broken.
TEST_F(JsonFileSettingsTest, ALinkedSettingsFileStaysALinkAndTheLinkedFileIsWritten)
{
    const fs::path dotfiles = folder / "dotfiles";
    const fs::path linked = dotfiles / "orvanta.json";
    // The relative link is resolved from the folder that holds it:
    // orvanta/../dotfiles/orvanta.json is the same file as the absolute one. An empty text means
    // that the linked file is not made.
    const struct {
        const char* name;
        fs::path link;
        std::string before;
    } cases[] = {
        {"an absolute link", linked, R"({"BaseURL": "http://linked.example"})"},
        {"a relative link", fs::path("..") / "dotfiles" / "orvanta.json", R"({"BaseURL": "http://linked.example"})"},
        {"a link whose file is not made yet", linked, ""},
        {"a link to a broken file", linked, "{not json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::create_directories(dotfiles);
        fs::create_directories(file.parent_path());
        if (!c.before.empty()) std::ofstream(linked) << c.before;
        fs::create_symlink(c.link, file);

        JsonFileSettings store(file);
        ASSERT_TRUE(store.write("Notify", false)) << store.failure();
        ASSERT_TRUE(fs::is_symlink(file));
        EXPECT_EQ(fs::read_symlink(file), c.link);
        const Json stored = Json::parse(readRaw(linked));
        EXPECT_EQ(stored["Notify"], Json(false));
        // True for the two cases that began with a readable object, as neither an empty text nor
        // "{not json" starts with a brace and a quote.
        EXPECT_EQ(stored.contains("BaseURL"), c.before.starts_with("{\""));
        EXPECT_EQ(store.read("Notify"), Json(false));
        ASSERT_TRUE(store.remove("Notify"));
        EXPECT_FALSE(Json::parse(readRaw(linked)).contains("Notify"));

        // The lock lies beside the link and not in the dotfiles folder, whose entries are counted
        // next.
        EXPECT_EQ(siblings(), (std::vector<fs::path> {"defaults.json", "defaults.json.lock"}));
        std::vector<std::string> beside;
        for (const auto& entry : fs::directory_iterator(dotfiles)) beside.push_back(entry.path().filename());
        std::sort(beside.begin(), beside.end());
        ASSERT_EQ(beside.size(), c.before == "{not json" ? 2u : 1u) << "no temporary is left";
        EXPECT_EQ(beside.front(), "orvanta.json");
        if (beside.size() > 1) {
            EXPECT_TRUE(beside.back().starts_with("orvanta.json.corrupt-"));
            EXPECT_EQ(readRaw(dotfiles / beside.back()), c.before);
        }
    }
}

// Objects and lists nested `levels` deep, each object holding "BaseURL".
std::string nested(int levels)
{
    // Objects and lists alternate, so every level counts whatever kind it is.
    std::string text;
    // Collects the closing marks from the outside in, so they are appended in reverse. Three
    // levels give an object whose "a" is a list that holds another object, closed by "}]}".
    std::string closing;
    for (int level = 1; level <= levels; ++level) {
        const bool object = level % 2 == 1;
        const bool innermost = level == levels;
        if (object) {
            text += innermost ? R"({"BaseURL": "http://deep.example")" : R"({"BaseURL": "http://deep.example", "a": )";
            closing += '}';
        } else {
            text += innermost ? "[1" : "[";
            closing += ']';
        }
    }
    return text + std::string(closing.rbegin(), closing.rend());
}

TEST_F(JsonFileSettingsTest, AFileNestedDeeperThanAnySettingsFileIsUnreadableAndMovedAside)
{
    const struct {
        const char* name;
        int levels;
        bool readable;
    } cases[] = {
        {"as deep as a settings file may be", JsonFileSettings::maxDepth, true},
        {"one level deeper", JsonFileSettings::maxDepth + 1, false},
        // Deep enough to overflow the stack of any recursive copy, comparison or serialisation.
        {"a hundred thousand levels", 100000, false},
    };
    for (const auto& c : cases) {
        fs::remove_all(folder);
        const std::string text = nested(c.levels);
        writeRaw(text);
        JsonFileSettings store(file);
        EXPECT_EQ(store.read("BaseURL").has_value(), c.readable) << c.name;

        ASSERT_TRUE(store.write("Notify", false)) << c.name;
        EXPECT_EQ(store.read("Notify"), Json(false)) << c.name;
        // At the allowed depth the write has to carry the nested values over; after a file too
        // deep it starts afresh, so BaseURL is gone.
        EXPECT_EQ(store.read("BaseURL").has_value(), c.readable) << c.name << ": the other values";
        const auto names = siblings();
        const bool movedAside = std::any_of(names.begin(), names.end(), [](const fs::path& name) {
            return name.string().starts_with("defaults.json.corrupt-");
        });
        EXPECT_EQ(movedAside, !c.readable) << c.name;
    }
}

TEST_F(JsonFileSettingsTest, AValueTheFileCouldNotBeReadBackWithIsRefused)
{
    // The value sits one level below the file's object.
    const int deepest = JsonFileSettings::maxDepth - 1;
    const struct {
        const char* name;
        std::string text;
        bool accepted;
    } cases[] = {
        {"a plain value", R"("http://w.example")", true},
        {"as deep as a value may be", nested(deepest), true},
        {"one level deeper", nested(deepest + 1), false},
        {"a hundred thousand levels", std::string(100000, '[') + std::string(100000, ']'), false},
        {"not JSON", "[1,", false},
    };
    JsonFileSettings store(file);
    for (const auto& c : cases) {
        // Text that is not JSON and text that is too deep both give an empty result, so a refused
        // value never reaches write.
        const auto value = JsonFileSettings::parseValue(c.text);
        EXPECT_EQ(value.has_value(), c.accepted) << c.name;
        if (!value) continue;
        ASSERT_TRUE(store.write("Value", *value)) << c.name;
        EXPECT_EQ(JsonFileSettings(file).read("Value"), *value) << c.name;
    }

    // A value built in the program rather than read from text is held to the same limit.
    Json deep = 1;
    // Each turn wraps the value in one more list, so after the loop it is nested exactly as deep
    // as a value may be.
    for (int level = 0; level < deepest; ++level) deep = Json::array({std::move(deep)});
    EXPECT_TRUE(store.write("Value", deep));
    deep = Json::array({std::move(deep)});
    EXPECT_FALSE(store.write("Value", deep));
    // n lists around 1 print as n opening brackets, the digit and n closing ones, 2n + 1
    // characters; a stored extra level would make two more.
    EXPECT_EQ(JsonFileSettings(file).read("Value")->dump().size(), 2u * deepest + 1) << "the last value is kept";
}

// A writer killed after making its temporary file and before the rename leaves a whole copy of
// the settings beside them; the next store made for the file removes it, and nothing else.
TEST_F(JsonFileSettingsTest, ATemporaryLeftByAWriterThatDiedIsRemovedAtTheNextStart)
{
    ASSERT_TRUE(JsonFileSettings(file).write("BaseURL", "http://kept.example"));
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        // The child ends inside the hook with 0, without destructors, so its temporary stays,
        // while the kernel drops its lock. Code 1 would mean that the hook was not reached.
        JsonFileSettings dying(file);
        dying.beforeReplace = [] {
            ::_exit(0);
            return true;
        };
        dying.write("BaseURL", "http://lost.example");
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writer died before its rename";
    // Sorted, the name with tmp- comes after the lock and is therefore the last.
    auto left = siblings();
    ASSERT_EQ(left.size(), 3u) << "the file, its lock and the writer's temporary";
    const fs::path temporary = file.parent_path() / left.back();
    ASSERT_TRUE(left.back().string().starts_with("defaults.json.tmp-")) << left.back();

    // Names a person or another program gives files beside it are not ours to remove.
    const char* others[] = {"defaults.json.backup", "defaults.json.tmp-abc", "defaults.json.tmp-abcdefg",
                            "window.json.tmp-abcdef", "defaults.json.tmp-abc.ef"};
    // These names fail by length, by the dot among six characters, or by the settings file's name;
    // the folder and the link below have fitting names and are spared for their kind.
    for (const char* other : others) std::ofstream(file.parent_path() / other) << "{}";
    fs::create_directory(file.parent_path() / "defaults.json.tmp-folder");
    fs::create_symlink(file, file.parent_path() / "defaults.json.tmp-linked");

    // While another writer holds the lock the temporary may be that writer's, about to be renamed.
    {
        const int held = ::open((file.string() + ".lock").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        // An flock belongs to the opened file, so the lock taken above holds off this store even
        // within one process. Its constructor skips the removal instead of waiting; waiting would
        // never end here.
        JsonFileSettings starting(file);
        EXPECT_TRUE(fs::exists(temporary)) << "kept while another writer works";
        ::close(held);
    }

    // The lock is free again, and making the store is enough; no write is needed for the removal.
    JsonFileSettings starting(file);
    EXPECT_FALSE(fs::exists(temporary));
    for (const char* other : others) EXPECT_TRUE(fs::exists(file.parent_path() / other)) << other;
    EXPECT_TRUE(fs::is_directory(file.parent_path() / "defaults.json.tmp-folder"));
    EXPECT_TRUE(fs::is_symlink(file.parent_path() / "defaults.json.tmp-linked"));
    EXPECT_EQ(starting.read("BaseURL"), Json("http://kept.example"));
}

} // namespace
} // namespace orvanta
