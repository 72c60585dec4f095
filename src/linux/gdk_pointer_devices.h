#pragma once

#include "ports/pointer_devices.h"

#include <gdk/gdk.h>

#include <functional>

namespace orvanta::gtk {

// The pointing devices of the display's default seat, as GDK sorts them by their source: on X11
// each device attached, with touchpads told apart from mice; on Wayland the devices GDK makes for
// what the compositor's seat offers. A display without a seat (a headless compositor) has none.
// The display is looked up when first asked, once the toolkit has opened it.
class GdkPointerDevices final : public PointerDevices {
public:
    GdkPointerDevices() = default;
    ~GdkPointerDevices() override;
    GdkPointerDevices(const GdkPointerDevices&) = delete;
    GdkPointerDevices& operator=(const GdkPointerDevices&) = delete;

    bool canSwipe() override;
    void setOnChanged(std::function<void()> changed) override;

private:
    GdkSeat* seat();
    static void onDevicesChanged(GdkSeat*, GdkDevice*, gpointer self);

    GdkSeat* seat_ = nullptr;
    std::function<void()> changed_;
};

} // namespace orvanta::gtk
