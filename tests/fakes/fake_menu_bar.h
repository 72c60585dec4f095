#pragma once

#include "fakes/fake_desktop.h"
#include "ports/menu_bar.h"

#include <optional>
#include <stdexcept>

namespace orvanta::testing {

// The application's menu bar as the desktop shows it: set once, its entries chosen by the user.
class FakeMenuBar final : public MenuBar {
public:
    explicit FakeMenuBar(Journal& journal)
        : journal_(journal)
    {
    }

    std::optional<MenuBarModel> model;
    int installs = 0;

    void install(const MenuBarModel& m, std::function<void(MenuCommand)> choose) override
    {
        model = m;
        choose_ = std::move(choose);
        ++installs;
        journal_.push_back("menuBar.install");
    }

    // The titles of the bar's menus, left to right.
    std::vector<std::string> titles() const
    {
        std::vector<std::string> out;
        if (model) {
            for (const auto& menu : model->menus) out.push_back(menu.title);
        }
        return out;
    }
    // The user chooses the entry titled `title` in the menu titled `menu`. The standard actions
    // are the adapter's own and never reach the application; a greyed entry cannot be chosen.
    void userChooses(const std::string& menu, const std::string& title)
    {
        if (!model) throw std::logic_error("no menu bar is set");
        for (const auto& candidate : model->menus) {
            if (candidate.title != menu) continue;
            for (const auto& entry : candidate.entries) {
                if (entry.separator || entry.title != title) continue;
                if (!entry.enabled) throw std::logic_error("the entry is greyed: " + menu + " > " + title);
                const auto* command = std::get_if<MenuCommand>(&entry.action);
                if (command == nullptr) return;
                choose_(*command);
                return;
            }
        }
        throw std::logic_error("no entry " + menu + " > " + title);
    }

private:
    Journal& journal_;
    std::function<void(MenuCommand)> choose_;
};

} // namespace orvanta::testing
