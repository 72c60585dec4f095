/*
 * Drives the overlay through a fake view whose fade ends only when the test calls endFade, so
 * calls can be placed before, during and after a fade. The overlay and the view are both checked
 * at each stage.
 */
#include "fakes/fake_desktop.h"
#include "window/loading_overlay.h"

#include <gtest/gtest.h>

#include <memory>

namespace orvanta {
namespace {

TEST(LoadingOverlayTest, FadesThenHidesUnlessShownAgainAndTakesClicksOnlyWhileFullyShown)
{
    testing::FakeOverlayView view;
    auto overlay = std::make_shared<LoadingOverlay>(view);
    EXPECT_TRUE(overlay->isHidden());
    overlay->hide();
    EXPECT_EQ(view.fades, 0) << "hiding a hidden overlay starts no animation";

    overlay->show("Öffne: A");
    overlay->hide();
    EXPECT_EQ(view.fades, 1);
    EXPECT_FALSE(overlay->takesClicks()) << "clicks pass through while it fades";
    EXPECT_FALSE(view.takesClicks);
    overlay->show("Öffne: B"); // a new opening 0.1 s into the fade
    // This end belongs to the fade that the second show overtook. It must not hide the overlay, or
    // the new opening would lose its spinner.
    view.endFade();
    EXPECT_FALSE(overlay->isHidden());
    EXPECT_TRUE(view.spinning);
    EXPECT_EQ(view.alpha, 1.0);
    EXPECT_TRUE(view.takesClicks);

    overlay->hide();
    view.endFade();
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_TRUE(view.hidden);
    EXPECT_FALSE(view.spinning);
    EXPECT_FALSE(view.takesClicks) << "clicks go through to the page";

    overlay->show("Öffne: C");
    overlay->hide();
    overlay.reset();
    view.endFade(); // the fade ends after the overlay is gone: nothing to do
}

} // namespace
} // namespace orvanta
