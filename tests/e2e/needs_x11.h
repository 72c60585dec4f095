#pragma once

// Tests that need an X display by nature say so, and why, where they are declared: they click
// with xdotool, read a window's place or pixels through Xlib, grab keys on the X server, use an
// X selection or hand the focus to another X client. On a Wayland compositor no client may do any
// of that to another, so there they are skipped with their reason, and the rest of the suite runs
// on. Such a test lives in a suite named ...OnX11Test, which gives it the ctest label x11
// (e2e/labels.cmake), so that a Wayland pass leaves it out rather than listing it as not run.
#include "harness.h"

#include <gtest/gtest.h>

#define ORVANTA_NEEDS_X11(reason)                                                                                      \
    if (!::e2e::onX11()) GTEST_SKIP() << "needs X11: " << (reason)

// Tests that press keys run on X11 and on a Wayland compositor with a seat (tests/e2e/sway-run),
// and are skipped on one without (weston's headless backend). They live in suites named
// ...KeysTest (label keys), which the sway pass runs and the weston pass leaves out.
#define ORVANTA_NEEDS_KEYS(reason)                                                                                     \
    if (!::e2e::canPressKeys()) GTEST_SKIP() << "needs a seat to type on: " << (reason)
