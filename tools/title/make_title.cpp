// Draws the picture the game shows before the first round and writes it as an
// 800x600 256-colour PCX file. Usage: make_title OUTPUT.pcx
//
// The picture is composed in floating-point RGB so that glows can simply add up,
// then every pixel is mapped to the nearest entry of a palette made of smooth ramps.
#include <allegro.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

struct Colour {
    float r, g, b;
};

Colour operator+(Colour a, Colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Colour operator*(Colour c, float k) { return {c.r * k, c.g * k, c.b * k}; }
Colour mix(Colour a, Colour b, float t) { return a * (1 - t) + b * t; }

const Colour kBlack{0, 0, 0};
const Colour kWhite{1, 1, 1};
const Colour kFloor{0.018f, 0.026f, 0.070f};
const Colour kGridLine{0.045f, 0.070f, 0.160f};
const Colour kBlue{0.08f, 0.32f, 1.00f};
const Colour kGreen{0.10f, 1.00f, 0.30f};
const Colour kCyan{0.10f, 0.80f, 0.90f};
const Colour kAmber{1.00f, 0.62f, 0.12f};

[[noreturn]] void fail(const std::string &message)
{
    std::fprintf(stderr, "make_title: %s\n", message.c_str());
    std::exit(1);
}

float smoothstep(float edge0, float edge1, float x)
{
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

struct Image {
    std::vector<Colour> pixels = std::vector<Colour>(kWidth * kHeight, kBlack);
    Colour &at(int x, int y) { return pixels[y * kWidth + x]; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < kWidth && y < kHeight; }
};

// Coverage from 0 to 1: a mask of text, or the soft glow around it.
struct Plane {
    int width;
    int height;
    std::vector<float> values;

    Plane(int w, int h) : width(w), height(h), values(w * h, 0.0f) {}
    float sample(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0.0f;
        return values[y * width + x];
    }
    float &at(int x, int y) { return values[y * width + x]; }
};

// ---------------------------------------------------------------- palette

struct Ramp {
    std::vector<Colour> stops;
    int entries;
};

Colour sample_ramp(const Ramp &ramp, float t)
{
    float position = t * (ramp.stops.size() - 1);
    int low = std::min(static_cast<int>(position), static_cast<int>(ramp.stops.size()) - 2);
    return mix(ramp.stops[low], ramp.stops[low + 1], position - low);
}

// One ramp for each kind of light in the picture: the floor, the steel frame and
// plain text, each player's trail, blue meeting green in the title's glow, and the
// prompt. Together they fill the 255 entries after entry 0.
std::vector<Ramp> palette_ramps()
{
    return {
        {{kBlack, kFloor, kGridLine * 1.6f}, 40},
        {{kBlack, {0.45f, 0.47f, 0.52f}, kWhite}, 48},
        {{kFloor, kBlue * 0.55f, kBlue, mix(kBlue, kWhite, 0.55f), kWhite}, 52},
        {{kFloor, kGreen * 0.55f, kGreen, mix(kGreen, kWhite, 0.55f), kWhite}, 52},
        {{kFloor, kCyan * 0.5f, kCyan, kWhite}, 32},
        {{kFloor, kAmber * 0.5f, kAmber, mix(kAmber, kWhite, 0.6f)}, 31},
    };
}

int to_palette_level(float channel)
{
    return std::clamp(static_cast<int>(std::lround(channel * 63)), 0, 63);
}

RGB to_palette_entry(Colour c)
{
    return {static_cast<unsigned char>(to_palette_level(c.r)),
            static_cast<unsigned char>(to_palette_level(c.g)),
            static_cast<unsigned char>(to_palette_level(c.b)), 0};
}

// Entry 0 stays black; the first ramp starts with black at entry 1, where the game
// looks for the colour it clears the screen with.
void build_palette(PALETTE palette)
{
    int index = 0;
    palette[index++] = to_palette_entry(kBlack);
    for (const Ramp &ramp : palette_ramps())
        for (int i = 0; i < ramp.entries && index < PAL_SIZE; i++)
            palette[index++] = to_palette_entry(sample_ramp(ramp, i / float(ramp.entries - 1)));
    while (index < PAL_SIZE)
        palette[index++] = to_palette_entry(kWhite);
}

// ---------------------------------------------------------------- text

BITMAP *create_8bit_bitmap(int width, int height)
{
    BITMAP *bitmap = create_bitmap_ex(8, width, height);
    if (!bitmap)
        fail("out of memory for a bitmap");
    clear_to_color(bitmap, 0);
    return bitmap;
}

Plane plane_from_bitmap(BITMAP *bitmap)
{
    Plane plane(bitmap->w, bitmap->h);
    for (int y = 0; y < bitmap->h; y++)
        for (int x = 0; x < bitmap->w; x++)
            plane.at(x, y) = getpixel(bitmap, x, y) ? 1.0f : 0.0f;
    return plane;
}

// The built-in font leaves an empty column and row around its glyphs; cropping
// them keeps scaled-up text truly centred.
Plane cropped(const Plane &plane)
{
    int left = plane.width, right = -1, top = plane.height, bottom = -1;
    for (int y = 0; y < plane.height; y++)
        for (int x = 0; x < plane.width; x++)
            if (plane.sample(x, y) > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return plane;
    Plane result(right - left + 1, bottom - top + 1);
    for (int y = 0; y < result.height; y++)
        for (int x = 0; x < result.width; x++)
            result.at(x, y) = plane.sample(x + left, y + top);
    return result;
}

Plane text_plane(const std::string &text, int scale)
{
    int width = text_length(font, text.c_str());
    int height = text_height(font);
    BITMAP *small = create_8bit_bitmap(width, height);
    BITMAP *large = create_8bit_bitmap(width * scale, height * scale);
    textout_ex(small, font, text.c_str(), 0, 0, 1, 0);
    stretch_blit(small, large, 0, 0, width, height, 0, 0, width * scale, height * scale);
    Plane plane = plane_from_bitmap(large);
    destroy_bitmap(large);
    destroy_bitmap(small);
    return cropped(plane);
}

Plane padded(const Plane &plane, int margin)
{
    Plane result(plane.width + 2 * margin, plane.height + 2 * margin);
    for (int y = 0; y < plane.height; y++)
        for (int x = 0; x < plane.width; x++)
            result.at(x + margin, y + margin) = plane.sample(x, y);
    return result;
}

Plane transposed(const Plane &plane)
{
    Plane result(plane.height, plane.width);
    for (int y = 0; y < plane.height; y++)
        for (int x = 0; x < plane.width; x++)
            result.at(y, x) = plane.sample(x, y);
    return result;
}

void box_blur_rows(Plane &plane, int radius)
{
    std::vector<float> row(plane.width);
    for (int y = 0; y < plane.height; y++) {
        float sum = 0;
        for (int x = -radius; x <= radius; x++)
            sum += plane.sample(x, y);
        for (int x = 0; x < plane.width; x++) {
            row[x] = sum / (2 * radius + 1);
            sum += plane.sample(x + radius + 1, y) - plane.sample(x - radius, y);
        }
        std::copy(row.begin(), row.end(), plane.values.begin() + y * plane.width);
    }
}

// Three box blurs come close enough to a Gaussian for a glow.
Plane blurred(Plane plane, int radius)
{
    for (int pass = 0; pass < 3; pass++)
        box_blur_rows(plane, radius);
    plane = transposed(plane);
    for (int pass = 0; pass < 3; pass++)
        box_blur_rows(plane, radius);
    return transposed(plane);
}

// Like a layer of paint: covers what is below, in a colour that may vary down the plane.
template <typename Shade>
void paint(Image &image, const Plane &plane, int left, int top, Shade shade)
{
    for (int y = 0; y < plane.height; y++)
        for (int x = 0; x < plane.width; x++) {
            float coverage = plane.sample(x, y);
            if (coverage > 0 && image.contains(left + x, top + y)) {
                Colour &pixel = image.at(left + x, top + y);
                pixel = mix(pixel, shade(x, y), coverage);
            }
        }
}

// Like light shone on what is below: it adds up, in a colour that may vary across the plane.
template <typename Shade>
void add_light(Image &image, const Plane &plane, int left, int top, Shade shade)
{
    for (int y = 0; y < plane.height; y++)
        for (int x = 0; x < plane.width; x++)
            if (image.contains(left + x, top + y)) {
                Colour &pixel = image.at(left + x, top + y);
                pixel = pixel + shade(x, y) * plane.sample(x, y);
            }
}

void draw_plain_text(Image &image, const std::string &text, int scale, int centre_x, int top,
                     Colour colour)
{
    Plane plane = text_plane(text, scale);
    int left = centre_x - plane.width / 2;
    paint(image, plane, left + 1, top + 2, [](int, int) { return kBlack; });
    paint(image, plane, left, top, [colour](int, int) { return colour; });
}

void draw_glowing_text(Image &image, const std::string &text, int scale, int centre_x, int top,
                       Colour colour, Colour glow)
{
    constexpr int kMargin = 24;
    Plane plane = text_plane(text, scale);
    int left = centre_x - plane.width / 2;
    add_light(image, blurred(padded(plane, kMargin), 6), left - kMargin, top - kMargin,
              [glow](int, int) { return glow; });
    paint(image, plane, left, top, [colour](int, int) { return colour; });
}

// ---------------------------------------------------------------- scene

struct Point {
    int x, y;
};

// Corners of a trail, from where its player started to where its head is now; each
// leg between two corners is horizontal or vertical.
using Path = std::vector<Point>;

float distance_to_leg(Point a, Point b, float x, float y)
{
    float dx = std::max({std::min(a.x, b.x) - x, 0.0f, x - std::max(a.x, b.x)});
    float dy = std::max({std::min(a.y, b.y) - y, 0.0f, y - std::max(a.y, b.y)});
    return std::hypot(dx, dy);
}

float distance_to_path(const Path &path, float x, float y)
{
    float nearest = 1e9f;
    for (size_t i = 1; i < path.size(); i++)
        nearest = std::min(nearest, distance_to_leg(path[i - 1], path[i], x, y));
    return nearest;
}

constexpr int kFrameOuter = 8;
constexpr int kFrameWidth = 14;
constexpr int kArenaLeft = kFrameOuter + kFrameWidth;
constexpr int kArenaTop = kFrameOuter + kFrameWidth;
constexpr int kArenaRight = kWidth - 1 - kArenaLeft;
constexpr int kArenaBottom = kHeight - 1 - kArenaTop;
constexpr int kGridSpacing = 20;

bool on_grid_line(int x, int y)
{
    return (x - kArenaLeft) % kGridSpacing == 0 || (y - kArenaTop) % kGridSpacing == 0;
}

float vignette(int x, int y)
{
    float dx = (x - kWidth / 2.0f) / (kWidth / 2.0f);
    float dy = (y - kHeight / 2.0f) / (kHeight / 2.0f);
    return 1.0f - 0.55f * std::min(1.0f, (dx * dx + dy * dy) / 2);
}

Colour trail_light(const Path &path, Colour colour, float x, float y)
{
    float d = distance_to_path(path, x, y);
    float core = 1.0f - smoothstep(1.0f, 2.6f, d);
    float halo = 0.85f * std::exp(-d * d / 18.0f) + 0.30f * std::exp(-d / 16.0f);
    return mix(colour, kWhite, 0.75f) * (1.6f * core) + colour * halo;
}

Colour head_light(Point head, Colour colour, float x, float y)
{
    float d = std::hypot(x - head.x, y - head.y);
    float spark = 2.0f * std::exp(-d * d / 8.0f);
    float flare = 0.9f * std::exp(-d / 14.0f);
    return kWhite * spark + colour * flare;
}

struct PlayerTrail {
    Path path;
    Colour colour;
};

Colour player_trail_light(const PlayerTrail &trail, float x, float y)
{
    return trail_light(trail.path, trail.colour, x, y) +
           head_light(trail.path.back(), trail.colour, x, y);
}

std::vector<PlayerTrail> player_trails()
{
    Path blue{{60, 540}, {60, 250}, {190, 250}, {190, 330}, {310, 330}, {310, 280}, {372, 280}};
    Path green{{740, 540}, {740, 220}, {630, 220}, {630, 370}, {520, 370}, {520, 322}, {428, 322}};
    return {{blue, kBlue}, {green, kGreen}};
}

void draw_arena_floor(Image &image, const std::vector<PlayerTrail> &player_trails)
{
    for (int y = kArenaTop; y <= kArenaBottom; y++)
        for (int x = kArenaLeft; x <= kArenaRight; x++) {
            bool line = on_grid_line(x, y);
            Colour floor = (line ? kGridLine : kFloor) * vignette(x, y);
            Colour light = kBlack;
            for (const PlayerTrail &trail : player_trails)
                light = light + player_trail_light(trail, x, y);
            // The grid lines are polished: they catch more of the trails' glow.
            image.at(x, y) = floor + light * (line ? 1.35f : 1.0f);
        }
}

// The frame is a rounded steel bar with a glint along it, lit from the top left:
// brightness depends on how far across the bar a pixel lies and on the bar's side.
float frame_brightness(int x, int y)
{
    int from_left = x - kFrameOuter, from_top = y - kFrameOuter;
    int from_right = kWidth - 1 - kFrameOuter - x, from_bottom = kHeight - 1 - kFrameOuter - y;
    int nearest = std::min({from_left, from_top, from_right, from_bottom});
    float across = (nearest + 0.5f) / kFrameWidth;
    float tube = 0.18f + 0.62f * std::pow(std::sin(3.14159f * across), 0.7f);
    float highlight = 0.35f * std::exp(-std::pow((across - 0.32f) / 0.09f, 2.0f));
    float side = nearest == from_top ? 1.0f : nearest == from_left ? 0.85f
               : nearest == from_right ? 0.62f : 0.5f;
    return std::min(1.0f, (tube + highlight) * side);
}

bool in_frame(int x, int y)
{
    bool outside_arena = x < kArenaLeft || x > kArenaRight || y < kArenaTop || y > kArenaBottom;
    bool inside_outer = x >= kFrameOuter && x < kWidth - kFrameOuter && y >= kFrameOuter &&
                        y < kHeight - kFrameOuter;
    return outside_arena && inside_outer;
}

void draw_frame(Image &image)
{
    const Colour steel{0.80f, 0.82f, 0.88f};
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++)
            if (in_frame(x, y))
                image.at(x, y) = steel * frame_brightness(x, y);
}

// The glow under the name runs from player 1's blue to player 2's green.
void add_two_player_glow(Image &image, const Plane &letters, int left, int top)
{
    constexpr int kMargin = 48;
    Plane glow = blurred(padded(letters, kMargin), 10);
    float width = glow.width;
    add_light(image, glow, left - kMargin, top - kMargin, [width](int x, int) {
        return mix(kBlue, kGreen, smoothstep(0.2f, 0.8f, x / width)) * 1.1f;
    });
}

void add_drop_shadow(Image &image, const Plane &letters, int left, int top)
{
    constexpr int kSoftness = 4;
    constexpr int kOffsetX = 6;
    constexpr int kOffsetY = 8;
    paint(image, blurred(padded(letters, kSoftness), 2), left - kSoftness + kOffsetX,
          top - kSoftness + kOffsetY, [](int, int) { return kBlack; });
}

// Polished metal mirroring a horizon: bright sky above, a dark ground line below
// that lightens again towards the foot of the letters.
Colour chrome(float t)
{
    const Colour sky_top = kWhite, sky_bottom{0.55f, 0.85f, 1.0f};
    const Colour ground_top{0.16f, 0.36f, 0.70f}, ground_bottom{0.78f, 1.0f, 0.94f};
    return t < 0.5f ? mix(sky_top, sky_bottom, t * 2) : mix(ground_top, ground_bottom, (t - 0.5f) * 2);
}

void draw_title(Image &image)
{
    constexpr int kScale = 11;
    constexpr int kTop = 56;
    Plane letters = text_plane("TRAILS", kScale);
    int left = (kWidth - letters.width) / 2;
    add_two_player_glow(image, letters, left, kTop);
    add_drop_shadow(image, letters, left, kTop);
    float height = letters.height;
    paint(image, letters, left, kTop, [height](int, int y) { return chrome(y / height); });
    draw_plain_text(image, "two players, one keyboard, no way back", 2, kWidth / 2, kTop + letters.height + 26,
                    {0.62f, 0.66f, 0.76f});
}

// Darkens the floor behind the key list so that it reads clearly over the grid.
void draw_panel(Image &image, int left, int top, int right, int bottom)
{
    const Colour edge{0.30f, 0.32f, 0.38f};
    for (int y = top; y <= bottom; y++)
        for (int x = left; x <= right; x++) {
            bool border = x == left || x == right || y == top || y == bottom;
            image.at(x, y) = border ? edge : image.at(x, y) * 0.35f;
        }
}

void draw_controls(Image &image)
{
    const int centre = kWidth / 2;
    draw_panel(image, 92, 402, kWidth - 93, 516);
    draw_plain_text(image, "Player 1: A left, D right", 2, centre, 420, mix(kBlue, kWhite, 0.5f));
    draw_plain_text(image, "Player 2: cursor left, cursor right", 2, centre, 450,
                    mix(kGreen, kWhite, 0.5f));
    draw_plain_text(image, "Q quit  = faster  - slower  1-9 music", 2, centre, 490,
                    {0.70f, 0.72f, 0.78f});
    draw_glowing_text(image, "Press any key", 3, centre, 530, mix(kAmber, kWhite, 0.4f),
                      kAmber * 0.8f);
}

Image compose_title()
{
    Image image;
    draw_arena_floor(image, player_trails());
    draw_frame(image);
    draw_title(image);
    draw_controls(image);
    return image;
}

// ---------------------------------------------------------------- output

// Light that adds up beyond full brightness turns towards white instead of
// clipping each channel, which would shift the hue of the hottest parts.
Colour toned(Colour c)
{
    float brightest = std::max({c.r, c.g, c.b});
    if (brightest <= 1.0f)
        return c;
    float excess = brightest - 1.0f;
    return mix(c * (1.0f / brightest), kWhite, excess / (excess + 1.0f));
}

class NearestColour {
public:
    explicit NearestColour(const RGB *palette) : palette_(palette), cache_(64 * 64 * 64, -1) {}

    int index_of(int r, int g, int b)
    {
        int &cached = cache_[(r * 64 + g) * 64 + b];
        if (cached < 0)
            cached = search(r, g, b);
        return cached;
    }

private:
    // Index 0 is left out: it is the transparent colour of 8-bit sprites.
    int search(int r, int g, int b) const
    {
        int best = 1;
        int best_distance = 1 << 30;
        for (int i = 1; i < PAL_SIZE; i++) {
            int dr = palette_[i].r - r, dg = palette_[i].g - g, db = palette_[i].b - b;
            int distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
            if (distance < best_distance) {
                best_distance = distance;
                best = i;
            }
        }
        return best;
    }

    const RGB *palette_;
    std::vector<int> cache_;
};

// An ordered dither of less than one palette step hides the steps in dark gradients.
float dither_offset(int x, int y)
{
    static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (kBayer[y % 4][x % 4] + 0.5f) / 16.0f - 0.5f;
}

int dithered_level(float channel, int x, int y)
{
    return std::clamp(static_cast<int>(std::lround(channel * 63 + dither_offset(x, y))), 0, 63);
}

BITMAP *quantised(Image &image, const RGB *palette)
{
    BITMAP *bitmap = create_8bit_bitmap(kWidth, kHeight);
    NearestColour nearest(palette);
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++) {
            Colour c = toned(image.at(x, y));
            int index = nearest.index_of(dithered_level(c.r, x, y), dithered_level(c.g, x, y),
                                         dithered_level(c.b, x, y));
            putpixel(bitmap, x, y, index);
        }
    return bitmap;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        fail("usage: make_title OUTPUT.pcx");
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        fail("unable to start the Allegro library");
    PALETTE palette;
    build_palette(palette);
    Image image = compose_title();
    BITMAP *bitmap = quantised(image, palette);
    if (save_pcx(argv[1], bitmap, palette) != 0)
        fail(std::string("unable to write ") + argv[1]);
    destroy_bitmap(bitmap);
    return 0;
}
