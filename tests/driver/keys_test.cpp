// Steering, speed and quit keys as the game reads them from tick to tick.
#include "round_driver.h"

#include "game.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using driver::DriverTest;

// One script for one player. `keys`, `headings` and `last_moves` hold one character per tick and
// must be equally long, since the length of `keys` sets the number of ticks played.
struct SteerCase {
    const char *name;
    int player;
    int left_key;
    int right_key;
    const char *keys;         // per tick: '-' none, 'L' left, 'R' right, 'B' both
    const char *headings;     // the steered head's heading after each tick
    const char *last_moves;   // and its heading before its last turn
};

// GoogleTest prints the parameter through this in its messages, where it would otherwise dump the
// struct's bytes.
void PrintTo(const SteerCase &c, std::ostream *os)
{
    *os << c.name;
}

class Steering : public DriverTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(Steering, FollowsTheKeysFromTickToTick)
{
    const SteerCase c = GetParam();
    const int ticks = static_cast<int>(std::string(c.keys).size());
    driver::Script script;
    script.tick_limit = ticks;
    // Ticks count from 1, the string from 0. A key named in neighbouring ticks counts as held
    // across them, because its release and new press happen in one update, before the game reads
    // it.
    for (int tick = 1; tick <= ticks; tick++) {
        char k = c.keys[tick - 1];
        if (k == 'L' || k == 'B')
            script.keys.tap(c.left_key, tick);
        if (k == 'R' || k == 'B')
            script.keys.tap(c.right_key, tick);
    }
    std::string headings, last_moves, other_headings;
    int crashes = 0;
    // Runs once a tick has ended, so character n of each string is the state that tick n left
    // behind. Adding up `stop` catches a crash in any tick, not just in the last.
    script.after_tick = [&](int, int) {
        const Player &steered = c.player == 1 ? player1 : player2;
        const Player &other = c.player == 1 ? player2 : player1;
        headings += steered.NextMove;
        last_moves += steered.LastMove;
        other_headings += other.NextMove;
        crashes += stop;
    };
    driver::run(script);

    EXPECT_EQ(headings, c.headings);
    EXPECT_EQ(last_moves, c.last_moves);
    // The player who is not steered must keep its starting heading: left for player 2, right for
    // player 1.
    EXPECT_EQ(other_headings, std::string(ticks, c.player == 1 ? 'L' : 'R'));
    EXPECT_EQ(crashes, 0);
}

// In the first case both keys go down in tick 2: left is served at once (R to U), right waits and
// is served in tick 3 (U to R), so the headings read RURR. LastMove trails by one turn: R up to
// tick 2, U from tick 3. In the second case right is up again in tick 3 and its turn is lost. Left
// turns go R, U, L, D and back to R, right turns the other way round; player 2 starts with L, so
// its left turn leads to D.
INSTANTIATE_TEST_SUITE_P(
    Scripts, Steering,
    ::testing::Values(
        SteerCase{"BothFreshLeftFirstRightNext", 1, KEY_A, KEY_D, "-BB-", "RURR", "RRUU"},
        SteerCase{"BothFreshRightLetGoBeforeItsTurn", 1, KEY_A, KEY_D, "-BL-", "RUUU", "RRRR"},
        SteerCase{"HeldForManyTicksTurnsOnce", 1, KEY_A, KEY_D, "-LLLLLLLL", "RUUUUUUUU", "RRRRRRRRR"},
        SteerCase{"DownUpDownTurnsTwice", 1, KEY_A, KEY_D, "-L-L", "RUUL", "RRRU"},
        SteerCase{"DownAtTheFirstTickWaitsForARelease", 1, KEY_A, KEY_D, "LLL-L", "RRRRU", "RRRRR"},
        SteerCase{"FourLeftTurnsComeBack", 1, KEY_A, KEY_D, "-L--L--L--L", "RUUULLLDDDR", "RRRRUUULLLD"},
        SteerCase{"FourRightTurnsComeBack", 1, KEY_A, KEY_D, "-R--R--R--R", "RDDDLLLUUUR", "RRRRDDDLLLU"},
        SteerCase{"Player2CursorKeys", 2, KEY_LEFT, KEY_RIGHT, "-L-R", "LDDL", "LLLD"},
        SteerCase{"Player2BothFresh", 2, KEY_LEFT, KEY_RIGHT, "-BB", "LDL", "LLD"},
        SteerCase{"KeypadFourAndSixDoNotSteer", 2, KEY_4_PAD, KEY_6_PAD, "-L-R-B", "LLLLLL", "LLLLLL"}),
    [](const auto &info) { return std::string(info.param.name); });

// A turn key already down when a round begins turns nothing until it is let go.
class HeldIntoTheRound : public DriverTest, public ::testing::WithParamInterface<int> {};

TEST_P(HeldIntoTheRound, TurnsOnlyAfterARelease)
{
    // Key A is down in ticks 1 to 3, up in tick 4 and down again in tick 5. The first stretch must
    // turn nothing and the second must turn player 1 up: four times R, then U.
    const int round = GetParam();
    driver::Script script;
    script.rounds = round;
    script.keys.hold(KEY_A, 1, 3, round).tap(KEY_A, 5, round);
    if (round == 1)
        fake::hold_key(KEY_A, true);  // since before the game starts
    // The script sets keys only from tick 1 on, so for a later round the key goes down here, in
    // the opening pause.
    script.round_start = [&](int r) {
        if (r == round && round > 1)
            fake::hold_key(KEY_A, true);
    };
    std::string headings;
    script.after_tick = [&](int r, int) {
        if (r == round)
            headings += player1.NextMove;
    };
    // tick_limit applies to every round and would end the run in round 1, before round 2 could
    // begin. So the run is stopped from here, once tick 5 of the wanted round is complete.
    script.before_tick = [&](int r, int tick) {
        if (r == round && tick == 6)
            throw fake::ScriptEnd();
    };
    driver::run(script);

    EXPECT_EQ(headings, "RRRRU");
}

INSTANTIATE_TEST_SUITE_P(Rounds, HeldIntoTheRound, ::testing::Values(1, 2), [](const auto &info) {
    return info.param == 1 ? "FromBeforeTheGame" : "FromTheSecondRoundsOpeningPause";
});

// Player 1 reaches x = 589, the last column, after tick 388; player 2 turns up at
// x = 60 out of its way.
struct WallTurnCase {
    const char *name;
    int key;
    int tick;
    int ticks;  // the round's length, to the script's end at tick 390
    int y;      // player 1's row after tick 389, if it survives
};

void PrintTo(const WallTurnCase &c, std::ostream *os)
{
    *os << c.name;
}

class TurnAtTheWall : public DriverTest, public ::testing::WithParamInterface<WallTurnCase> {};

// Player 1 runs along row 200 and would leave the arena in tick 389. A turn in that very tick
// takes it to row 199 or 201 instead; a turn in tick 390 comes after the round is over.
TEST_P(TurnAtTheWall, SavesTheHeadOnlyInTheTickOfTheCrash)
{
    const WallTurnCase c = GetParam();
    driver::Script script;
    script.tick_limit = 390;
    // Player 2's turn in tick 340 keeps it alive: going straight on, it would crash in tick 350,
    // as the CrashTick case of QuitKey shows, and the round would end before player 1 reaches the
    // wall.
    script.keys.tap(KEY_RIGHT, 340).tap(c.key, c.tick);
    // Copied after tick 389, because a surviving head moves once more before the script ends.
    Player after_389{};
    script.after_tick = [&](int, int tick) {
        if (tick == 389)
            after_389 = player1;
    };
    driver::Run run = driver::run(script);

    ASSERT_EQ(run.ticks, std::vector<int>{c.ticks});
    EXPECT_EQ(player2.Score, 0);
    // A length of 390 means that the script ended the run, 389 that the crash did. Score goes up
    // for the player who crashed, so a late turn shows as player 1's point.
    if (c.ticks == 390) {
        EXPECT_EQ(player1.Score, 0);
        EXPECT_EQ(after_389.PosX, 589);
        EXPECT_EQ(after_389.PosY, c.y);
    } else {
        EXPECT_EQ(player1.Score, 1);
    }
}

// The row of 0 in the last case is never compared, since the head does not survive there.
INSTANTIATE_TEST_SUITE_P(Turns, TurnAtTheWall,
                         ::testing::Values(WallTurnCase{"LeftInTheCrashTick", KEY_A, 389, 390, 199},
                                           WallTurnCase{"RightInTheCrashTick", KEY_D, 389, 390, 201},
                                           WallTurnCase{"OneTickTooLate", KEY_A, 390, 389, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

// The rest() arguments of one tick of the first round.
std::vector<int> rests_in_tick(int tick)
{
    // What lies between the round's opening rest of 1000 ms and the first vsync belongs to tick 1,
    // and each vsync starts the next tick. The calls rest 1000, rest 10, rest 100, rest 100, vsync
    // give {10, 100, 100} for tick 1. Without an opening rest the result is empty.
    std::vector<int> rests;
    int opening = driver::find_call("rest", "1000");
    if (opening < 0)
        return rests;
    int current = 1;
    for (size_t i = opening + 1; i < fake::calls.size() && current <= tick; i++) {
        const fake::Call &call = fake::calls[i];
        if (call.name == "vsync")
            current++;
        else if (call.name == "rest" && current == tick)
            rests.push_back(std::stoi(call.arg));
    }
    return rests;
}

// `rests` starts with the tick's own rest, which still has the old speed; a 100 follows for each
// step by which the speed really changed.
struct SpeedCase {
    const char *name;
    int start;
    std::vector<int> held;   // in tick 1
    std::vector<int> rests;  // of tick 1
    int after;               // the speed after tick 1
    bool quits;
};

void PrintTo(const SpeedCase &c, std::ostream *os)
{
    *os << c.name;
}

class SpeedKeys : public DriverTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedKeys, ChangeTheRestAndPauseOnlyOnARealChange)
{
    const SpeedCase c = GetParam();
    TheRest = c.start;
    driver::Script script;
    // A second tick makes sure that tick 1 is complete, and a game that ignores Q then ends
    // through the script instead of returning.
    script.tick_limit = 2;
    for (int code : c.held)
        script.keys.tap(code, 1);
    // Stays at -1, which is no valid speed, if tick 1 never finishes.
    int after_first_tick = -1;
    script.after_tick = [&](int, int tick) {
        if (tick == 1)
            after_first_tick = TheRest;
    };
    driver::Run run = driver::run(script);

    EXPECT_EQ(rests_in_tick(1), c.rests);
    EXPECT_EQ(after_first_tick, c.after);
    EXPECT_EQ(run.returned, c.quits);
    EXPECT_EQ(quit, c.quits ? 1 : 0);
}

// TheRest runs from 1, the fastest, to 30, the slowest, and a held key steps it twice in a tick:
// 10 becomes 8 with two pauses. From 2 there is room for one step only, hence a single 100, and at
// the limit for none. With Q down as well, neither speed key has an effect.
INSTANTIATE_TEST_SUITE_P(
    Keys, SpeedKeys,
    ::testing::Values(SpeedCase{"FasterAtTheFastest", 1, {KEY_EQUALS}, {1}, 1, false},
                      SpeedCase{"SlowerAtTheSlowest", 30, {KEY_MINUS}, {30}, 30, false},
                      SpeedCase{"FasterFromTwoChangesOnce", 2, {KEY_EQUALS}, {2, 100}, 1, false},
                      SpeedCase{"SlowerFromTwentyNineChangesOnce", 29, {KEY_MINUS}, {29, 100}, 30, false},
                      SpeedCase{"FasterStepsTwicePerTick", 10, {KEY_EQUALS}, {10, 100, 100}, 8, false},
                      SpeedCase{"EqualsWinsOverMinus", 5, {KEY_EQUALS, KEY_MINUS}, {5, 100, 100}, 3, false},
                      SpeedCase{"KeypadPlusAndMinusDoNothing", 5, {KEY_PLUS_PAD, KEY_MINUS_PAD}, {5}, 5, false},
                      SpeedCase{"QuitWinsOverMinus", 5, {KEY_Q, KEY_MINUS}, {5}, 5, true},
                      SpeedCase{"QuitWinsOverEquals", 5, {KEY_Q, KEY_EQUALS}, {5}, 5, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DriverTest, MinusHeldFromTheFastestReachesTheSlowestInFifteenTicks)
{
    driver::Script script;
    script.tick_limit = 16;
    script.keys.hold(KEY_MINUS, 1, 16);
    std::vector<int> speeds;
    script.after_tick = [&](int, int) { speeds.push_back(TheRest); };
    driver::run(script);

    // Starting from 1, the speed gains 2 per tick: 27 after tick 13, 29 after tick 14. Tick 15 has
    // room for one step to 30, so it shows a single 100, and tick 16 shows none.
    std::vector<int> expected;
    for (int tick = 1; tick <= 16; tick++)
        expected.push_back(std::min(1 + 2 * tick, 30));
    EXPECT_EQ(speeds, expected);
    EXPECT_EQ(rests_in_tick(14), (std::vector<int>{27, 100, 100}));
    EXPECT_EQ(rests_in_tick(15), (std::vector<int>{29, 100}));
    EXPECT_EQ(rests_in_tick(16), (std::vector<int>{30}));
}

TEST_F(DriverTest, NewSpeedHoldsIntoTheNextRound)
{
    driver::Script script;
    script.rounds = 2;
    script.keys.tap(KEY_MINUS, 1, 1);
    // Throws from within the rest of round 2's first tick, which is therefore the last call in the
    // log.
    script.before_tick = [](int round, int) {
        if (round == 2)
            throw fake::ScriptEnd();
    };
    driver::run(script);

    // The second rest of 1000 ms opens round 2. The tick after it must rest 3 ms, because one tick
    // of minus in round 1 took the speed from 1 to 3.
    int second_opening = driver::find_call("rest", "1000", driver::find_call("rest", "1000") + 1);
    ASSERT_GE(second_opening, 0);
    ASSERT_EQ(fake::find_call("rest", second_opening + 1), static_cast<int>(fake::calls.size()) - 1)
        << "the run should end at the first tick's rest of the second round";
    EXPECT_EQ(fake::calls.back().arg, "3");
}

struct QuitCase {
    const char *name;
    int round;
    int tick;
    std::vector<int> ticks;  // of each round played
    int player2_score;
};

void PrintTo(const QuitCase &c, std::ostream *os)
{
    *os << c.name;
}

class QuitKey : public DriverTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuitKey, EndsTheGameAtTheEndOfTheTickWithoutWaiting)
{
    const QuitCase c = GetParam();
    driver::Script script;
    script.rounds = 3;  // a key is there at every wait, should the game wait
    script.keys.tap(KEY_Q, c.tick, c.round);
    driver::Run run = driver::run(script);

    ASSERT_TRUE(run.returned);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.ticks, c.ticks);
    EXPECT_EQ(player2.Score, c.player2_score);

    // After the last vsync the log holds the game's way out. Only four kinds of call are compared,
    // and even in a crash tick there may be no rest and no readkey among them.
    int last_vsync = -1;
    for (size_t i = 0; i < fake::calls.size(); i++)
        if (fake::calls[i].name == "vsync")
            last_vsync = static_cast<int>(i);
    std::vector<std::string> after_last_tick;
    for (size_t i = last_vsync + 1; i < fake::calls.size(); i++) {
        const std::string &name = fake::calls[i].name;
        if (name == "rest" || name == "readkey" || name == "clear_keybuf" || name == "allegro_exit")
            after_last_tick.push_back(name);
    }
    EXPECT_EQ(after_last_tick, (std::vector<std::string>{"clear_keybuf", "allegro_exit"}));
}

// Left alone, player 2 crashes in tick 350. Q in that same tick still lets the crash count, hence
// the score of 1; Q in round 2 leaves the score from round 1 standing.
INSTANTIATE_TEST_SUITE_P(Moments, QuitKey,
                         ::testing::Values(QuitCase{"FirstTick", 1, 1, {1}, 0},
                                           QuitCase{"CrashTick", 1, 350, {350}, 1},
                                           QuitCase{"FirstTickOfTheNextRound", 2, 1, {350, 1}, 1}),
                         [](const auto &info) { return std::string(info.param.name); });

// Keys are read as they are at the start of a tick: one that goes down while the heads
// are drawn and up again before the next tick is never seen.
class KeyBetweenTicks : public DriverTest, public ::testing::WithParamInterface<int> {};

TEST_P(KeyBetweenTicks, IsNotSeen)
{
    const int code = GetParam();
    // Away from both limits, so that either speed key would show if it were seen.
    TheRest = 5;
    driver::Script script;
    script.tick_limit = 8;
    int tick_now = 0;
    // The script's own keys do not include this one, so KeyScript::apply() leaves it alone and the
    // test has to release it. This runs within the rest that opens a tick, before the game looks
    // at the keys.
    script.before_tick = [&](int, int tick) {
        tick_now = tick;
        fake::hold_key(code, false);
    };
    // The key goes down at the vsync of tick 5 and is let go by the hook above when tick 6 opens.
    script.on_call = [&](const fake::Call &call) {
        if (call.name == "vsync" && tick_now == 5)
            fake::hold_key(code, true);
    };
    driver::Run run = driver::run(script);

    EXPECT_EQ(run.ticks, std::vector<int>{8});
    EXPECT_EQ(player1.NextMove, 'R');
    EXPECT_EQ(player2.NextMove, 'L');
    EXPECT_EQ(quit, 0);
    EXPECT_EQ(TheRest, 5);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyBetweenTicks,
                         ::testing::Values(KEY_A, KEY_D, KEY_LEFT, KEY_RIGHT, KEY_Q, KEY_EQUALS, KEY_MINUS),
                         [](const auto &info) {
                             // Minus is the fallback, so a key added to the list needs a case of
                             // its own: GoogleTest refuses two equal names.
                             switch (info.param) {
                             case KEY_A: return "A";
                             case KEY_D: return "D";
                             case KEY_LEFT: return "Left";
                             case KEY_RIGHT: return "Right";
                             case KEY_Q: return "Q";
                             case KEY_EQUALS: return "Equals";
                             default: return "Minus";
                             }
                         });

}  // namespace
