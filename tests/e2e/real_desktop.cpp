/*
 * Gives tests their eyes and hands on a real desktop: it finds windows, takes screenshots,
 * compares their pixels, reads their text and starts the application signed in. Windows,
 * notification bubbles and text recognition are handled by running command-line programs and
 * parsing what they print. Places are passed around as Geometry in screen pixels, so the area of a
 * window or of a change between two images can go straight to the pixel counters or to readWords.
 * The lookups return an empty optional or an empty list when nothing is found, and leave it to the
 * test to judge that.
 */
#include "real_desktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <sstream>

namespace e2e {

// An unset variable and an empty one mean the same: there is no desktop run.
std::optional<fs::path> RealDesktop::runFolder()
{
    const char* run = std::getenv("ORVANTA_REAL_DESKTOP");
    if (run == nullptr || *run == '\0') return std::nullopt;
    return fs::path(run);
}

RealDesktop::RealDesktop(fs::path run)
    : run_(std::move(run))
{
}

// Each line of the file is one notification with its fields separated by tabs. A file that cannot
// be opened gives an empty list, the same as no notifications.
std::vector<PostedNotification> RealDesktop::notifications() const
{
    std::vector<PostedNotification> out;
    std::ifstream in(run_ / "notifications.txt");
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, '\t');) fields.push_back(field);
        // Brings each line to exactly four fields, so the indexes below exist: a line with two
        // gets two empty ones, and a fifth is cut off.
        fields.resize(4);
        out.push_back({fields[0], fields[1], fields[2], fields[3]});
    }
    return out;
}

std::vector<Geometry> RealDesktop::windowsOfClass(const std::string& windowClass) const
{
    std::vector<Geometry> windows;
    // xdotool prints one window number per line. Reading stops at the end or at the first thing
    // that is no number, so empty output gives no windows.
    std::istringstream ids(outputOf({"/usr/bin/xdotool", "search", "--onlyvisible", "--class", windowClass}, {}, 10s));
    for (unsigned long id = 0; ids >> id;) {
        const Geometry place = x11_.geometry(id);
        // Leaves out windows that are no more than one pixel wide or high, since there is nothing
        // to see in them.
        if (place.width > 1 && place.height > 1) windows.push_back(place);
    }
    // Largest area first, which lets bubbles and panel take the front one when a program has
    // several windows.
    std::sort(windows.begin(), windows.end(),
              [](const Geometry& a, const Geometry& b) { return a.width * a.height > b.width * b.height; });
    return windows;
}

std::optional<Geometry> RealDesktop::bubbles() const
{
    const auto windows = windowsOfClass("Dunst");
    if (windows.empty()) return std::nullopt;
    return windows.front();
}

void RealDesktop::closeBubbles() const
{
    outputOf({"/usr/bin/dunstctl", "close-all"}, {}, 10s);
}

std::optional<Geometry> RealDesktop::panel() const
{
    const auto windows = windowsOfClass("xfce4-panel");
    if (windows.empty()) return std::nullopt;
    return windows.front();
}

Screenshots::Screenshots(const std::string& tier)
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name =
        test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : std::string("outside-a-test");
    // Each test has its own folder, named like Suite.Test. It is emptied first, so pictures of an
    // earlier run do not mix with the new ones.
    folder_ = buildDir() / tier / name;
    fs::remove_all(folder_);
    fs::create_directories(folder_);
}

std::optional<Image> Screenshots::take(const std::string& step)
{
    // A step repeated directly keeps its number and overwrites its picture, as when a test takes
    // it again until something appears. Starting from a count of 0, the steps a, a, b give 01-a,
    // 01-a and 02-b, while a, b, a gives 01, 02 and 03.
    if (step != lastStep_) ++taken_;
    lastStep_ = step;
    std::ostringstream file;
    file << std::setw(2) << std::setfill('0') << taken_ << "-" << step << ".png";
    last_ = folder_ / file.str();
    if (!x11_.screenshot(last_)) return std::nullopt;
    return readPng(last_);
}

std::optional<Geometry> changedArea(const Image& before, const Image& after, const Geometry& area)
{
    // The bounds start inside out, so the first differing pixel sets all four. A right edge still
    // at -1 means that no pixel differed.
    int left = area.x + area.width;
    int top = area.y + area.height;
    int right = -1;
    int bottom = -1;
    // The area is cut to what both images contain, so an area reaching over the edge, or images of
    // different sizes, cannot lead to a read outside the pixels.
    for (int y = std::max(area.y, 0); y < std::min(area.y + area.height, std::min(before.height, after.height)); ++y) {
        for (int x = std::max(area.x, 0); x < std::min(area.x + area.width, std::min(before.width, after.width)); ++x) {
            // Small differences in colour, within the tolerance of 8, do not count as a change.
            if (near(before.pixel(x, y), after.pixel(x, y), 8)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return std::nullopt;
    // Both edges belong to the area, hence the added one: columns 10 to 14 are 5 wide.
    return Geometry {left, top, right - left + 1, bottom - top + 1};
}

int darkPixels(const Image& image, const Geometry& area)
{
    int dark = 0;
    for (int y = std::max(area.y, 0); y < std::min(area.y + area.height, image.height); ++y) {
        for (int x = std::max(area.x, 0); x < std::min(area.x + area.width, image.width); ++x) {
            const Rgb c = image.pixel(x, y);
            // The three channels are summed, so the limit is 384: a sum of 383 is dark and 384 is
            // light. lightPixels uses the opposite test, so the two counts add up to the part of
            // the area inside the image.
            if (c.red + c.green + c.blue < 3 * 128) ++dark;
        }
    }
    return dark;
}

int lightPixels(const Image& image, const Geometry& area)
{
    int light = 0;
    for (int y = std::max(area.y, 0); y < std::min(area.y + area.height, image.height); ++y) {
        for (int x = std::max(area.x, 0); x < std::min(area.x + area.width, image.width); ++x) {
            const Rgb c = image.pixel(x, y);
            if (c.red + c.green + c.blue >= 3 * 128) ++light;
        }
    }
    return light;
}

std::vector<WordSeen> readWords(const fs::path& screenshot, const Geometry& area)
{
    // Screen text is small for tesseract, which reads best at print sizes: the part is enlarged
    // three times first, and the places it reports are scaled back.
    constexpr int scale = 3;
    // The enlarged part is written next to the screenshot, so 01-a.png gets 01-a.ocr.png. Reading
    // another area of the same screenshot overwrites it.
    const fs::path part = fs::path(screenshot).replace_extension(".ocr.png");
    std::ostringstream crop;
    // The form is width x height + left + top: 200 by 40 at 10, 20 becomes 200x40+10+20. The
    // repage option then drops that offset, so places are counted from the part's own corner.
    crop << area.width << "x" << area.height << "+" << area.x << "+" << area.y;
    outputOf({"/usr/bin/convert", screenshot.string(), "-crop", crop.str(), "+repage", "-resize",
              std::to_string(scale * 100) + "%", part.string()},
             {}, 30s);
    std::istringstream table(outputOf({"/usr/bin/tesseract", part.string(), "stdout", "tsv"}, {}, 60s));
    std::vector<WordSeen> words;
    std::string line;
    // The first line holds the column names and is skipped.
    std::getline(table, line);
    // level page block paragraph line word left top width height confidence text
    while (std::getline(table, line)) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, '\t');) fields.push_back(field);
        // Only rows of level 5 are words; the others describe pages, blocks and lines. Short rows
        // and blank texts are skipped too, so the fields read below exist.
        if (fields.size() < 12 || fields[0] != "5" || fields[11].find_first_not_of(' ') == std::string::npos) continue;
        // A word found at 90 in the enlarged part of an area starting at 10 lies at 10 + 90 / 3 =
        // 40 on the screen. The division rounds down, so places can be off by a pixel.
        words.push_back({fields[11],
                         {area.x + std::stoi(fields[6]) / scale, area.y + std::stoi(fields[7]) / scale,
                          std::stoi(fields[8]) / scale, std::stoi(fields[9]) / scale}});
    }
    return words;
}

std::string readText(const fs::path& screenshot, const Geometry& area)
{
    std::string text;
    for (const auto& word : readWords(screenshot, area)) text += (text.empty() ? "" : " ") + word.text;
    return text;
}

// Compares the whole word exactly, including case and punctuation, and returns the first match.
std::optional<WordSeen> findWord(const std::vector<WordSeen>& words, const std::string& text)
{
    const auto found =
        std::find_if(words.begin(), words.end(), [&](const WordSeen& word) { return word.text == text; });
    if (found == words.end()) return std::nullopt;
    return *found;
}

void activate(unsigned long window)
{
    // With --sync, xdotool returns only once the window is active, so input sent afterwards goes
    // to it.
    outputOf({"/usr/bin/xdotool", "windowactivate", "--sync", std::to_string(window)}, {}, 10s);
}

std::optional<unsigned long> activeWindow()
{
    const std::string id = outputOf({"/usr/bin/xdotool", "getactivewindow"}, {}, 10s);
    // Output with anything but digits and line ends is treated as no active window, which keeps
    // such text away from the number conversion.
    if (id.empty() || id.find_first_not_of("0123456789\n") != std::string::npos) return std::nullopt;
    return std::stoul(id);
}

void DesktopSuiteTest::startSignedIn()
{
    // The shorter interval between badge polls lets the wait at the end finish quickly.
    const StartOptions options {.environment = {{"ORVANTA_BADGE_INTERVAL_MS", "500"}}};
    ASSERT_TRUE(app.start(options)) << "no window or no first page";
    ASSERT_TRUE(app.signIn()) << "not signed in";
    // The application is ended and started again after signing in, so the test begins with a fresh
    // process that has to find the sign-in from before.
    app.terminate();
    ASSERT_TRUE(app.start(options)) << "no window or no first page";
    ASSERT_TRUE(waitForPolls(2)) << "no poll";
}

bool DesktopSuiteTest::waitForPolls(size_t more)
{
    // Counts from the requests already received, so polls made before the call do not satisfy the
    // wait.
    const size_t before = standIn.requestsFor("/api/app/badge").size();
    return waitUntil([&] { return standIn.requestsFor("/api/app/badge").size() >= before + more; });
}

bool DesktopSuiteTest::addCase(int id, const std::string& subject)
{
    return standIn.addCase(
        {{"id", id}, {"lane", "decide"}, {"from", "Neu GmbH"}, {"subject", subject}, {"summary", ""}});
}

} // namespace e2e
