/*
 * Tells whether the default seat has a touchpad or touch screen, and reports when its devices
 * change. canSwipe and setOnChanged both go through seat(), which keeps the seat and connects its
 * signals once; canSwipe reads the devices afresh on each call.
 */
#include "linux/gdk_pointer_devices.h"

#include <utility>

namespace orvanta::gtk {

GdkPointerDevices::~GdkPointerDevices()
{
    if (seat_ == nullptr) return;
    // The seat can outlive this object, which its handlers hold as a bare pointer.
    g_signal_handlers_disconnect_by_data(seat_, this);
    g_object_unref(seat_);
}

GdkSeat* GdkPointerDevices::seat()
{
    if (seat_ != nullptr) return seat_;
    GdkDisplay* display = gdk_display_get_default();
    GdkSeat* seat = display == nullptr ? nullptr : gdk_display_get_default_seat(display);
    // Nothing is kept here, so a later call looks again.
    if (seat == nullptr) return nullptr;
    seat_ = GDK_SEAT(g_object_ref(seat));
    g_signal_connect(seat_, "device-added", G_CALLBACK(onDevicesChanged), this);
    g_signal_connect(seat_, "device-removed", G_CALLBACK(onDevicesChanged), this);
    return seat_;
}

bool GdkPointerDevices::canSwipe()
{
    GdkSeat* devices = seat();
    if (devices == nullptr) return false;
    GList* slaves = gdk_seat_get_slaves(devices, GDK_SEAT_CAPABILITY_ALL_POINTING);
    bool found = false;
    for (GList* item = slaves; item != nullptr && !found; item = item->next) {
        const GdkInputSource source = gdk_device_get_source(GDK_DEVICE(item->data));
        found = source == GDK_SOURCE_TOUCHPAD || source == GDK_SOURCE_TOUCHSCREEN;
    }
    // Only the list is the caller's; the devices stay GDK's.
    g_list_free(slaves);
    return found;
}

void GdkPointerDevices::setOnChanged(std::function<void()> changed)
{
    changed_ = std::move(changed);
    seat();
}

void GdkPointerDevices::onDevicesChanged(GdkSeat*, GdkDevice*, gpointer self)
{
    const auto& changed = static_cast<GdkPointerDevices*>(self)->changed_;
    if (changed) changed();
}

} // namespace orvanta::gtk
