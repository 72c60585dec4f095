#pragma once

#include "ports/launcher_badge.h"

#include <gio/gio.h>

namespace orvanta::gtk {

// The count on the launcher's icon, told to the docks and panels on the session bus as the
// launcher entry's update signal.
class LauncherEntryBadge final : public LauncherBadge {
public:
    explicit LauncherEntryBadge(GApplication* application)
        : application_(application)
    {
    }

    void update(std::int64_t count, bool visible) override;

private:
    GApplication* application_;
};

} // namespace orvanta::gtk
