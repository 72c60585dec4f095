// Download names: the server's Content-Disposition or a page's download attribute suggests them.
//
// Input: the suggested name; its first byte also says how many numbered names are taken.
#include "fuzz_support.h"
#include "window/download_names.h"

#include <algorithm>

namespace {

using namespace orvanta;

// A name the file system takes as a file of its own in the folder.
void checkFileName(const std::string& name)
{
    FUZZ_CHECK(!name.empty());
    // 255 bytes, less the engine's suffix while it writes.
    FUZZ_CHECK(name.size() <= 244);
    FUZZ_CHECK(name.find('/') == std::string::npos);
    FUZZ_CHECK(name.find('\0') == std::string::npos);
    FUZZ_CHECK(name != "." && name != "..");
}

bool isUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string suggested(reinterpret_cast<const char*>(data), size);
    const std::string name = downloadFileName(suggested);
    checkFileName(name);
    FUZZ_CHECK(name.find('\\') == std::string::npos);
    FUZZ_CHECK(std::none_of(name.begin(), name.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }));
    // Shortening never cuts a character in two.
    if (isUtf8(suggested)) FUZZ_CHECK(isUtf8(name));

    // However many names are taken, the next free one is in the folder and fits as well.
    const std::size_t taken = size == 0 ? 0 : data[0] % 16;
    std::size_t asked = 0;
    const std::filesystem::path folder = "/home/anna/Downloads";
    const auto target = uniqueTarget(folder, name, [&](const std::filesystem::path&) { return asked++ < taken; });
    FUZZ_CHECK(target.parent_path() == folder);
    checkFileName(target.filename().string());
    if (isUtf8(name)) FUZZ_CHECK(isUtf8(target.filename().string()));
    return 0;
}
