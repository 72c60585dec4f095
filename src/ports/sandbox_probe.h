#pragma once

namespace orvanta {

// How one trial run of bubblewrap went, made with the namespaces the engine gives its web
// processes, before the first of them starts.
struct SandboxProbeResult {
    enum class Outcome {
        // It made the namespaces and ran a program in them.
        Ran,
        // It started and ended with a status other than 0: the system refused the namespaces.
        Failed,
        // The program could not be started at all.
        NotStarted,
        // It had not ended when the start could wait no longer, and was ended.
        NoAnswer,
    };
    Outcome outcome = Outcome::NotStarted;
    // The exit status of a run that failed.
    int status = 0;
    bool operator==(const SandboxProbeResult&) const = default;
};

} // namespace orvanta
