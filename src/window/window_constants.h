#pragma once

#include "ports/geometry.h"
#include "ports/scheduler.h"
#include "ports/window.h"

#include <string_view>

namespace orvanta::MainWindowConstants {

inline constexpr std::string_view title = "Orvanta";
inline constexpr Size contentSize {1240, 840};
inline constexpr Size minimumSize {380, 480};
// The off-white of the window and of the area behind the page.
inline constexpr Colour background {250, 250, 247, 1.0};
inline constexpr std::string_view frameAutosaveName = "OrvantaMain";
inline constexpr std::string_view userAgentPrefix = "Version/17.0 Safari/605.1.15 OrvantaMac/";
inline constexpr Duration loadTimeout = std::chrono::seconds(60);
// Moving or resizing sends a stream of frames; only the one the user stops at is saved.
inline constexpr Duration frameSaveDelay = std::chrono::milliseconds(400);

// The loading overlay: an off-white panel, nearly opaque, with a 32-point spinner and a semibold
// 15-point label of at most two lines and 460 points, stacked 14 apart, 24 above the middle.
inline constexpr LoadingOverlayStyle overlayStyle {
    .panel = {241, 241, 238, 0.94},
    .spinnerSize = 32,
    .labelSize = 15,
    .labelWeight = 600,
    .labelColour = {26, 31, 28, 1.0},
    .labelMaxWidth = 460,
    .labelMaxLines = 2,
    .stackSpacing = 14,
    .stackAboveMiddle = 24,
    .stackMinimumInset = 24,
};
// The hint pill: white 13-point text on dark green, rounded by 8, 40 points below the top.
inline constexpr HintPillStyle pillStyle {
    .background = {23, 54, 44, 1.0},
    .cornerRadius = 8,
    .paddingVertical = 8,
    .paddingHorizontal = 14,
    .belowTop = 40,
    .labelSize = 13,
    .labelWeight = 500,
    .labelColour = {255, 255, 255, 1.0},
};

// Openings.
inline constexpr Duration openingLimit = std::chrono::seconds(15);
// The result of an opening that ran into the limit names it in whole seconds.
static_assert(openingLimit % std::chrono::seconds(1) == Duration::zero());
inline constexpr Duration slowLoadNoticeTime = std::chrono::seconds(6);
inline constexpr Duration readinessPollInterval = std::chrono::milliseconds(200);
// 75 polls 0.2 s apart cover the same 15 s as the opening's limit.
inline constexpr int readinessPolls = 75;
inline constexpr int readinessTraceEvery = 10;
inline constexpr size_t openTimingsKept = 20;

// A sign-in in the browser that has not come back by then was abandoned; the next one gets a
// fresh proof key. No real sign-in takes this long.
inline constexpr Duration signInAbandoned = std::chrono::minutes(10);

} // namespace orvanta::MainWindowConstants
