/*
 * Tests the two halves of a head's move. CheckPosition looks at the cell ahead and, if it is taken
 * or beyond the walls, adds one to that player's own Score and sets stop; DrawPosition moves the
 * head, shifts its colour, paints the old and new pixels and marks the new cell. Both take a
 * record and return the changed one, so many tests build the expected record by hand and compare
 * it whole, which also shows up changes to unrelated fields. The grid, the screen and stop are
 * shared globals, so loops reset whichever of them an earlier case could have altered.
 */
#include "test_support.h"

#include "fake_allegro.h"
#include "game.h"
#include "player.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Only the position and the heading are chosen. The other fields stay as ScrambledRecord fills
// them, so a whole-record comparison also covers what a function has to leave alone.
Player HeadAt(int x, int y, char heading)
{
    Player p = ScrambledRecord();
    p.PosX = x;
    p.PosY = y;
    p.NextMove = heading;
    return p;
}

std::string Where(int x, int y, char heading)
{
    return "(" + std::to_string(x) + "," + std::to_string(y) + ") heading '" + std::string(1, heading) + "'";
}

// The playfield's free pixels run from 50 to 589 across and 50 to 429 down.
struct EdgeCase {
    int x, y;
    char heading;
    bool crashes;
};

// Each wall is tried with the heading that leaves the grid, with the same heading one pixel
// earlier, and along or away from the wall; in a corner two headings crash. For example, 589 going
// right would need column 590 - 50 = 540, one past the last column, 539.
const EdgeCase edge_cases[] = {
    // left wall
    {50, 240, 'L', true},  {51, 240, 'L', false}, {50, 240, 'R', false},
    {50, 240, 'U', false}, {50, 240, 'D', false},
    // right wall
    {589, 240, 'R', true}, {588, 240, 'R', false}, {589, 240, 'L', false},
    {589, 240, 'U', false}, {589, 240, 'D', false},
    // top wall
    {300, 50, 'U', true},  {300, 51, 'U', false}, {300, 50, 'D', false},
    {300, 50, 'L', false}, {300, 50, 'R', false},
    // bottom wall
    {300, 429, 'D', true}, {300, 428, 'D', false}, {300, 429, 'U', false},
    {300, 429, 'L', false}, {300, 429, 'R', false},
    // corners
    {50, 50, 'L', true},   {50, 50, 'U', true},   {50, 50, 'R', false},   {50, 50, 'D', false},
    {589, 50, 'R', true},  {589, 50, 'U', true},  {589, 50, 'L', false},  {589, 50, 'D', false},
    {50, 429, 'L', true},  {50, 429, 'D', true},  {50, 429, 'R', false},  {50, 429, 'U', false},
    {589, 429, 'R', true}, {589, 429, 'D', true}, {589, 429, 'L', false}, {589, 429, 'U', false},
};

struct Step {
    char heading;
    int dx, dy;
};
// Screen rows count downwards, so 'D' adds to y and 'U' takes from it.
const Step steps[] = {{'R', 1, 0}, {'L', -1, 0}, {'D', 0, 1}, {'U', 0, -1}};

class CheckPositionTest : public GameStateTest {};

TEST_F(CheckPositionTest, TheWallsAreBeyondTheOutermostFreePixels)
{
    for (const EdgeCase &c : edge_cases) {
        SCOPED_TRACE(Where(c.x, c.y, c.heading));
        // A crash leaves stop at 1, which would make the next case fail if it were not cleared.
        stop = 0;
        const Player before = HeadAt(c.x, c.y, c.heading);
        const Player after = CheckPosition(before);

        Player expected = before;
        if (c.crashes)
            expected.Score++;
        EXPECT_TRUE(SameRecord(after, expected));
        EXPECT_EQ(stop, c.crashes ? 1 : 0);
        EXPECT_EQ(quit, 0);
    }
}

TEST_F(CheckPositionTest, AFreeCellLeavesTheRoundAsItWas)
{
    // Starting from 1 as well shows that a free cell does not clear a stop that is already set;
    // starting from 0 alone could not tell.
    for (int stop_before : {0, 1}) {
        SCOPED_TRACE("stop was " + std::to_string(stop_before));
        stop = stop_before;
        const Player before = HeadAt(300, 240, 'U');
        EXPECT_TRUE(SameRecord(CheckPosition(before), before));
        EXPECT_EQ(stop, stop_before);
        EXPECT_EQ(quit, 0);
    }
}

TEST_F(CheckPositionTest, OnlyTheCellAheadCounts)
{
    for (const Step &s : steps) {
        SCOPED_TRACE(Where(300, 240, s.heading));
        // Taken all round the head but straight ahead.
        for (int dx = -1; dx <= 1; dx++)
            for (int dy = -1; dy <= 1; dy++)
                CellAt(300 + dx, 240 + dy) = 1;
        // Only the cell ahead is free now, while the head's own cell and the other seven around it
        // are taken, so a look at a wrong cell would count as a crash.
        CellAt(300 + s.dx, 240 + s.dy) = 0;
        const Player head = HeadAt(300, 240, s.heading);
        stop = 0;

        EXPECT_TRUE(SameRecord(CheckPosition(head), head));
        EXPECT_EQ(stop, 0);

        // This one cell is the sole difference from the check above, so the crash can only come
        // from it.
        CellAt(300 + s.dx, 240 + s.dy) = 1;
        EXPECT_EQ(CheckPosition(head).Score, head.Score + 1);
        EXPECT_EQ(stop, 1);
    }
}

TEST_F(CheckPositionTest, TheCheckChangesNoCell)
{
    CellAt(301, 240) = 1;
    // Static because a copy of the grid is 205,200 ints, a lot to put on the stack.
    static int before[540][380];
    std::memcpy(before, Arena, sizeof Arena);
    // The first check meets the taken cell and the second looks the other way, so both outcomes
    // are covered.
    CheckPosition(HeadAt(300, 240, 'R'));
    CheckPosition(HeadAt(300, 240, 'L'));
    EXPECT_EQ(std::memcmp(before, Arena, sizeof Arena), 0);
}

// A heading that is none of the four does not move: the head tests its own cell.
TEST_F(CheckPositionTest, AnUnknownHeadingTestsTheHeadsOwnCell)
{
    for (char heading : {'\0', 'u', 'r', 'X', ' ', '\x7f'}) {
        SCOPED_TRACE(static_cast<int>(heading));
        std::memset(Arena, 0, sizeof Arena);
        // With all four neighbours taken and the head's own cell free, moving in any direction
        // would crash.
        CellAt(301, 240) = CellAt(299, 240) = CellAt(300, 239) = CellAt(300, 241) = 1;
        const Player head = HeadAt(300, 240, heading);
        stop = 0;
        EXPECT_TRUE(SameRecord(CheckPosition(head), head));
        EXPECT_EQ(stop, 0);

        CellAt(300, 240) = 1;
        EXPECT_EQ(CheckPosition(head).Score, head.Score + 1);
        EXPECT_EQ(stop, 1);
    }
}

// The five steps mark (201,200), (202,200), (203,200), (203,201) and (202,201). The starting cell
// (200,200) is painted but not marked, since only the cell a head enters is. The tests below rely
// on these exact cells.
class TrailTest : public ScreenTest {
protected:
    // Player 1 leaves (200,200) to the right, goes down a pixel and back left.
    void SetUp() override
    {
        ScreenTest::SetUp();
        player1 = initialize_player1(Player{});
        player2 = initialize_player2(Player{});
        for (char heading : {'R', 'R', 'R', 'D', 'L'}) {
            player1.NextMove = heading;
            player1 = DrawPosition(player1);
        }
        // If the path ended elsewhere the tests would be looking at the wrong cells, so a mismatch
        // stops them here.
        ASSERT_EQ(player1.PosX, 202);
        ASSERT_EQ(player1.PosY, 201);
    }
};

TEST_F(TrailTest, AHeadRunningIntoItsOwnTrailCrashes)
{
    // Up from (202,201) is (202,200), marked by the second step.
    player1.NextMove = 'U';
    const Player after = CheckPosition(player1);

    Player expected = player1;
    expected.Score++;
    EXPECT_TRUE(SameRecord(after, expected));
    EXPECT_EQ(stop, 1);
    EXPECT_EQ(quit, 0);
}

TEST_F(TrailTest, AHeadRunningIntoTheOthersTrailCrashes)
{
    // One step down leads to (203,200), marked by player 1's third step. A mark is a plain 1 and
    // does not say whose trail it is.
    player2.PosX = 203;
    player2.PosY = 199;
    player2.NextMove = 'D';
    const Player after = CheckPosition(player2);

    Player expected = player2;
    expected.Score++;
    EXPECT_TRUE(SameRecord(after, expected));
    EXPECT_EQ(stop, 1);
}

TEST_F(TrailTest, ACellBesideTheTrailIsFree)
{
    player1.NextMove = 'L';  // (201,201): below the trail
    const Player after = CheckPosition(player1);
    EXPECT_TRUE(SameRecord(after, player1));
    EXPECT_EQ(stop, 0);
}

class DrawPositionTest : public ScreenTest {};

TEST_F(DrawPositionTest, MovesTheHeadOnePixelAndChangesNothingElseButTheColour)
{
    for (const Step &s : steps) {
        SCOPED_TRACE(Where(300, 240, s.heading));
        const Player before = HeadAt(300, 240, s.heading);
        const Player after = DrawPosition(before);

        Player expected = before;
        expected.PosX += s.dx;
        expected.PosY += s.dy;
        // Adding 10 is right only for channels below 255, so this relies on the scrambled record's
        // colours lying there.
        for (int &channel : expected.Colour)
            channel += 10;
        EXPECT_TRUE(SameRecord(after, expected));
    }
}

TEST_F(DrawPositionTest, PaintsTheOldAndNewHeadPixelsAndNoOther)
{
    for (const Step &s : steps) {
        SCOPED_TRACE(Where(300, 240, s.heading));
        clear_to_color(screen, makecol(0, 0, 0));
        Player before = HeadAt(300, 240, s.heading);
        before.Colour[0] = 0;
        before.Colour[1] = 0;
        before.Colour[2] = 255;
        const int paint = makecol(10, 10, 255);
        // If the paint came out as the background colour, the comparison below could not show
        // whether anything had been painted.
        ASSERT_NE(paint, makecol(0, 0, 0));

        // Taken after clearing and before drawing, then given the two pixels that may differ; any
        // other change on the screen counts as wrong.
        std::vector<int> expected = ScreenPixels();
        expected[PixelIndex(300, 240)] = paint;
        expected[PixelIndex(300 + s.dx, 240 + s.dy)] = paint;
        DrawPosition(before);

        const std::vector<int> actual = ScreenPixels();
        int wrong = 0;
        // Every wrong pixel is counted but only the first five are reported, so a badly drawn
        // screen does not flood the output. The screen is 640 wide, so index 640 * y + x gives
        // back x as the remainder and y as the quotient.
        for (size_t i = 0; i < actual.size(); i++)
            if (actual[i] != expected[i] && wrong++ < 5)
                ADD_FAILURE() << "pixel (" << i % 640 << "," << i / 640 << ") is " << actual[i] << ", expected "
                              << expected[i];
        EXPECT_EQ(wrong, 0);
    }
}

// Under a palette that tells the two apart, the paint is the colour after the change.
TEST_F(DrawPositionTest, PaintsInTheNewColour)
{
    // Palette components run from 0 to 63, a quarter of the usual range, so 255 becomes 63 and 10
    // becomes 2. Entry 1 is the colour before the step and entry 2 the one after; the rest are
    // red, far from both, so reading back 2 means the new colour was used.
    PALETTE palette;
    for (int i = 0; i < PAL_SIZE; i++)
        palette[i] = RGB{63, 0, 0, 0};
    palette[0] = RGB{0, 0, 0, 0};
    palette[1] = RGB{0, 0, 63, 0};  // (0, 0, 255)
    palette[2] = RGB{2, 2, 63, 0};  // (10, 10, 255)
    set_palette(palette);
    clear_to_color(screen, 0);

    Player before = HeadAt(300, 240, 'R');
    before.Colour[0] = 0;
    before.Colour[1] = 0;
    before.Colour[2] = 255;
    DrawPosition(before);
    EXPECT_EQ(getpixel(screen, 300, 240), 2);
    EXPECT_EQ(getpixel(screen, 301, 240), 2);
}

TEST_F(DrawPositionTest, MarksTheNewCellOnly)
{
    for (const Step &s : steps) {
        SCOPED_TRACE(Where(300, 240, s.heading));
        std::memset(Arena, 0, sizeof Arena);
        // Marks set beforehand, near the head and in two far corners, must survive; an empty grid
        // would not show that they do.
        CellAt(50, 50) = CellAt(589, 429) = CellAt(310, 240) = CellAt(300, 230) = 1;
        static int expected[540][380];
        std::memcpy(expected, Arena, sizeof Arena);
        // Pixel to cell is minus 50 on both axes: a step right from (300,240) marks [251][190].
        expected[300 + s.dx - 50][240 + s.dy - 50] = 1;

        DrawPosition(HeadAt(300, 240, s.heading));
        EXPECT_EQ(std::memcmp(expected, Arena, sizeof Arena), 0);
        EXPECT_EQ(CellAt(300, 240), 0);
        EXPECT_EQ(CellAt(300 + s.dx, 240 + s.dy), 1);
    }
}

TEST_F(DrawPositionTest, ATakenCellStaysTaken)
{
    // Marking has to store a 1 rather than toggle the cell, and leaving a taken cell must not free
    // it.
    CellAt(301, 240) = 1;
    CellAt(300, 240) = 1;
    DrawPosition(HeadAt(300, 240, 'R'));
    EXPECT_EQ(CellAt(301, 240), 1);
    EXPECT_EQ(CellAt(300, 240), 1);
}

// A head that has crashed into a wall is still drawn there, outside the grid.
TEST_F(DrawPositionTest, AStepOutOfTheGridIsDrawnButMarksNoCell)
{
    struct Case {
        int x, y;
        char heading;
        int new_x, new_y;
    };
    for (const Case &c : {Case{589, 240, 'R', 590, 240}, Case{50, 240, 'L', 49, 240}, Case{300, 429, 'D', 300, 430},
                          Case{300, 50, 'U', 300, 49}, Case{589, 429, 'D', 589, 430}, Case{589, 429, 'R', 590, 429},
                          Case{50, 50, 'U', 50, 49}, Case{50, 50, 'L', 49, 50}}) {
        SCOPED_TRACE(Where(c.x, c.y, c.heading));
        std::memset(Arena, 0, sizeof Arena);
        clear_to_color(screen, makecol(0, 0, 0));

        Player before = HeadAt(c.x, c.y, c.heading);
        before.Colour[0] = 0;
        before.Colour[1] = 0;
        before.Colour[2] = 255;
        const Player after = DrawPosition(before);

        EXPECT_EQ(after.PosX, c.new_x);
        EXPECT_EQ(after.PosY, c.new_y);
        EXPECT_EQ(getpixel(screen, c.new_x, c.new_y), makecol(10, 10, 255));
        EXPECT_EQ(getpixel(screen, c.x, c.y), makecol(10, 10, 255));
        // The whole grid is counted because a mark written out of range could land on another
        // cell: row 430 of column 300 would be [250][380], the same place in memory as [251][0].
        int taken = 0;
        for (int i = 0; i < 540; i++)
            for (int j = 0; j < 380; j++)
                taken += Arena[i][j] != 0;
        EXPECT_EQ(taken, 0);
    }
}

// Each channel on its own, with the other two held where they do not move.
TEST_F(DrawPositionTest, EachChannelFollowsTheColourRule)
{
    struct Case {
        int before, after;
    };
    // Below 255 a channel gains 10, at exactly 255 it stays, and above 255 it drops to 100. So 245
    // reaches 255 and sticks there, while 254 goes to 264 and falls to 100 on the next step.
    const Case cases[] = {
        {0, 10},   {1, 11},    {100, 110}, {240, 250}, {244, 254}, {245, 255},  {250, 260},
        {254, 264}, {255, 255}, {256, 100}, {260, 100}, {264, 100}, {1000, 100},
    };
    for (int channel = 0; channel < 3; channel++) {
        for (const Case &c : cases) {
            SCOPED_TRACE("channel " + std::to_string(channel) + " at " + std::to_string(c.before));
            Player before = HeadAt(300, 240, 'R');
            before.Colour[0] = before.Colour[1] = before.Colour[2] = 255;
            before.Colour[channel] = c.before;
            const Player after = DrawPosition(before);
            for (int other = 0; other < 3; other++)
                EXPECT_EQ(after.Colour[other], other == channel ? c.after : 255);
        }
    }
}

TEST_F(DrawPositionTest, AChannelRisesTo260ThenCyclesFrom100)
{
    std::vector<int> expected;
    // From 0 the values are multiples of ten, which step over 255 and so never stick: 26 of them
    // up to 260, then 17 in each cycle from 100 to 260.
    for (int value = 10; value <= 260; value += 10)
        expected.push_back(value);
    ASSERT_EQ(expected.size(), 26u);
    for (int cycle = 0; cycle < 2; cycle++)
        for (int value = 100; value <= 260; value += 10)
            expected.push_back(value);
    ASSERT_EQ(expected.size(), 26u + 2 * 17u);

    // Sixty steps to the right from 60 end at 120, well inside the grid.
    Player p = HeadAt(60, 240, 'R');
    p.Colour[0] = 0;
    p.Colour[1] = 255;
    p.Colour[2] = 0;
    std::vector<int> reds, blues;
    for (size_t step = 0; step < expected.size(); step++) {
        p = DrawPosition(p);
        reds.push_back(p.Colour[0]);
        blues.push_back(p.Colour[2]);
        ASSERT_EQ(p.Colour[1], 255);
    }
    EXPECT_EQ(reds, expected);
    EXPECT_EQ(blues, expected);
    // The last recorded value is 260, so one more step has to start the cycle again.
    EXPECT_EQ(DrawPosition(p).Colour[0], 100);
}

TEST_F(DrawPositionTest, TheFirstStepOfTheFirstRound)
{
    struct Case {
        const char *who;
        // The record passed in is all zeros, so position, heading and colour all come from the
        // player's own initialiser.
        Player (*set_up)(Player);
        int x, y, new_x, new_y;
        int r, g, b;
    };
    for (const Case &c : {Case{"player 1", initialize_player1, 200, 200, 201, 200, 10, 10, 255},
                          Case{"player 2", initialize_player2, 400, 400, 399, 400, 10, 255, 10}}) {
        SCOPED_TRACE(c.who);
        std::memset(Arena, 0, sizeof Arena);
        clear_to_color(screen, makecol(0, 0, 0));
        const Player after = DrawPosition(c.set_up(Player{}));

        EXPECT_EQ(after.PosX, c.new_x);
        EXPECT_EQ(after.PosY, c.new_y);
        EXPECT_EQ(after.Colour[0], c.r);
        EXPECT_EQ(after.Colour[1], c.g);
        EXPECT_EQ(after.Colour[2], c.b);
        const int paint = makecol(c.r, c.g, c.b);
        ASSERT_NE(paint, makecol(0, 0, 0));
        EXPECT_EQ(getpixel(screen, c.x, c.y), paint);
        EXPECT_EQ(getpixel(screen, c.new_x, c.new_y), paint);
        EXPECT_EQ(CellAt(c.new_x, c.new_y), 1);
        // The start is painted but stays free in the grid, because only the cell entered is
        // marked.
        EXPECT_EQ(CellAt(c.x, c.y), 0);
    }
}

}  // namespace
