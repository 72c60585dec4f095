#pragma once

#include "ports/scheduler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace orvanta {

// How one run of an automation script ended.
namespace ScriptOutcome {
// The script's result, as text.
struct Result {
    std::string text;
};
// The script ran and failed, with the error information it gave: a number and a message, each
// only when it gave one.
struct Error {
    std::optional<std::int64_t> number;
    std::optional<std::string> message;
};
// The script could not be made into something to run: the desktop has nothing that runs it.
struct Unavailable {
    std::string reason;
};
// The run ended without a result or any error information (the runner died, for example).
struct Broken {
    std::string reason;
};
} // namespace ScriptOutcome

using ScriptOutcomeKind =
    std::variant<ScriptOutcome::Result, ScriptOutcome::Error, ScriptOutcome::Unavailable, ScriptOutcome::Broken>;

// Runs automation scripts that drive other applications, away from the main thread.
class ScriptRunner {
public:
    virtual ~ScriptRunner() = default;
    // Starts `script` and returns at once. `done` comes exactly once, later, on the main thread,
    // unless the returned handle is cancelled first: the run is then ended and `done` never comes.
    virtual std::shared_ptr<Cancellable> run(const std::string& script,
                                             std::function<void(ScriptOutcomeKind)> done) = 0;
};

} // namespace orvanta
