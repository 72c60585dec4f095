#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace orvanta {

// The name a downloaded file gets from the name the server or page suggests: only its last
// path component counts, so no suggestion ("../x", "/etc/x") can place a file outside the chosen
// folder; an empty or dot-only name becomes "Download". A name longer than 244 bytes is shortened
// before its extension, between UTF-8 characters: a file name may have 255, and the engine adds
// a suffix of 11 while it writes.
std::string downloadFileName(std::string_view suggested);

// The folder and name, or the first of "stem 2.ext", "stem 3.ext", … that does not exist yet,
// each shortened like a suggested name so that the number fits as well.
// Only the last extension counts: "daten.tar.gz" is followed by "daten.tar 2.gz".
std::filesystem::path uniqueTarget(const std::filesystem::path& folder, const std::string& name,
                                   const std::function<bool(const std::filesystem::path&)>& exists);

} // namespace orvanta
