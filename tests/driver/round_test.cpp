// Rounds and ticks: the playfield, the heads' runs and crashes, the pace, the waits.
#include "round_driver.h"

#include "game.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using driver::DriverTest;

// Both heads left alone: player 2 runs into the left wall first.
const int straight_run_ticks = 350;

struct Rgb {
    int r, g, b;
};

int colour(Rgb c)
{
    return makecol(c.r, c.g, c.b);
}

int colour_of(const Player &p)
{
    return makecol(p.Colour[0], p.Colour[1], p.Colour[2]);
}

struct Pixel {
    int x, y;
};

// Rows 20 to 479 against the empty playfield, the pixels in `skip` aside.
void expect_empty_playfield(const driver::Snapshot &shot, const std::vector<Pixel> &skip)
{
    const int grey = makecol(50, 50, 50);
    const int black = makecol(0, 0, 0);
    int wrong = 0;
    for (int y = 20; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            bool skipped = false;
            for (const Pixel &p : skip)
                skipped = skipped || (p.x == x && p.y == y);
            if (skipped)
                continue;
            bool field = x >= 51 && x <= 589 && y >= 51 && y <= 429;
            int expected = field ? black : grey;
            if (shot.at(x, y) != expected && wrong++ < 5)
                ADD_FAILURE() << "(" << x << "," << y << ") is " << shot.at(x, y) << ", not "
                              << (field ? "black" : "grey");
        }
    EXPECT_EQ(wrong, 0);
}

struct RoundStartCase {
    int round;
    Rgb first_step1;  // the colour of each head's first step
    Rgb first_step2;
};

void PrintTo(const RoundStartCase &c, std::ostream *os)
{
    *os << "round " << c.round;
}

class RoundStart : public DriverTest, public ::testing::WithParamInterface<RoundStartCase> {};

TEST_P(RoundStart, ShowsAnEmptyPlayfieldAndTheFirstStepOfEachHead)
{
    const RoundStartCase c = GetParam();
    driver::Snapshot shot;
    driver::Script script;
    script.rounds = c.round;
    script.round_start = [&](int round) {
        if (round == c.round) {
            shot = driver::snapshot(screen);
            throw fake::ScriptEnd();
        }
    };
    driver::run(script);
    ASSERT_EQ(shot.w, 640);
    ASSERT_EQ(shot.h, 480);

    const std::vector<Pixel> heads = {{200, 200}, {201, 200}, {399, 400}, {400, 400}};
    expect_empty_playfield(shot, heads);
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(shot.at(heads[i].x, heads[i].y), colour(c.first_step1)) << "player 1, pixel " << i;
        EXPECT_EQ(shot.at(heads[2 + i].x, heads[2 + i].y), colour(c.first_step2)) << "player 2, pixel " << i;
    }
}

// Each round's first step carries the colours on from the round before: the first
// round has 351 steps, so the second begins with step 352.
INSTANTIATE_TEST_SUITE_P(Rounds, RoundStart,
                         ::testing::Values(RoundStartCase{1, {10, 10, 255}, {10, 255, 10}},
                                           RoundStartCase{2, {120, 120, 255}, {120, 255, 120}}),
                         [](const auto &info) { return "Round" + std::to_string(info.param.round); });

struct TrailColourCase {
    int tick;  // 0: the first step, in the opening pause
    Rgb player1;
    Rgb player2;
};

void PrintTo(const TrailColourCase &c, std::ostream *os)
{
    *os << "tick " << c.tick;
}

class TrailColour : public DriverTest, public ::testing::WithParamInterface<TrailColourCase> {};

TEST_P(TrailColour, EachStepPaintsTheHeadAndThePixelBehindIt)
{
    const TrailColourCase c = GetParam();
    struct Seen {
        Player p1, p2;
        driver::Snapshot shot;
    } seen{};
    auto look = [&] {
        seen = {player1, player2, driver::snapshot(screen)};
        throw fake::ScriptEnd();
    };
    driver::Script script;
    script.round_start = [&](int) {
        if (c.tick == 0)
            look();
    };
    script.after_tick = [&](int, int tick) {
        if (tick == c.tick)
            look();
    };
    driver::run(script);
    ASSERT_EQ(seen.shot.w, 640);

    EXPECT_EQ(seen.p1.Colour[0], c.player1.r);
    EXPECT_EQ(seen.p1.Colour[1], c.player1.g);
    EXPECT_EQ(seen.p1.Colour[2], c.player1.b);
    EXPECT_EQ(seen.p2.Colour[0], c.player2.r);
    EXPECT_EQ(seen.p2.Colour[1], c.player2.g);
    EXPECT_EQ(seen.p2.Colour[2], c.player2.b);
    ASSERT_EQ(seen.p1.PosX, 201 + c.tick);
    ASSERT_EQ(seen.p2.PosX, 399 - c.tick);
    for (int behind = 0; behind < 2; behind++) {
        EXPECT_EQ(seen.shot.at(seen.p1.PosX - behind, 200), colour(c.player1)) << "player 1, " << behind << " behind";
        EXPECT_EQ(seen.shot.at(seen.p2.PosX + behind, 400), colour(c.player2)) << "player 2, " << behind << " behind";
    }
}

// The channels below 255 climb by 10, pass 250 to 260 and fall back to 100.
INSTANTIATE_TEST_SUITE_P(Steps, TrailColour,
                         ::testing::Values(TrailColourCase{0, {10, 10, 255}, {10, 255, 10}},
                                           TrailColourCase{1, {20, 20, 255}, {20, 255, 20}},
                                           TrailColourCase{24, {250, 250, 255}, {250, 255, 250}},
                                           TrailColourCase{25, {260, 260, 255}, {260, 255, 260}},
                                           TrailColourCase{26, {100, 100, 255}, {100, 255, 100}},
                                           TrailColourCase{41, {250, 250, 255}, {250, 255, 250}},
                                           TrailColourCase{42, {260, 260, 255}, {260, 255, 260}},
                                           TrailColourCase{43, {100, 100, 255}, {100, 255, 100}}),
                         [](const auto &info) { return "Tick" + std::to_string(info.param.tick); });

TEST_F(DriverTest, StraightRunEndsWithPlayer2OnTheLeftWall)
{
    struct AfterTick {
        Player p1, p2;
        int stop;
        int crash_pixel;  // where player 2's crashing head goes
    };
    std::vector<AfterTick> seen;
    driver::Script script;
    script.after_tick = [&](int, int) { seen.push_back({player1, player2, stop, getpixel(screen, 49, 400)}); };
    driver::Run run = driver::run(script);

    ASSERT_EQ(run.ticks, std::vector<int>{straight_run_ticks});
    const AfterTick &before = seen[straight_run_ticks - 2];
    EXPECT_EQ(before.stop, 0);
    EXPECT_EQ(before.p2.PosX, 50);
    EXPECT_EQ(before.crash_pixel, makecol(50, 50, 50));

    // The crash tick still runs to its end: both heads step and are drawn.
    const AfterTick &crash = seen.back();
    EXPECT_EQ(crash.stop, 1);
    EXPECT_EQ(crash.p2.PosX, 49);
    EXPECT_EQ(crash.p2.PosY, 400);
    EXPECT_EQ(crash.crash_pixel, colour_of(crash.p2));
    EXPECT_EQ(crash.p1.PosX, 201 + straight_run_ticks);
    EXPECT_EQ(crash.p2.Score, 1);
    EXPECT_EQ(crash.p1.Score, 0);
}

// The grid's cells are pixels 50 to 589 across and 50 to 429 down: a head runs onto
// the grey column 50 and row 50, and crashes one step beyond the grid on every side.
struct WallCase {
    const char *name;
    int player;
    std::vector<std::pair<int, int>> taps;  // key, tick
    int crash_tick;
    Pixel last;  // the head before the crash tick
};

void PrintTo(const WallCase &c, std::ostream *os)
{
    *os << c.name;
}

class Walls : public DriverTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(Walls, HeadCrashesOneStepOutsideTheGrid)
{
    const WallCase c = GetParam();
    driver::Script script;
    for (const auto &[key, tick] : c.taps)
        script.keys.tap(key, tick);
    Player before{};
    script.after_tick = [&](int, int tick) {
        if (tick == c.crash_tick - 1)
            before = c.player == 1 ? player1 : player2;
    };
    driver::Run run = driver::run(script);

    ASSERT_EQ(run.ticks, std::vector<int>{c.crash_tick});
    EXPECT_EQ(before.PosX, c.last.x);
    EXPECT_EQ(before.PosY, c.last.y);
    EXPECT_EQ((c.player == 1 ? player1 : player2).Score, 1);
    EXPECT_EQ((c.player == 1 ? player2 : player1).Score, 0);
}

INSTANTIATE_TEST_SUITE_P(Sides, Walls,
                         ::testing::Values(WallCase{"Left", 2, {}, 350, {50, 400}},
                                           // player 2 turns up, out of player 1's way
                                           WallCase{"Right", 1, {{KEY_RIGHT, 340}}, 389, {589, 200}},
                                           WallCase{"Top", 1, {{KEY_A, 2}}, 152, {202, 50}},
                                           // player 2 turns up before player 1 reaches its row
                                           WallCase{"Bottom", 1, {{KEY_D, 2}, {KEY_RIGHT, 2}}, 231, {202, 429}}),
                         [](const auto &info) { return std::string(info.param.name); });

// The clock calls from the round's opening pause to the wait for a key.
std::vector<std::string> round_clock_calls()
{
    std::vector<std::string> seen;
    for (int i = driver::find_call("rest", "1000"); i >= 0 && i < static_cast<int>(fake::calls.size()); i++) {
        const fake::Call &call = fake::calls[i];
        if (call.name == "rest" || call.name == "vsync" || call.name == "clear_keybuf" || call.name == "readkey")
            seen.push_back(call.name + "(" + call.arg + ")");
    }
    return seen;
}

class RoundPace : public DriverTest, public ::testing::WithParamInterface<int> {};

TEST_P(RoundPace, OneSecondBeforeTheFirstTickThenOneRestAtTheSpeedPerTick)
{
    TheRest = GetParam();
    driver::run(driver::Script{});

    std::vector<std::string> expected = {"rest(1000)"};
    for (int tick = 0; tick < straight_run_ticks; tick++) {
        expected.push_back("rest(" + std::to_string(GetParam()) + ")");
        expected.push_back("vsync()");
    }
    expected.insert(expected.end(), {"rest(600)", "clear_keybuf()", "readkey()"});
    EXPECT_EQ(round_clock_calls(), expected);
}

INSTANTIATE_TEST_SUITE_P(Speeds, RoundPace, ::testing::Values(1, 7, 30));

// Player 1 turns down and player 2 up at tick 100, both in column 300: at tick 199 both
// enter (300, 300) from opposite sides, and at tick 200 each runs into the other's trail.
driver::Script head_on_meeting()
{
    driver::Script script;
    script.keys.tap(KEY_D, 100).tap(KEY_RIGHT, 100);
    return script;
}

TEST_F(DriverTest, HeadsEnteringOnePixelInOneTickBothSurviveIt)
{
    struct Seen {
        Player p1, p2;
        int stop;
    } at_meeting{};
    driver::Script script = head_on_meeting();
    script.after_tick = [&](int, int tick) {
        if (tick == 199)
            at_meeting = {player1, player2, stop};
    };
    driver::run(script);

    EXPECT_EQ(at_meeting.p1.PosX, 300);
    EXPECT_EQ(at_meeting.p1.PosY, 300);
    EXPECT_EQ(at_meeting.p2.PosX, 300);
    EXPECT_EQ(at_meeting.p2.PosY, 300);
    EXPECT_EQ(at_meeting.stop, 0);
    EXPECT_EQ(at_meeting.p1.Score + at_meeting.p2.Score, 0);
}

TEST_F(DriverTest, BothHeadsCrashingInOneTickBothScoreAndTheGameWaitsOnce)
{
    driver::Script script = head_on_meeting();
    script.rounds = 2;
    script.round_start = [](int round) {
        if (round == 2)
            throw fake::ScriptEnd();
    };
    driver::Run run = driver::run(script);

    ASSERT_EQ(run.ticks, (std::vector<int>{200, 0}));
    EXPECT_EQ(player1.Score, 1);
    EXPECT_EQ(player2.Score, 1);
    // From the crash tick's retrace to the second round's opening pause, where the run ended.
    int last_vsync = static_cast<int>(fake::calls.size()) - 1;
    while (last_vsync >= 0 && fake::calls[last_vsync].name != "vsync")
        last_vsync--;
    ASSERT_GE(last_vsync, 0);
    std::vector<std::string> after_crash;
    for (size_t i = last_vsync + 1; i < fake::calls.size(); i++)
        if (fake::calls[i].name == "rest" || fake::calls[i].name == "readkey")
            after_crash.push_back(fake::calls[i].name + "(" + fake::calls[i].arg + ")");
    EXPECT_EQ(after_crash, (std::vector<std::string>{"rest(600)", "readkey()", "rest(1000)"}));
}

// Player 1 loops round anticlockwise: up at tick 2, left at 4, down at 6 through its
// start pixel at tick 7, and right at 8 into the pixel of its first step.
TEST_F(DriverTest, StartPixelsAreNeverTakenButTheFirstStepIs)
{
    struct Seen {
        Player p1;
        int stop;
    } at_start_pixel{};
    driver::Script script;
    script.keys.tap(KEY_A, 2).tap(KEY_A, 4).tap(KEY_A, 6).tap(KEY_A, 8);
    script.after_tick = [&](int, int tick) {
        if (tick == 7)
            at_start_pixel = {player1, stop};
    };
    driver::Run run = driver::run(script);

    EXPECT_EQ(at_start_pixel.p1.PosX, 200);
    EXPECT_EQ(at_start_pixel.p1.PosY, 200);
    EXPECT_EQ(at_start_pixel.stop, 0);
    EXPECT_EQ(run.ticks, std::vector<int>{8});
    EXPECT_EQ(player1.Score, 1);
    EXPECT_EQ(player2.Score, 0);
}

TEST_F(DriverTest, NextRoundStartsOnAClearedArena)
{
    driver::Script script;
    script.rounds = 2;
    driver::Run run = driver::run(script);

    // The same straight runs again, over the first round's trails.
    EXPECT_EQ(run.ticks, (std::vector<int>{straight_run_ticks, straight_run_ticks}));
    EXPECT_EQ(player2.Score, 2);
    EXPECT_EQ(player1.Score, 0);
}

// A key typed during a round or its crash sound is dropped before the wait for a key.
struct EarlyKeyCase {
    const char *name;
    const char *call;  // the key goes in after the first such call of the round
    int tick;          // in this tick (0: after the last)
};

void PrintTo(const EarlyKeyCase &c, std::ostream *os)
{
    *os << c.name;
}

class EarlyKey : public DriverTest, public ::testing::WithParamInterface<EarlyKeyCase> {};

TEST_P(EarlyKey, DoesNotStartTheNextRound)
{
    const EarlyKeyCase c = GetParam();
    int tick_now = 0;
    bool pressed = false;
    driver::Script script;
    script.before_tick = [&](int, int tick) { tick_now = tick; };
    script.after_tick = [&](int, int tick) {
        if (tick == straight_run_ticks)
            tick_now = 0;
    };
    script.on_call = [&](const fake::Call &call) {
        if (!pressed && tick_now == c.tick && call.name + "(" + call.arg + ")" == c.call) {
            fake::press_key(KEY_SPACE);
            pressed = true;
        }
    };
    driver::Run run = driver::run(script);

    ASSERT_TRUE(pressed);
    EXPECT_EQ(run.ticks, std::vector<int>{straight_run_ticks});
    ASSERT_FALSE(fake::calls.empty());
    EXPECT_EQ(fake::calls.back().name, "readkey") << "the run should end at the wait, for want of a key";
}

INSTANTIATE_TEST_SUITE_P(Moments, EarlyKey,
                         ::testing::Values(EarlyKeyCase{"FirstTick", "rest(1)", 1},
                                           EarlyKeyCase{"MidRound", "vsync()", 100},
                                           EarlyKeyCase{"CrashTick", "vsync()", straight_run_ticks},
                                           EarlyKeyCase{"CrashSound", "rest(600)", 0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(DriverTest, KeyAtTheWaitStartsTheNextRound)
{
    driver::Script script;
    script.rounds = 2;
    script.round_start = [](int round) {
        if (round == 2)
            throw fake::ScriptEnd();
    };
    driver::Run run = driver::run(script);

    ASSERT_EQ(run.ticks.size(), 2u);
    int wait = driver::find_call("readkey", "", driver::find_call("rest", "1000"));
    ASSERT_GE(wait, 0);
    EXPECT_GT(driver::find_call("rest", "1000", wait), wait) << "the second round opens after the wait";
}

}  // namespace
