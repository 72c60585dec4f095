#pragma once

#include "ports/property_list.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace orvanta::posix {

// Property lists in XML or binary form, read with libplist and looked at where it parsed them.
class LibplistReader final : public PropertyListReader {
public:
    std::unique_ptr<PropertyDocument> read(std::string_view bytes) const override;
};

// The "CFBundleIdentifier" that the application bundle at `bundle` names in its
// Contents/Info.plist; nothing when there is no such file or it names no text there.
std::optional<std::string> bundleIdentifier(const std::filesystem::path& bundle);

} // namespace orvanta::posix
