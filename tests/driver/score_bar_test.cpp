// The score bar, pixel for pixel from the screen.
#include "round_driver.h"

#include "game.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using driver::DriverTest;

struct Label {
    int x;
    std::string text;
};

// The bar as the library itself draws the labels: white on black, 8 by 8 font.
driver::Snapshot bar_with(const std::vector<Label> &labels)
{
    BITMAP *bar = create_bitmap_ex(8, 640, 20);
    clear_to_color(bar, makecol(0, 0, 0));
    for (const Label &label : labels)
        textout_ex(bar, font, label.text.c_str(), label.x, 5, makecol(255, 255, 255), -1);
    driver::Snapshot shot = driver::snapshot(bar);
    destroy_bitmap(bar);
    return shot;
}

driver::Snapshot bar_on_screen()
{
    return driver::snapshot(screen, 0, 0, 640, 20);
}

std::vector<Label> labels(const std::string &count1, const std::string &count2)
{
    return {{5, "Player1"}, {85, "Score: " + count1}, {305, "Player2"}, {385, "Score: " + count2}};
}

struct Box {
    int left, right;  // on rows 5 to 12
};

// All ink lies in the boxes, and each box has ink in its first and its last 8 columns.
void expect_ink_in(const driver::Snapshot &bar, const std::vector<Box> &boxes)
{
    const int black = makecol(0, 0, 0);
    for (int y = 0; y < bar.h; y++)
        for (int x = 0; x < bar.w; x++) {
            if (bar.at(x, y) == black)
                continue;
            bool inside = false;
            for (const Box &box : boxes)
                inside = inside || (x >= box.left && x <= box.right && y >= 5 && y <= 12);
            EXPECT_TRUE(inside) << "ink at (" << x << "," << y << ")";
        }
    auto ink_between = [&](int left, int right) {
        for (int y = 5; y <= 12; y++)
            for (int x = left; x <= right; x++)
                if (bar.at(x, y) != black)
                    return true;
        return false;
    };
    for (const Box &box : boxes) {
        EXPECT_TRUE(ink_between(box.left, box.left + 7)) << "box from " << box.left;
        EXPECT_TRUE(ink_between(box.right - 7, box.right)) << "box to " << box.right;
    }
}

driver::Snapshot bar_at_start_of_round(driver::Script script, int round)
{
    driver::Snapshot bar;
    script.rounds = round;
    auto earlier = script.round_start;
    script.round_start = [&, earlier](int r) {
        if (earlier)
            earlier(r);
        if (r == round) {
            bar = bar_on_screen();
            throw fake::ScriptEnd();
        }
    };
    driver::run(script);
    return bar;
}

TEST_F(DriverTest, FirstRoundBarShowsBothNamesAndNoWins)
{
    driver::Snapshot bar = bar_at_start_of_round(driver::Script{}, 1);

    ASSERT_EQ(bar.w, 640);
    EXPECT_TRUE(bar == bar_with(labels("0", "0")));
    expect_ink_in(bar, {{5, 60}, {85, 148}, {305, 360}, {385, 448}});
}

// Each entry counts the other player's crashes: the rounds its own player won.
struct CountCase {
    const char *name;
    std::vector<int> taps1;  // player 1's left turns
    std::vector<int> taps2;  // player 2's right turns
    int right1 = 0;          // player 1's right turn, 0 for none
    const char *count1;
    const char *count2;
};

void PrintTo(const CountCase &c, std::ostream *os)
{
    *os << c.name;
}

class BarCounts : public DriverTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(BarCounts, NextRoundShowsTheWins)
{
    const CountCase c = GetParam();
    driver::Script script;
    for (int tick : c.taps1)
        script.keys.tap(KEY_A, tick);
    for (int tick : c.taps2)
        script.keys.tap(KEY_RIGHT, tick);
    if (c.right1)
        script.keys.tap(KEY_D, c.right1);
    driver::Snapshot bar = bar_at_start_of_round(script, 2);

    ASSERT_EQ(bar.w, 640);
    EXPECT_TRUE(bar == bar_with(labels(c.count1, c.count2)));
    expect_ink_in(bar, {{5, 60}, {85, 148}, {305, 360}, {385, 448}});
}

// Player 1 loops back into its first step at tick 8; in the meeting the heads run head
// on into each other's trails at tick 200.
INSTANTIATE_TEST_SUITE_P(Crashes, BarCounts,
                         ::testing::Values(CountCase{"Player2Crashed", {}, {}, 0, "1", "0"},
                                           CountCase{"Player1Crashed", {2, 4, 6, 8}, {}, 0, "0", "1"},
                                           CountCase{"BothCrashedInOneTick", {}, {100}, 100, "1", "1"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(DriverTest, BarStaysAsDrawnThroughTheRoundTheCrashAndTheWait)
{
    driver::Snapshot at_start;
    int changed = 0;
    int looks = 0;
    auto look = [&] {
        looks++;
        if (!(bar_on_screen() == at_start))
            changed++;
    };
    bool started = false;
    driver::Script script;
    script.round_start = [&](int) {
        at_start = bar_on_screen();
        started = true;
    };
    script.after_tick = [&](int, int) { look(); };
    script.on_call = [&](const fake::Call &call) {
        if (call.name == "readkey" && started)
            look();
    };
    driver::Run run = driver::run(script);

    ASSERT_EQ(run.ticks, std::vector<int>{350});
    EXPECT_EQ(looks, 351);
    EXPECT_EQ(changed, 0);
}

TEST_F(DriverTest, LongCountsGrowToTheRight)
{
    driver::Script script;
    script.round_start = [](int round) {
        if (round == 1) {
            player1.Score = INT_MIN;
            player2.Score = INT_MIN;  // and one crash more by the end of the round
        }
    };
    driver::Snapshot bar = bar_at_start_of_round(script, 2);

    ASSERT_EQ(bar.w, 640);
    EXPECT_TRUE(bar == bar_with(labels("-2147483647", "-2147483648")));
    expect_ink_in(bar, {{5, 60}, {85, 228}, {305, 360}, {385, 528}});
}

}  // namespace
