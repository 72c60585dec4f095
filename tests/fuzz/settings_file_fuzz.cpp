// The settings file: anyone can edit it, and a broken tool or disk can leave anything in it.
//
// Input: the file's bytes.
#include "fuzz_support.h"
#include "posix/json_file_settings.h"

#include <unistd.h>

#include <fstream>
#include <iterator>

namespace {

using namespace orvanta;
using posix::JsonFileSettings;
using Json = nlohmann::json;
namespace fs = std::filesystem;

// A folder of this process's own, on a memory file system where there is one: every write is
// synced to disk.
fs::path folder()
{
    static const fs::path path = [] {
        const fs::path shm = "/dev/shm";
        std::error_code error;
        const fs::path root = fs::is_directory(shm, error) ? shm : fs::temp_directory_path();
        return root / ("orvanta-settings-fuzz-" + std::to_string(::getpid()));
    }();
    // Gone with the process, when it ends by itself.
    static const struct Cleanup {
        ~Cleanup()
        {
            std::error_code error;
            fs::remove_all(path, error);
        }
    } cleanup;
    return path;
}

std::string contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether `value` nests objects and lists deeper than `levels`, the value itself counting as one.
bool deeperThan(const Json& value, int levels)
{
    if (!value.is_structured()) return false;
    if (levels == 0) return true;
    for (const auto& member : value) {
        if (deeperThan(member, levels - 1)) return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    fs::remove_all(folder());
    fs::create_directories(folder());
    const fs::path file = folder() / "defaults.json";
    std::ofstream(file, std::ios::binary) << text;

    // What the file holds, read independently: an object no deeper than a settings file may be
    // reads as itself, anything else as empty. (libFuzzer's inputs are too short to overflow the
    // stack of this recursive reading.)
    const Json parsed = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    const bool readable = parsed.is_object() && !deeperThan(parsed, JsonFileSettings::maxDepth);

    JsonFileSettings store(file);
    const Json snapshot = store.snapshot();
    FUZZ_CHECK(snapshot.is_object());
    FUZZ_CHECK(snapshot == (readable ? parsed : Json::object()));
    FUZZ_CHECK(contents(file) == text);

    // A write keeps every other value of a readable file, and moves an unreadable one aside whole.
    FUZZ_CHECK(store.write("FuzzMarker", 1));
    Json expected = readable ? parsed : Json::object();
    expected["FuzzMarker"] = 1;
    FUZZ_CHECK(store.snapshot() == expected);
    std::size_t aside = 0;
    for (const auto& entry : fs::directory_iterator(folder())) {
        const std::string name = entry.path().filename().string();
        FUZZ_CHECK(name == "defaults.json" || name == "defaults.json.lock" ||
                   name.starts_with("defaults.json.corrupt-"));
        if (name.starts_with("defaults.json.corrupt-")) {
            FUZZ_CHECK(contents(entry.path()) == text);
            ++aside;
        }
    }
    FUZZ_CHECK(aside == (readable ? 0u : 1u));

    // Every value written reads back as itself in a fresh file, types and all (a few of them:
    // each write is a whole replacement with its syncs).
    if (readable) {
        const fs::path other = folder() / "other.json";
        JsonFileSettings copy(other);
        int written = 0;
        for (const auto& [key, value] : parsed.items()) {
            if (++written > 4) break;
            FUZZ_CHECK(copy.write(key, value));
            const auto back = JsonFileSettings(other).read(key);
            FUZZ_CHECK(back.has_value() && *back == value && back->type() == value.type());
        }
    }
    return 0;
}
