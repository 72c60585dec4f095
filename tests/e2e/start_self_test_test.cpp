// The start self-test in the real application: a case opened five seconds after the start and a
// picture of the window while it loads, against a stand-in that is slow to answer case pages so
// that the case is still loading when the picture is taken.
#include "png_image.h"
#include "running_app_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace e2e {
namespace {

class StartSelfTestTest : public RunningAppTest {
protected:
    StartSelfTestTest()
        : RunningAppTest({"--slow-cases", "4000"})
    {
    }

    // Starts the application with the self-test writing to `file`.
    void startWithSelfTest(const fs::path& file)
    {
        ASSERT_TRUE(app.start({.environment = {{"ORVANTA_SMOKE_OPEN", file.string()}}})) << "no window or no page";
    }
    // Waits for the self-test's log line about `file`.
    bool waitForPictureLine(const fs::path& file)
    {
        const std::string line = "Orvanta Starttest: Lade-Ebene als Bild " + file.string();
        return waitUntil(
            [&] {
                const auto& lines = app.outputLines();
                return std::any_of(lines.begin(), lines.end(),
                                   [&](const std::string& seen) { return seen.ends_with(line); });
            },
            20s);
    }

    // The loading overlay's off-white panel over the page.
    static constexpr Rgb overlayPanel {241, 241, 238};
};

TEST_F(StartSelfTestTest, SavesAPictureOfTheLoadingOverlayWithTheCasesTitle)
{
    const fs::path file = profile.root() / "starttest.png";
    ASSERT_NO_FATAL_FAILURE(startWithSelfTest(file));
    ASSERT_TRUE(waitForPictureLine(file)) << "no log line";
    EXPECT_FALSE(standIn.requestsFor("/arbeitsplatz?v=1&von=mitteilung").empty()) << "the case was not asked for";

    const auto image = readPng(file);
    ASSERT_TRUE(image) << "no picture at " << file;
    const Geometry content = app.content();
    EXPECT_EQ(image->width, content.width);
    EXPECT_EQ(image->height, content.height) << "the picture is of the content, without the menu bar";

    // The overlay's panel covers the page, also where the page shows nothing but its background.
    for (const auto& [x, y] : {std::pair {40, image->height - 40}, {image->width - 40, image->height / 2}}) {
        EXPECT_TRUE(near(image->pixel(x, y), overlayPanel)) << image->pixel(x, y) << " at " << x << "," << y;
    }
    // Its label, "Öffne: " and the case's title, stands in dark letters in a band below the
    // middle's spinner, wider by far than the spinner: text, not the spinner alone.
    int left = image->width;
    int right = 0;
    int dark = 0;
    for (int y = image->height / 2 - 40; y < image->height / 2 + 40; ++y) {
        for (int x = 0; x < image->width; ++x) {
            const Rgb c = image->pixel(x, y);
            if (c.red > 100 || c.green > 100 || c.blue > 100) continue;
            ++dark;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    EXPECT_GT(dark, 200) << "no text in the picture's overlay";
    EXPECT_GT(right - left, 300) << "the dark pixels span " << left << " to " << right;
}

TEST_F(StartSelfTestTest, WithAFolderThatDoesNotExistOnlyTheLineIsWritten)
{
    const fs::path folder = profile.root() / "nirgends";
    const fs::path file = folder / "starttest.png";
    ASSERT_NO_FATAL_FAILURE(startWithSelfTest(file));
    ASSERT_TRUE(waitForPictureLine(file)) << "no log line";
    EXPECT_FALSE(fs::exists(folder)) << "the folder was made";
    EXPECT_TRUE(app.running()) << "the application lives on";
}

} // namespace
} // namespace e2e
