#pragma once

namespace orvanta {

// The page zoom one step up or down, by plain floating-point steps of 0.1 within 0.6 and 2.0
// (both reachable), and back to 1.0.
inline constexpr double zoomStep = 0.1;
inline constexpr double zoomMinimum = 0.6;
inline constexpr double zoomMaximum = 2.0;
inline constexpr double zoomDefault = 1.0;
double zoomedIn(double current);
double zoomedOut(double current);

} // namespace orvanta
