/*
 * Finds the application of a process on the accessibility desktop and copies its tree into plain
 * records, parents before children. The records hold no AT-SPI references, so they stay valid
 * after the widgets change or go away. Calls pass no error location, so a failed query simply
 * leaves less in the result.
 */
#include "accessibility.h"
#include "taken_text.h"

#include <atspi/atspi.h>

#include <mutex>

namespace e2e {
namespace {

// Appends `node` and then its descendants to `out`; the caller keeps its reference to `node`.
void collect(AtspiAccessible* node, int depth, int maxDepth, std::vector<AccessibleNode>& out)
{
    AccessibleNode entry;
    entry.depth = depth;
    entry.role = taken(atspi_accessible_get_role_name(node, nullptr));
    entry.name = taken(atspi_accessible_get_name(node, nullptr));
    // The state set is a new reference and has to be released; without one both flags stay false.
    if (AtspiStateSet* states = atspi_accessible_get_state_set(node)) {
        entry.showing = atspi_state_set_contains(states, ATSPI_STATE_SHOWING);
        entry.sensitive = atspi_state_set_contains(states, ATSPI_STATE_SENSITIVE);
        g_object_unref(states);
    }
    // Nodes without the component interface keep a zero position and size.
    if (AtspiComponent* component = atspi_accessible_get_component_iface(node)) {
        if (AtspiRect* extents = atspi_component_get_extents(component, ATSPI_COORD_TYPE_WINDOW, nullptr)) {
            entry.x = extents->x;
            entry.y = extents->y;
            entry.width = extents->width;
            entry.height = extents->height;
            g_free(extents);
        }
        g_object_unref(component);
    }
    out.push_back(entry);
    // The node is already recorded here, so web content still appears as one entry without
    // children. With maxDepth 6, depths 0 to 6 are recorded.
    if (depth >= maxDepth || entry.role == "document web") return;
    const gint count = atspi_accessible_get_child_count(node, nullptr);
    for (gint i = 0; i < count; ++i) {
        AtspiAccessible* child = atspi_accessible_get_child_at_index(node, i, nullptr);
        // A child can disappear between the count and this lookup.
        if (child == nullptr) continue;
        collect(child, depth + 1, maxDepth, out);
        g_object_unref(child);
    }
}

} // namespace

std::vector<AccessibleNode> accessibleTree(pid_t pid, int depth)
{
    // Without an AT-SPI main loop in this process nothing is cached, so every look asks the
    // application afresh.
    static std::once_flag initialised;
    std::call_once(initialised, [] { atspi_init(); });

    std::vector<AccessibleNode> out;
    AtspiAccessible* desktop = atspi_get_desktop(0);
    if (desktop == nullptr) return out;
    const gint count = atspi_accessible_get_child_count(desktop, nullptr);
    for (gint i = 0; i < count; ++i) {
        AtspiAccessible* application = atspi_accessible_get_child_at_index(desktop, i, nullptr);
        if (application == nullptr) continue;
        // Names play no part in the match. If no application has this pid, the result is empty.
        if (static_cast<pid_t>(atspi_accessible_get_process_id(application, nullptr)) == pid) {
            collect(application, 0, depth, out);
        }
        g_object_unref(application);
    }
    g_object_unref(desktop);
    return out;
}

} // namespace e2e
