#pragma once

#include "ports/applications.h"

namespace orvanta::gtk {

// Other applications as the Linux desktop knows them by their reverse-DNS ids: registered when
// a desktop entry "<id>.desktop" exists, running while the id is owned as a name on the session
// bus. Application bundles are read from their Info.plist.
class DesktopApplications final : public Applications {
public:
    bool isRegistered(std::string_view id) const override;
    std::optional<std::string> bundleIdentifier(const std::filesystem::path& bundle) const override;
    bool isRunning(std::string_view id) const override;
};

} // namespace orvanta::gtk
