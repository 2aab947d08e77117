#ifndef E2E_SCREEN_H
#define E2E_SCREEN_H

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace e2e {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb &o) const { return !(*this == o); }
};

std::ostream &operator<<(std::ostream &out, const Rgb &c);

struct Point {
    int x, y;
    bool operator==(const Point &o) const { return x == o.x && y == o.y; }
};

std::ostream &operator<<(std::ostream &out, const Point &p);

// A picture of the root window, 8 bits per channel.
class Image {
public:
    Image() = default;
    Image(int width, int height, std::vector<std::uint32_t> rgb);
    int width() const { return width_; }
    int height() const { return height_; }
    Rgb at(int x, int y) const;
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> rgb_;  // 0xRRGGBB, row after row
};

struct Box {
    int left, top, right, bottom;  // inclusive
};

// The smallest box around the picture's pixels that are not black.
std::optional<Box> non_black_box(const Image &image);

// A palette entry (0..63 per channel) as the library's X driver shows it on a 24-bit
// display: stretched to 0..255.
Rgb shown(int r63, int g63, int b63);

// Seen on the screen as `expected`. Ways of stretching 6 bits to 8 (times 4, times
// 255/63, bits repeated) differ by 3 at most: that much is allowed, no more.
bool looks_like(Rgb seen, Rgb expected);

}  // namespace e2e

#endif
