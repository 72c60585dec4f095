#pragma once

#include "ports/sandbox_probe.h"

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>

namespace orvanta::posix {

// One run of bubblewrap with the namespaces the engine asks for its web processes (process,
// network, host name and IPC, a root of its own with /proc and /dev), running `true`. It starts
// in the background at once, so that it runs while the toolkit starts, and is asked for its end
// when the engine is about to start its first web process.
class BubblewrapProbe {
public:
    explicit BubblewrapProbe(const std::filesystem::path& program);
    ~BubblewrapProbe();
    BubblewrapProbe(const BubblewrapProbe&) = delete;
    BubblewrapProbe& operator=(const BubblewrapProbe&) = delete;

    // Waits for the run's end up to `timeout`; a run still going then is ended and counts as
    // no answer. Asked again, gives the same result.
    SandboxProbeResult result(std::chrono::milliseconds timeout);

private:
    pid_t pid_ = -1;
    std::optional<SandboxProbeResult> result_;
};

} // namespace orvanta::posix
