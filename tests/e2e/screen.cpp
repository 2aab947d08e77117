/*
 * Unpacks captured pixels into channels and decides whether two colours count as the same. The
 * expected colours are stretched from 6 to 8 bits, and non_black_box uses the same stretch and
 * tolerance, so a pixel within 3 of black on each channel counts as black.
 */
#include "screen.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace e2e {

std::ostream &operator<<(std::ostream &out, const Rgb &c)
{
    return out << "(" << c.r << "," << c.g << "," << c.b << ")";
}

std::ostream &operator<<(std::ostream &out, const Point &p)
{
    return out << "(" << p.x << "," << p.y << ")";
}

Image::Image(int width, int height, std::vector<std::uint32_t> rgb)
    : width_(width), height_(height), rgb_(std::move(rgb))
{
}

Rgb Image::at(int x, int y) const
{
    // Nothing is checked here: x and y must satisfy contains().
    std::uint32_t v = rgb_[static_cast<size_t>(y) * width_ + x];
    return {static_cast<int>(v >> 16 & 0xff), static_cast<int>(v >> 8 & 0xff),
            static_cast<int>(v & 0xff)};
}

std::optional<Box> non_black_box(const Image &image)
{
    const Rgb black = shown(0, 0, 0);
    // The box starts inside out, so the first pixel found sets all four sides. If `right` is still
    // -1 at the end, no pixel was found.
    Box box{image.width(), image.height(), -1, -1};
    for (int y = 0; y < image.height(); y++) {
        for (int x = 0; x < image.width(); x++) {
            if (looks_like(image.at(x, y), black))
                continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    }
    if (box.right < 0)
        return std::nullopt;
    return box;
}

// The top bits repeated below: 0 -> 0, 16 -> 65, 31 -> 125, 63 -> 255, as measured.
static int stretch(int v63)
{
    // For values 0..63 only; 32 gives 128 | 2 = 130.
    return v63 << 2 | v63 >> 4;
}

Rgb shown(int r63, int g63, int b63)
{
    return {stretch(r63), stretch(g63), stretch(b63)};
}

bool looks_like(Rgb seen, Rgb expected)
{
    const int tolerance = 3;
    return std::abs(seen.r - expected.r) <= tolerance && std::abs(seen.g - expected.g) <= tolerance &&
           std::abs(seen.b - expected.b) <= tolerance;
}

}  // namespace e2e
