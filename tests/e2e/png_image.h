#pragma once

#include "x11_window.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace e2e {

// A PNG file's pixels, as the application wrote them.
struct Image {
    int width = 0;
    int height = 0;
    // Red, green and blue of each pixel, row by row; transparency is left out.
    std::vector<std::uint8_t> rgb;

    Rgb pixel(int x, int y) const
    {
        const size_t at = (static_cast<size_t>(y) * width + x) * 3;
        return {rgb[at], rgb[at + 1], rgb[at + 2]};
    }
};

// Nothing when the file is not a PNG that can be read.
std::optional<Image> readPng(const std::filesystem::path& file);

} // namespace e2e
