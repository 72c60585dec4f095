#pragma once

#include "ports/environment.h"
#include "ports/log.h"
#include "ports/scheduler.h"
#include "window/main_window.h"

#include <memory>
#include <optional>
#include <string>

namespace orvanta {

// What the start self-test works with. All outlive it.
struct StartSelfTestParts {
    // Reads the file's name as the session writes paths.
    const Environment& environment;
    Scheduler& scheduler;
    Log& log;
    // The file the picture goes to, as the run was told ("ORVANTA_SMOKE_OPEN"); none without it.
    std::optional<std::string> picture;
};

// The start self-test: with a picture's file named, opens a case in the window a few seconds
// after launch and saves a picture of the window while it loads. Nothing without it. It holds the
// window weakly until the case is opening.
void startSelfTest(const StartSelfTestParts& parts, const std::shared_ptr<MainWindow>& window);

} // namespace orvanta
