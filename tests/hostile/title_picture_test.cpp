#include "fake_allegro.h"
#include "hostile_media.h"
#include "sound_fixture.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace hostile_test {
namespace {

using sound_test::SoundTest;

// The fixture's title picture is 800 x 600 pixels of colour 4, written by save_pcx:
// a 128-byte header, 600 rows of 26 bytes, then the 769-byte palette.
const size_t title_header = 128;
const size_t title_size = title_header + 600 * 26 + 769;

// The report names the line of the call in src/title.cpp, which the test reads there.
std::string title_report()
{
    std::ifstream source(TRAILS_SOURCE_DIR "/src/title.cpp");
    std::string line;
    for (int number = 1; std::getline(source, line); number++)
        if (line.find("\"Unable to load title graphic\"") != std::string::npos)
            return "Critical error:\nsrc/title.cpp:" + std::to_string(number) + ": Unable to load title graphic\n";
    return "no such report in src/title.cpp";
}

class BadTitlePicture : public SoundTest, public testing::WithParamInterface<Damage> {};

TEST_P(BadTitlePicture, EndsTheGameWithTheFatalReport)
{
    if (!apply(GetParam(), "title.pcx"))
        GTEST_SKIP() << "root reads a file of mode 000; the link to itself stands for a path that cannot be opened";
    EXPECT_EXIT(run_game(), testing::ExitedWithCode(1), testing::Eq(title_report()));
}

// Header fields at offsets 3 (bits per plane), 4-11 (xmin, ymin, xmax, ymax), 65
// (planes) and 66 (bytes per line).
const std::vector<Damage> bad_headers = {
    patched("FourBitsPerPlane", 3, "\x04"),
    patched("WidestPicture", 8, u16_le(0xffff)),    // xmin 0, xmax 65535: 65536 wide
    patched("XminPastXmax", 4, u16_le(900)),        // a width below zero
    patched("YminPastYmax", 6, u16_le(700)),
    patched("BothSizesBelowZero", 4, u16_le(900) + u16_le(700)),
    patched("TallestPicture", 10, u16_le(0xffff)),  // 65536 rows from 16 KB
    patched("NoPlanes", 65, std::string(1, '\0')),
    patched("TwoPlanes", 65, "\x02"),
    patched("ManyPlanes", 65, "\xff"),
    patched("NoBytesPerLine", 66, u16_le(0)),
    patched("FewerBytesPerLineThanPixels", 66, u16_le(400)),
    patched("MostBytesPerLine", 66, u16_le(0xffff)),
};

INSTANTIATE_TEST_SUITE_P(
    Damage, BadTitlePicture,
    testing::ValuesIn(std::vector<Damage>{missing(), cut_to(1), cut_to(64), cut_to(title_header - 1),
                                          cut_to(title_header), cut_to(1000), cut_to(8000),
                                          fixture_file("pcx_size_overflow.pcx"),
                                          fixture_file("pcx_huge_24bit.pcx"),
                                          fixture_file("pcx_rows_hang.pcx")} +
                      file_system_damage() + bad_headers),
    [](const testing::TestParamInfo<Damage> &info) { return test_name(info.param.name); });

// Whatever else is missing, the title picture is the first thing the game cannot do
// without.
TEST_F(SoundTest, WithEveryMediumGoneTheTitlePictureIsReported)
{
    for (const char *file : {"title.pcx", "title.mid", "1.mid", "2.mid", "3.mid", "4.mid", "5.mid", "6.mid", "7.mid",
                             "8.mid", "scream.wav"})
        remove_media(file);
    EXPECT_EXIT(run_game(), testing::ExitedWithCode(1), testing::Eq(title_report()));
}

struct GoodPicture {
    const char *name;
    int depth;
    int width;
    int height;
};

class GoodTitlePicture : public SoundTest, public testing::WithParamInterface<GoodPicture> {};

int pattern(int x, int y)
{
    return (x * 7 + y * 3) % 256;
}

// The check must let every picture through that the library reads well: each of these
// is on the screen while the title waits for its key, and the game goes on.
TEST_P(GoodTitlePicture, IsShownAndTheGameGoesOn)
{
    const GoodPicture &picture = GetParam();
    BITMAP *bitmap = create_bitmap_ex(picture.depth, picture.width, picture.height);
    for (int y = 0; y < picture.height; y++)
        for (int x = 0; x < picture.width; x++)
            putpixel(bitmap, x, y, picture.depth == 8 ? pattern(x, y) : makecol24(x & 0xff, y & 0xff, 128));
    ASSERT_EQ(save_pcx("title.pcx", bitmap, default_palette), 0);
    destroy_bitmap(bitmap);
    const int corner_x = std::min(picture.width, 800) - 1;
    const int corner_y = std::min(picture.height, 600) - 1;
    int corner = -1;
    script.on("readkey", [&](const fake::Call &) {
        if (corner < 0)
            corner = getpixel(screen, corner_x, corner_y);
    });
    script.end_after_tick(1);

    EXPECT_EQ(run_game(), -1);  // ended by the script, not by a report
    EXPECT_EQ(fake::calls_named("vsync").size(), 1u);
    if (picture.depth == 8)
        EXPECT_EQ(corner, pattern(corner_x, corner_y));
    else
        EXPECT_GE(corner, 0);
}

INSTANTIATE_TEST_SUITE_P(Pictures, GoodTitlePicture,
                         testing::Values(GoodPicture{"ScreenSized", 8, 800, 600},
                                         GoodPicture{"TwentyFourBit", 24, 800, 600},
                                         GoodPicture{"LargerThanTheScreen", 8, 1024, 768},
                                         GoodPicture{"OddWidthAndSmall", 8, 17, 5},
                                         GoodPicture{"OnePixel", 8, 1, 1},
                                         GoodPicture{"TwentyFourBitOnePixel", 24, 1, 1}),
                         [](const testing::TestParamInfo<GoodPicture> &info) { return std::string(info.param.name); });

// A file cut in its palette still holds every row: the library reads it and the game
// shows what it read, as it always has.
TEST_F(SoundTest, ATitlePictureCutInItsPaletteIsStillShown)
{
    ASSERT_EQ(read_file("title.pcx").size(), title_size);
    ASSERT_TRUE(apply(cut_to(title_size - 100), "title.pcx"));
    int colour_at_title = -1;
    script.on("readkey", [&](const fake::Call &) {
        if (colour_at_title < 0)
            colour_at_title = getpixel(screen, 400, 300);
    });
    script.end_after_tick(1);

    EXPECT_EQ(run_game(), -1);
    EXPECT_EQ(colour_at_title, 4);
}

TEST_F(SoundTest, TheBuildsOwnTitlePictureIsShown)
{
    const std::string built = std::string(TRAILS_MEDIA_DIR_FOR_TESTS) + "/title.pcx";
    if (!std::filesystem::exists(built))
        GTEST_SKIP() << "no title picture built in " << TRAILS_MEDIA_DIR_FOR_TESTS;
    write_media("title.pcx", read_file(built));
    script.end_after_tick(1);

    EXPECT_EQ(run_game(), -1);
    EXPECT_EQ(fake::calls_named("vsync").size(), 1u);
}

}  // namespace
}  // namespace hostile_test
