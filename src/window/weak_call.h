#pragma once

#include <functional>
#include <memory>

namespace orvanta {

// A call from one role into another. The roles go together with the object that owns them, and
// a call that comes after its role is gone does nothing.
template <class Role, class... Args>
std::function<void(Args...)> into(const std::shared_ptr<Role>& role, void (Role::*method)(Args...))
{
    return [weak = std::weak_ptr<Role>(role), method](Args... args) {
        if (auto strong = weak.lock()) (strong.get()->*method)(args...);
    };
}

} // namespace orvanta
