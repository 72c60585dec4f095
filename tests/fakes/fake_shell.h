#pragma once

#include "fakes/fake_desktop.h"
#include "ports/launcher_badge.h"
#include "ports/login_items.h"
#include "ports/notifier.h"
#include "ports/status_item.h"

#include <map>
#include <stdexcept>

namespace orvanta::testing {

// The desktop's notification service: a newer notification replaces a shown one of the same id.
class FakeNotifier final : public Notifier {
public:
    explicit FakeNotifier(Journal& journal)
        : journal_(journal)
    {
    }

    // Every notification posted, in order.
    std::vector<Notification> posted;
    // What the desktop shows now, by id.
    std::map<std::string, Notification> shown;

    void post(const Notification& notification) override
    {
        posted.push_back(notification);
        shown[notification.id] = notification;
    }
    void requestAuthorization() override { journal_.push_back("requestAuthorization"); }

private:
    Journal& journal_;
};

// A tray item as a StatusNotifierItem host shows it.
class FakeStatusItem final : public StatusItem {
public:
    explicit FakeStatusItem(Journal& journal)
        : journal_(journal)
    {
    }

    std::weak_ptr<StatusItemDelegate> delegate;
    std::string iconName;
    std::string accessibleName;
    std::string label;
    std::vector<MenuRow> rows;
    int menuSets = 0;
    int iconSets = 0;
    int labelSets = 0;
    bool shown = false;

    void setDelegate(std::weak_ptr<StatusItemDelegate> d) override { delegate = std::move(d); }
    void setIcon(const std::string& name, const std::string& accessible) override
    {
        iconName = name;
        accessibleName = accessible;
        ++iconSets;
    }
    void setLabel(const std::string& text) override
    {
        label = text;
        ++labelSets;
    }
    void setMenu(const std::vector<MenuRow>& menu) override
    {
        rows = menu;
        ++menuSets;
    }
    void show() override
    {
        shown = true;
        journal_.push_back("statusItem.show");
    }

    // The user clicks the item: the host asks for the menu, then shows what it has.
    const std::vector<MenuRow>& userOpensMenu()
    {
        if (auto d = delegate.lock()) d->statusMenuNeedsUpdate();
        return rows;
    }
    // The user chooses the first shown row with this title. Like a host's check item, a checked
    // row flips its own mark as it is chosen; only rows set anew put it back.
    void userChooses(const std::string& title)
    {
        for (auto& row : rows) {
            if (row.separator || row.title != title) continue;
            if (!row.enabled) throw std::logic_error("the row is disabled: " + title);
            if (row.checked) row.checked = !*row.checked;
            // A copy: the delegate may set the rows anew while it handles the choice.
            const MenuAction action = row.action;
            if (auto d = delegate.lock()) d->statusMenuDidChoose(action);
            return;
        }
        throw std::logic_error("no row titled " + title);
    }

private:
    Journal& journal_;
};

class FakeLauncherBadge final : public LauncherBadge {
public:
    std::int64_t count = 0;
    bool visible = false;
    int updates = 0;
    void update(std::int64_t c, bool v) override
    {
        count = c;
        visible = v;
        ++updates;
    }
};

// The autostart entry, which a change can fail to write.
class FakeLoginItems final : public LoginItems {
public:
    bool enabled = false;
    // The system's text for every change while set; the entry then stays as it is.
    std::optional<std::string> failure;
    int changes = 0;

    bool isEnabled() const override { return enabled; }
    LoginItemFailure enable() override { return change(true); }
    LoginItemFailure disable() override { return change(false); }

private:
    LoginItemFailure change(bool to)
    {
        ++changes;
        if (failure) return failure;
        enabled = to;
        return std::nullopt;
    }
};

} // namespace orvanta::testing
