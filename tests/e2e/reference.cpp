/*
 * Makes the pictures the screen is compared with, by loading or drawing them in memory with
 * Allegro, without a display. Both public functions first go through library_started(), then turn
 * palette indices into packed colours as seen on the screen and free the bitmap. If the library
 * does not start, they return nothing or an empty Image.
 */
#include "reference.h"

#include "playfield.h"

#include <allegro.h>
#include <cerrno>
#include <cstdlib>

namespace e2e {

namespace {

bool library_started()
{
    // A local static is initialised once, so the library is installed on first use and a failure
    // is remembered, not retried.
    static const bool started = install_allegro(SYSTEM_NONE, &errno, atexit) == 0;
    return started;
}

std::uint32_t packed(Rgb c)
{
    // Red is the highest of the three bytes: 255, 128, 0 packs to 0xFF8000.
    return static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 |
           static_cast<std::uint32_t>(c.b);
}

}  // namespace

std::optional<Image> picture_as_shown(const std::string &pcx_file)
{
    if (!library_started())
        return std::nullopt;
    PALETTE palette;
    BITMAP *picture = load_pcx(pcx_file.c_str(), palette);
    if (!picture)
        return std::nullopt;
    std::vector<std::uint32_t> rgb;
    rgb.reserve(static_cast<size_t>(picture->w) * picture->h);
    for (int y = 0; y < picture->h; y++) {
        for (int x = 0; x < picture->w; x++) {
            const RGB &entry = palette[getpixel(picture, x, y)];
            rgb.push_back(packed(shown(entry.r, entry.g, entry.b)));
        }
    }
    Image result(picture->w, picture->h, std::move(rgb));
    destroy_bitmap(picture);
    return result;
}

Image score_bar(const std::string &player1_label, const std::string &player2_label)
{
    if (!library_started())
        return Image();
    BITMAP *bar = create_bitmap_ex(8, kGameWidth, kBarHeight);
    clear_to_color(bar, 0);
    // Index 1 only marks text pixels, to tell them from the 0 background when they are copied out;
    // the -1 below leaves the background behind the letters undrawn.
    const int ink = 1;
    textout_ex(bar, font, "Player1", 5, 5, ink, -1);
    textout_ex(bar, font, player1_label.c_str(), 85, 5, ink, -1);
    textout_ex(bar, font, "Player2", 305, 5, ink, -1);
    textout_ex(bar, font, player2_label.c_str(), 385, 5, ink, -1);
    std::vector<std::uint32_t> rgb;
    for (int y = 0; y < kBarHeight; y++)
        for (int x = 0; x < kGameWidth; x++)
            rgb.push_back(packed(getpixel(bar, x, y) == ink ? kWhite : kBlack));
    destroy_bitmap(bar);
    return Image(kGameWidth, kBarHeight, std::move(rgb));
}

}  // namespace e2e
