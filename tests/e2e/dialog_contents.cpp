/*
 * Finds a dialog of another process in the AT-SPI accessibility tree and reads or operates it.
 * Public functions go through forDialogShowing, directly or by way of dialogShowing: it walks from
 * desktop to application to window, gathers a window's contents with collect and hands a matching
 * one to a callback. The callback's result decides whether the search ends. Nodes are reference
 * counted, so whatever outlives a walk needs a reference of its own.
 */
#include "dialog_contents.h"
#include "taken_text.h"

#include <atspi/atspi.h>

#include <algorithm>
#include <functional>
#include <mutex>

namespace e2e {
namespace {

bool inState(AtspiAccessible* node, AtspiStateType state)
{
    AtspiStateSet* states = atspi_accessible_get_state_set(node);
    // A node without a state set counts as being in no state, so it is also treated as not
    // showing.
    if (states == nullptr) return false;
    const bool in = atspi_state_set_contains(states, state);
    g_object_unref(states);
    return in;
}

bool showing(AtspiAccessible* node)
{
    return inState(node, ATSPI_STATE_SHOWING);
}

// Calls `visit` for each showing child of `node`, in order, until it returns false.
void forEachShowingChild(AtspiAccessible* node, const std::function<bool(AtspiAccessible*)>& visit)
{
    const gint count = atspi_accessible_get_child_count(node, nullptr);
    for (gint i = 0; i < count; ++i) {
        AtspiAccessible* child = atspi_accessible_get_child_at_index(node, i, nullptr);
        if (child == nullptr) continue;
        // A hidden child is passed over without ending the walk; only a visitor returning false
        // ends it. The child is released right after the visit, so a visitor that keeps it must
        // take another reference.
        const bool goOn = !showing(child) || visit(child);
        g_object_unref(child);
        if (!goOn) return;
    }
}

// The position is kept only for sorting; callers get just the names.
struct Button {
    int x = 0;
    std::string name;
};

// Appends what `node` and its showing descendants hold, in tree order. Buttons go to a separate
// list because they still have to be sorted. Push buttons and text fields end the descent, while a
// label's children are still read.
void collect(AtspiAccessible* node, DialogContents& out, std::vector<Button>& buttons, int depth)
{
    const std::string role = taken(atspi_accessible_get_role_name(node, nullptr));
    if (role == "label") {
        out.texts.push_back(taken(atspi_accessible_get_name(node, nullptr)));
    } else if (role == "push button") {
        Button button {0, taken(atspi_accessible_get_name(node, nullptr))};
        // A button that reports no extents stays at x = 0 and is sorted with that value.
        if (AtspiComponent* component = atspi_accessible_get_component_iface(node)) {
            if (AtspiRect* box = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr)) {
                button.x = box->x;
                g_free(box);
            }
            g_object_unref(component);
        }
        // Noted here in tree order, before the buttons are sorted, so this list need not run left
        // to right.
        if (!inState(node, ATSPI_STATE_SENSITIVE)) out.inactiveButtons.push_back(button.name);
        buttons.push_back(button);
        return;
    } else if (role == "text") {
        DialogField field;
        if (AtspiText* text = atspi_accessible_get_text_iface(node)) {
            // An end offset of -1 reads to the end of the text. A node without the text interface
            // is still listed, with empty text.
            field.text = taken(atspi_text_get_text(text, 0, -1, nullptr));
            g_object_unref(text);
        }
        if (AtspiComponent* component = atspi_accessible_get_component_iface(node)) {
            if (AtspiPoint* size = atspi_component_get_size(component, nullptr)) {
                field.width = size->x;
                field.height = size->y;
                g_free(size);
            }
            g_object_unref(component);
        }
        out.fields.push_back(field);
        return;
    }
    // Bounds the recursion: a node at depth 13 is still read, but its children are not.
    if (depth > 12) return;
    forEachShowingChild(node, [&](AtspiAccessible* child) {
        collect(child, out, buttons, depth + 1);
        return true;
    });
}

// Reads the dialogs of process `pid` until `use` returns true for one that shows `text`.
bool forDialogShowing(pid_t pid, const std::string& text,
                      const std::function<bool(AtspiAccessible*, const DialogContents&)>& use)
{
    static std::once_flag initialised;
    // The library is set up at the first search, once per test process, however many searches
    // follow.
    std::call_once(initialised, [] { atspi_init(); });

    bool found = false;
    AtspiAccessible* desktop = atspi_get_desktop(0);
    if (desktop == nullptr) return found;
    const gint applications = atspi_accessible_get_child_count(desktop, nullptr);
    for (gint i = 0; i < applications && !found; ++i) {
        AtspiAccessible* application = atspi_accessible_get_child_at_index(desktop, i, nullptr);
        if (application == nullptr) continue;
        if (static_cast<pid_t>(atspi_accessible_get_process_id(application, nullptr)) == pid) {
            const gint windows = atspi_accessible_get_child_count(application, nullptr);
            for (gint w = 0; w < windows && !found; ++w) {
                AtspiAccessible* window = atspi_accessible_get_child_at_index(application, w, nullptr);
                if (window == nullptr) continue;
                const std::string role = taken(atspi_accessible_get_role_name(window, nullptr));
                if ((role == "alert" || role == "dialog" || role == "file chooser") && showing(window)) {
                    DialogContents contents;
                    contents.title = taken(atspi_accessible_get_name(window, nullptr));
                    std::vector<Button> buttons;
                    collect(window, contents, buttons, 0);
                    // The tree's order need not be the order on screen. Buttons at x = 300 "OK"
                    // and x = 100 "Abbrechen" come out as "Abbrechen", "OK"; equal positions keep
                    // their tree order.
                    std::stable_sort(buttons.begin(), buttons.end(),
                                     [](const Button& a, const Button& b) { return a.x < b.x; });
                    for (const auto& button : buttons) contents.buttons.push_back(button.name);
                    // The title or one whole label must equal `text`; a part of it does not match.
                    if (contents.title == text ||
                        std::find(contents.texts.begin(), contents.texts.end(), text) != contents.texts.end()) {
                        // When the callback returns false, the search goes on with the next
                        // window, so a matching dialog alone does not make the result true.
                        found = use(window, contents);
                    }
                }
                g_object_unref(window);
            }
        }
        g_object_unref(application);
    }
    g_object_unref(desktop);
    return found;
}

// The first showing push button named `name` under `node`, with a reference of its own.
AtspiAccessible* findButton(AtspiAccessible* node, const std::string& name, int depth = 0)
{
    const std::string role = taken(atspi_accessible_get_role_name(node, nullptr));
    if (role == "push button" && taken(atspi_accessible_get_name(node, nullptr)) == name) {
        // The walk releases its children after each visit, so this extra reference keeps the
        // button valid for the caller, who must release it.
        return ATSPI_ACCESSIBLE(g_object_ref(node));
    }
    if (depth > 12) return nullptr;
    AtspiAccessible* found = nullptr;
    forEachShowingChild(node, [&](AtspiAccessible* child) {
        found = findButton(child, name, depth + 1);
        // Stops at the first match; going on would overwrite `found` and lose its reference.
        return found == nullptr;
    });
    return found;
}

// The showing text fields under `node` that take typing, each with a reference of its own.
void collectEditableFields(AtspiAccessible* node, std::vector<AtspiAccessible*>& out, int depth = 0)
{
    const std::string role = taken(atspi_accessible_get_role_name(node, nullptr));
    // Read-only text is left out here, though collect lists it among the dialog's fields.
    if (role == "text" && inState(node, ATSPI_STATE_EDITABLE)) {
        out.push_back(ATSPI_ACCESSIBLE(g_object_ref(node)));
        return;
    }
    if (depth > 12) return;
    forEachShowingChild(node, [&](AtspiAccessible* child) {
        collectEditableFields(child, out, depth + 1);
        return true;
    });
}

} // namespace

std::optional<DialogContents> dialogShowing(pid_t pid, const std::string& text)
{
    std::optional<DialogContents> found;
    forDialogShowing(pid, text, [&](AtspiAccessible*, const DialogContents& contents) {
        // Copied, because the contents live only as long as the search's pass over that window.
        found = contents;
        return true;
    });
    return found;
}

bool pressDialogButton(pid_t pid, const std::string& text, const std::string& button)
{
    return forDialogShowing(pid, text, [&](AtspiAccessible* window, const DialogContents&) {
        AtspiAccessible* target = findButton(window, button);
        if (target == nullptr) return false;
        bool pressed = false;
        if (AtspiAction* action = atspi_accessible_get_action_iface(target)) {
            // Action 0 is the first one the button offers. The result is whether the call was
            // accepted, not whether the dialog has closed.
            pressed = atspi_action_do_action(action, 0, nullptr);
            g_object_unref(action);
        }
        g_object_unref(target);
        return pressed;
    });
}

bool dialogFieldHolds(pid_t pid, const std::string& text, const std::string& value)
{
    // Reads the dialog afresh at each call, so it can be polled until a value has arrived. No such
    // dialog gives false.
    const auto contents = dialogShowing(pid, text);
    return contents && std::any_of(contents->fields.begin(), contents->fields.end(), [&](const DialogField& field) {
               return field.text == value;
           });
}

bool fillDialogField(pid_t pid, const std::string& text, const std::string& value)
{
    return forDialogShowing(pid, text, [&](AtspiAccessible* window, const DialogContents&) {
        std::vector<AtspiAccessible*> fields;
        collectEditableFields(window, fields);
        // The field with the focus; without a window manager a dialog may never be told it is
        // the active window, and then none has it, so the only field there is will do.
        AtspiAccessible* field = nullptr;
        for (AtspiAccessible* candidate : fields) {
            // The first focused field wins, but the loop only borrows it from `fields`.
            if (field == nullptr && inState(candidate, ATSPI_STATE_FOCUSED)) field = candidate;
        }
        // With two or more fields and none focused, nothing is filled and the result is false,
        // rather than a guess at which one was meant.
        if (field == nullptr && fields.size() == 1) field = fields[0];
        bool filled = false;
        if (field != nullptr) {
            if (AtspiEditableText* editable = atspi_accessible_get_editable_text_iface(field)) {
                // Replaces the field's whole content instead of inserting at the cursor.
                filled = atspi_editable_text_set_text_contents(editable, value.c_str(), nullptr);
                g_object_unref(editable);
            }
        }
        // Releases each collected field, including the chosen one, so this has to come after its
        // last use.
        for (AtspiAccessible* candidate : fields) g_object_unref(candidate);
        return filled;
    });
}

} // namespace e2e
