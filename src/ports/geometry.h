#pragma once

namespace orvanta {

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

// A window frame: the position of its top-left corner on the screen and the size of its content.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

// An sRGB colour with components from 0 to 255 and an opacity from 0 to 1.
struct Colour {
    int red = 0;
    int green = 0;
    int blue = 0;
    double alpha = 1.0;
    bool operator==(const Colour&) const = default;
};

} // namespace orvanta
