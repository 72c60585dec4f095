#pragma once

#include "fakes/fake_desktop.h"
#include "ports/page_requests.h"

#include <memory>
#include <vector>

namespace orvanta::testing {

// What the engine got back for one request of the page.
template <class Answer> struct EngineOutcome {
    // Every answer given, in order: exactly one when all went right.
    std::vector<Answer> answers;
    // The reply was dropped unanswered, and the engine took the cancel answer.
    bool byDefault = false;
    // The delegate left the request to the engine's own answer (permissions only).
    bool leftToEngine = false;
};

// A page making requests through the fake web view, as the engine does through the adapter: the
// reply records every answer, and a reply dropped unanswered gives the cancel answer, once.
class FakePage {
    template <class Answer> struct Pending {
        Pending(std::shared_ptr<EngineOutcome<Answer>> o, Answer f)
            : outcome(std::move(o))
            , fallback(std::move(f))
        {
        }
        Pending(const Pending&) = delete;
        Pending& operator=(const Pending&) = delete;
        std::shared_ptr<EngineOutcome<Answer>> outcome;
        Answer fallback;
        ~Pending()
        {
            if (outcome->answers.empty() && !outcome->leftToEngine) {
                outcome->answers.push_back(fallback);
                outcome->byDefault = true;
            }
        }
    };
    template <class Answer>
    static std::pair<std::shared_ptr<EngineOutcome<Answer>>, std::function<void(const Answer&)>>
    replyFor(Answer fallback)
    {
        auto outcome = std::make_shared<EngineOutcome<Answer>>();
        auto pending = std::make_shared<Pending<Answer>>(outcome, std::move(fallback));
        std::function<void(const Answer&)> reply = [pending](const Answer& answer) {
            pending->outcome->answers.push_back(answer);
        };
        return {outcome, reply};
    }

public:
    explicit FakePage(FakeWebView& view)
        : view_(view)
    {
    }

    using Files = std::optional<std::vector<std::filesystem::path>>;

    std::shared_ptr<EngineOutcome<ScriptDialogAnswer>> scriptDialog(const ScriptDialogRequest& request)
    {
        // Not a structured binding: clang 14 cannot capture one.
        const auto made = replyFor<ScriptDialogAnswer>(ScriptDialogAnswer {});
        view_.report([&](WebViewDelegate& d) { d.scriptDialogRequested(request, made.second); });
        return made.first;
    }
    std::shared_ptr<EngineOutcome<Files>> fileChooser(const FileChooserRequest& request)
    {
        const auto made = replyFor<Files>(std::nullopt);
        view_.report([&](WebViewDelegate& d) { d.fileChooserRequested(request, made.second); });
        return made.first;
    }
    std::shared_ptr<EngineOutcome<bool>> permission(const PermissionRequest& request)
    {
        const auto made = replyFor<bool>(false);
        bool taken = false;
        view_.report([&](WebViewDelegate& d) { taken = d.permissionRequested(request, made.second); });
        if (!taken) made.first->leftToEngine = true;
        return made.first;
    }

private:
    FakeWebView& view_;
};

} // namespace orvanta::testing
