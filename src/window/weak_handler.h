#pragma once

#include "ports/web_view.h"

#include <memory>

namespace orvanta {

// The web view keeps its message handler for its whole life. Registering the window controller
// directly would let the web view keep its own controller alive, so it gets this proxy, which
// forwards to the controller only while the controller still exists.
class WeakHandler final : public ScriptMessageHandler {
public:
    std::weak_ptr<ScriptMessageHandler> target;

    void didReceiveScriptMessage(const ScriptMessage& message) override
    {
        if (auto strong = target.lock()) strong->didReceiveScriptMessage(message);
    }
};

} // namespace orvanta
