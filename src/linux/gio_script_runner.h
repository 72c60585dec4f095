#pragma once

#include "linux/worker_pool.h"
#include "ports/script_runner.h"

#include <memory>
#include <vector>

namespace orvanta::gtk {

// Runs automation scripts through the osascript-compatible command on PATH, as a child process
// that a worker of the runner's own starts, reads and waits for, so that neither a slow script nor
// a long result ever holds the window: the main loop gets the outcome whole, and only moves it.
class GioScriptRunner final : public ScriptRunner {
public:
    GioScriptRunner() = default;
    // Ends the commands still running, which then tell nothing, and waits for their workers.
    ~GioScriptRunner() override;
    GioScriptRunner(const GioScriptRunner&) = delete;
    GioScriptRunner& operator=(const GioScriptRunner&) = delete;

    std::shared_ptr<Cancellable> run(const std::string& script, std::function<void(ScriptOutcomeKind)> done) override;

private:
    // The runs not yet ended, for the runner's end: held weakly, as their callers own them.
    std::vector<std::weak_ptr<Cancellable>> started_;
    // Two, so that a run being cancelled while its command ends never holds up the next one.
    WorkerPool runs_ {2};
};

} // namespace orvanta::gtk
