// Misspelt words in the page's text fields are marked as one types, as in a browser.
#include "needs_x11.h"
#include "png_image.h"
#include "running_app_fixture.h"

#include <gtest/gtest.h>

namespace e2e {
namespace {

using SpellingOnX11Test = RunningAppTest;

// The engine marks a misspelt word with a red line beneath it; the page has no other colour.
int markedPixels(RunningApp& app, const std::string& name)
{
    const auto image = readPng(app.screenshot(name));
    if (!image) return -1;
    int marked = 0;
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            const Rgb c = image->pixel(x, y);
            if (c.red > 150 && c.green < 90 && c.blue < 90) ++marked;
        }
    }
    return marked;
}

TEST_F(SpellingOnX11Test, AMisspeltGermanWordIsMarkedAndACorrectOneIsNot)
{
    ORVANTA_NEEDS_X11("reads the page's pixels through a screenshot of the X display");
    ASSERT_TRUE(app.start({.environment = {{"LANGUAGE", "de_DE"}}})) << app.output();

    ASSERT_TRUE(app.open("/test/spelling?word=Rechnnung"));
    ASSERT_TRUE(standIn.waitForNote("loaded", "/test/spelling"));
    EXPECT_TRUE(waitUntil([&] { return markedPixels(app, "spelling-misspelt.png") > 20; }))
        << "the misspelt word is not marked: build/spelling-misspelt.png";

    const size_t typed = standIn.notes("loaded").size();
    ASSERT_TRUE(app.open("/test/spelling?word=Rechnung"));
    ASSERT_TRUE(waitUntil([&] { return standIn.notes("loaded").size() > typed; }));
    // A mark that does not come has no event: the misspelt word's mark came within this time.
    nothingWithin(1s, [&] { return markedPixels(app, "spelling-correct.png") > 0; });
    EXPECT_EQ(markedPixels(app, "spelling-correct.png"), 0) << "a correct word is marked: build/spelling-correct.png";
}

} // namespace
} // namespace e2e
