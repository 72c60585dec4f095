#pragma once

#include "ports/script_runner.h"

namespace orvanta::gtk {

// Runs automation scripts through the osascript-compatible command on PATH, as a child process
// that the main loop watches, so that a slow script never holds the window.
class GioScriptRunner final : public ScriptRunner {
public:
    std::shared_ptr<Cancellable> run(const std::string& script, std::function<void(ScriptOutcomeKind)> done) override;
};

} // namespace orvanta::gtk
