/*
 * Decodes a PNG into packed 8-bit RGB rows through libpng's simplified API, giving nothing when
 * the header or the pixels fail to read.
 */
#include "png_image.h"

#include <png.h>

namespace e2e {

std::optional<Image> readPng(const std::filesystem::path& file)
{
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, file.c_str()) == 0) return std::nullopt;
    // Must precede PNG_IMAGE_SIZE, which works out the buffer's size from it.
    png.format = PNG_FORMAT_RGB;
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) == 0) {
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

} // namespace e2e
