#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvanta {

// What the desktop knows about other applications, each named by its reverse-DNS identifier.
class Applications {
public:
    virtual ~Applications() = default;
    // Whether the desktop has an application registered under `id`.
    virtual bool isRegistered(std::string_view id) const = 0;
    // The identifier that the application bundle at `bundle` names for itself; nothing when no
    // bundle is there or it names none that can be read.
    virtual std::optional<std::string> bundleIdentifier(const std::filesystem::path& bundle) const = 0;
    // Whether an application with `id` runs now.
    virtual bool isRunning(std::string_view id) const = 0;
};

} // namespace orvanta
