/*
 * Gives the tests their record comparisons, a filled-in sample record and the starting state of
 * the game and screen. The comparisons write each differing field into one stream, and Verdict
 * turns an empty stream into success and anything else into a failure that lists all the
 * differences at once. The screen fixture builds on the plain one, so the game state is reset
 * before the graphics mode is set.
 */
#include "test_support.h"

#include "fake_allegro.h"
#include "game.h"
#include "round_driver.h"

#include <allegro.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

// Shows the character with its code, as in 'R' (82), so that a zero or other unprintable value can
// still be read in a failure.
std::string Quoted(char c)
{
    std::ostringstream out;
    out << "'" << c << "' (" << static_cast<int>(c) << ")";
    return out.str();
}

std::string Bytes(const char *bytes, size_t size)
{
    std::ostringstream out;
    for (size_t i = 0; i < size; i++) {
        // Where char is signed, a byte of 200 would otherwise print as a negative number; this way
        // it comes out as \200.
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c >= 32 && c < 127)
            out << c;
        else
            out << "\\" << static_cast<int>(c);
    }
    return out.str();
}

template <typename T>
void Compare(std::ostringstream &out, const char *field, const T &actual, const T &expected)
{
    if (!(actual == expected))
        out << "\n  " << field << ": " << actual << ", expected " << expected;
}

void CompareKeys(std::ostringstream &out, const StopKey &actual, const StopKey &expected)
{
    Compare(out, "MoveLeft", actual.MoveLeft, expected.MoveLeft);
    Compare(out, "MoveRight", actual.MoveRight, expected.MoveRight);
    Compare(out, "LeftKey", actual.LeftKey, expected.LeftKey);
    Compare(out, "RightKey", actual.RightKey, expected.RightKey);
    Compare(out, "StopLeft", actual.StopLeft, expected.StopLeft);
    Compare(out, "StopRight", actual.StopRight, expected.StopRight);
}

::testing::AssertionResult Verdict(const std::ostringstream &differences)
{
    if (differences.str().empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "fields differ:" << differences.str();
}

}  // namespace

::testing::AssertionResult SameKeys(const StopKey &actual, const StopKey &expected)
{
    std::ostringstream out;
    CompareKeys(out, actual, expected);
    return Verdict(out);
}

::testing::AssertionResult SameRecord(const Player &actual, const Player &expected)
{
    std::ostringstream out;
    Compare(out, "PosX", actual.PosX, expected.PosX);
    Compare(out, "PosY", actual.PosY, expected.PosY);
    Compare(out, "Colour[0]", actual.Colour[0], expected.Colour[0]);
    Compare(out, "Colour[1]", actual.Colour[1], expected.Colour[1]);
    Compare(out, "Colour[2]", actual.Colour[2], expected.Colour[2]);
    Compare(out, "Score", actual.Score, expected.Score);
    Compare(out, "ScorePos", actual.ScorePos, expected.ScorePos);
    Compare(out, "LastMove", Quoted(actual.LastMove), Quoted(expected.LastMove));
    Compare(out, "NextMove", Quoted(actual.NextMove), Quoted(expected.NextMove));
    // Compares the whole buffer, so a change after the end of the text counts as well.
    if (std::memcmp(actual.name, expected.name, sizeof actual.name) != 0)
        out << "\n  name: \"" << Bytes(actual.name, sizeof actual.name) << "\", expected \""
            << Bytes(expected.name, sizeof expected.name) << "\"";
    CompareKeys(out, actual.theKeys, expected.theKeys);
    return Verdict(out);
}

Player ScrambledRecord()
{
    Player p;
    p.PosX = -7;
    p.PosY = 12345;
    p.Colour[0] = 1;
    p.Colour[1] = 2;
    p.Colour[2] = 3;
    p.Score = 42;
    p.ScorePos = 77;
    p.LastMove = 'q';
    p.NextMove = 'z';
    // Fills the buffer to its last byte with a to z repeated and leaves no terminator, so it must
    // be handled by size and not as a C string.
    for (size_t i = 0; i < sizeof p.name; i++)
        p.name[i] = static_cast<char>('a' + i % 26);
    p.theKeys = {9, 8, 7, 6, 5, 4};
    return p;
}

// The arena starts at pixel (50, 50), so (60, 52) is Arena[10][2]. The reference lets a test write
// the cell as well as read it. Coordinates are not checked.
int &CellAt(int x, int y)
{
    return Arena[x - 50][y - 50];
}

void GameStateTest::SetUp()
{
    driver::reset_game();
}

void ScreenTest::SetUp()
{
    GameStateTest::SetUp();
    ASSERT_EQ(install_allegro(SYSTEM_AUTODETECT, &errno, atexit), 0);
    ASSERT_EQ(set_gfx_mode(GFX_AUTODETECT, 640, 480, 0, 0), 0);
    // The palette has to be in place before makecol, which in an 8-bit mode looks for the closest
    // colour in the current palette.
    set_palette(desktop_palette);
    clear_to_color(screen, makecol(0, 0, 0));
    // Drops the calls made by the setup itself, so a test sees only those that follow.
    fake::calls.clear();
}

std::vector<int> ScreenTest::ScreenPixels()
{
    std::vector<int> pixels;
    pixels.reserve(640 * 480);
    // Goes row by row to match PixelIndex: the pixel (3, 2) lands at 2 * 640 + 3 = 1283.
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++)
            pixels.push_back(getpixel(screen, x, y));
    return pixels;
}
