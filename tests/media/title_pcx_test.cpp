// Checks the title picture the build draws, read back the way the game reads it.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <set>

namespace {

// Loads the picture once for the whole suite. The tests only read the shared picture and palette,
// so their order does not matter.
class TitlePicture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // SYSTEM_NONE starts the library without a window, so no display is needed. The result is
        // kept because SetUpTestSuite runs before any test that could report it.
        started = install_allegro(SYSTEM_NONE, &errno, atexit) == 0;
        if (started)
            picture = load_pcx("title.pcx", palette);
    }

    static void TearDownTestSuite()
    {
        // The pointer is null when the start or the load failed.
        if (picture)
            destroy_bitmap(picture);
        picture = nullptr;
    }

    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so the bodies use picture without
        // a null check.
        ASSERT_TRUE(started) << "the Allegro library did not start";
        ASSERT_NE(picture, nullptr) << "title.pcx is missing or unreadable";
    }

    // In an 8-bit bitmap getpixel gives palette indices, so two entries with the same colour count
    // as two.
    static std::set<int> colours_used()
    {
        std::set<int> used;
        for (int y = 0; y < picture->h; y++)
            for (int x = 0; x < picture->w; x++)
                used.insert(getpixel(picture, x, y));
        return used;
    }

    static bool started;
    static BITMAP *picture;
    static PALETTE palette;
};

bool TitlePicture::started = false;
BITMAP *TitlePicture::picture = nullptr;
PALETTE TitlePicture::palette;

TEST_F(TitlePicture, FillsTheGameScreenIn256Colours)
{
    EXPECT_EQ(picture->w, 800);
    EXPECT_EQ(picture->h, 600);
    EXPECT_EQ(bitmap_color_depth(picture), 8);
}

// The game clears the screen with the entry nearest to black from index 1 upward.
TEST_F(TitlePicture, PaletteHasColoursAndATrueBlackAboveIndexZero)
{
    bool any_colour = false;
    bool black_above_zero = false;
    for (int i = 0; i < PAL_SIZE; i++) {
        const RGB &entry = palette[i];
        bool black = entry.r == 0 && entry.g == 0 && entry.b == 0;
        any_colour = any_colour || !black;
        // A black at index 0 alone does not count.
        black_above_zero = black_above_zero || (black && i >= 1);
    }
    EXPECT_TRUE(any_colour);
    EXPECT_TRUE(black_above_zero);
}

TEST_F(TitlePicture, IsAPictureNotABlankScreen)
{
    EXPECT_GE(colours_used().size(), 64u);
}

struct Hue {
    const char *name;
    bool (*matches)(const RGB &);
};

// Each player's trail and key line are in that player's colour: both must show.
TEST_F(TitlePicture, ShowsBothPlayersColours)
{
    // Allegro's palette levels run from 0 to 63. For blue, red 20, green 20, blue 40 matches, as
    // 40 > 35; with red and green at 30 it does not, as 40 is below 45.
    const Hue hues[] = {
        {"blue", [](const RGB &c) { return c.b >= 40 && c.b > c.g + 15 && c.b > c.r + 15; }},
        {"green", [](const RGB &c) { return c.g >= 40 && c.g > c.b + 15 && c.g > c.r + 15; }},
    };
    for (const Hue &hue : hues) {
        int pixels_of_hue = 0;
        for (int y = 0; y < picture->h; y++)
            for (int x = 0; x < picture->w; x++)
                pixels_of_hue += hue.matches(palette[getpixel(picture, x, y)]);
        EXPECT_GE(pixels_of_hue, 500) << hue.name;
    }
}

} // namespace
