/*
 * Checks steering in two stages: MoveAround turns held keys into left or right requests, and
 * CheckKeys applies a request to a player's heading while also reading the quit and speed keys.
 * Both return the updated record, so most tests build a record, make one call and compare the
 * result field by field. The keyboard, clock and call list are fakes, while quit, stop and TheRest
 * are globals shared with the game. The fixture resets the state before each test; a test that
 * loops over cases with different held keys has to call fake::reset itself.
 */
#include "test_support.h"

#include "fake_allegro.h"
#include "game.h"
#include "player.h"
#include "stopkey.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Up: not held. Fresh: held, not yet used for a turn. Used: held, turn already given.
enum class Key { Up, Fresh, Used };
enum class Turn { None, Left, Right };

const char *Name(Key k)
{
    switch (k) {
    case Key::Up: return "up";
    case Key::Fresh: return "fresh";
    default: return "used";
    }
}

struct KeyPair {
    const char *who;
    int left, right;
};
// Both bindings run through the same table, which shows that MoveAround takes its key codes from
// the record it is given.
const KeyPair key_pairs[] = {{"player 1", KEY_A, KEY_D}, {"player 2", KEY_LEFT, KEY_RIGHT}};

void Hold(int code, Key state)
{
    fake::hold_key(code, state != Key::Up);
}

// Gives the latch a key in this state would have before the call: 0 is open, so a press may turn,
// and 1 is closed, so the press has been used. A key that is up could have either, so the caller
// picks.
int Latch(Key state, int latch_when_up)
{
    switch (state) {
    case Key::Up: return latch_when_up;
    case Key::Fresh: return 0;
    default: return 1;
    }
}

class MoveAroundTest : public GameStateTest {};

TEST_F(MoveAroundTest, OutcomeForEveryStateOfTheTwoKeys)
{
    struct Case {
        Key left, right;
        Turn turn;
        int stop_left, stop_right;
    };
    // All nine pairings of the three states. A fresh left key wins over a fresh right one, and the
    // right latch then stays 0 so that press is not lost. A used key gives no turn but does not
    // block the other one: used left with fresh right turns right. A key that is up ends with its
    // latch at 0.
    const Case cases[] = {
        {Key::Up, Key::Up, Turn::None, 0, 0},       {Key::Fresh, Key::Up, Turn::Left, 1, 0},
        {Key::Fresh, Key::Fresh, Turn::Left, 1, 0}, {Key::Fresh, Key::Used, Turn::Left, 1, 1},
        {Key::Up, Key::Fresh, Turn::Right, 0, 1},   {Key::Used, Key::Fresh, Turn::Right, 1, 1},
        {Key::Up, Key::Used, Turn::None, 0, 1},     {Key::Used, Key::Up, Turn::None, 1, 0},
        {Key::Used, Key::Used, Turn::None, 1, 1},
    };
    for (const KeyPair &pair : key_pairs) {
        for (const Case &c : cases) {
            // The expected result does not depend on this value: a released key opens its latch
            // whether it was open or closed before.
            for (int latch_when_up : {0, 1}) {
                // Two bits hold the requests left from an earlier call: the low bit is MoveLeft,
                // the high bit MoveRight, so 2 means 0/1. No expected value uses them, so a
                // request that survived from the previous call would fail here.
                for (int stale : {0, 1, 2, 3}) {
                    SCOPED_TRACE(std::string(pair.who) + ": left " + Name(c.left) + ", right " + Name(c.right) +
                                 ", latch of a key up " + std::to_string(latch_when_up) + ", requests before " +
                                 std::to_string(stale & 1) + "/" + std::to_string(stale >> 1));
                    fake::reset();
                    Hold(pair.left, c.left);
                    Hold(pair.right, c.right);
                    const StopKey before{stale & 1, stale >> 1, pair.left, pair.right, Latch(c.left, latch_when_up),
                                         Latch(c.right, latch_when_up)};

                    const StopKey expected{c.turn == Turn::Left, c.turn == Turn::Right, pair.left, pair.right,
                                           c.stop_left, c.stop_right};
                    EXPECT_TRUE(SameKeys(MoveAround(before), expected));
                }
            }
        }
    }
}

TEST_F(MoveAroundTest, OnePressGivesOneTurn)
{
    StopKey keys = StartKeys(KEY_A, KEY_D);
    keys = MoveAround(keys);  // nothing held yet: the start latches open
    std::vector<int> lefts;
    // Each value is one call. The presses begin at calls 1, 6 and 9, and only those give a 1; the
    // calls between see a key still held or released. A single released call is enough to arm the
    // next press, as call 8 does for call 9.
    for (bool down : {true, true, true, false, false, true, true, false, true}) {
        fake::hold_key(KEY_A, down);
        keys = MoveAround(keys);
        lefts.push_back(keys.MoveLeft);
        EXPECT_EQ(keys.MoveRight, 0);
    }
    EXPECT_EQ(lefts, (std::vector<int>{1, 0, 0, 0, 0, 1, 0, 0, 1}));
}

// StartKeys has to begin with the latches closed, otherwise a key still down from before would
// turn the player on the first call. The call made with the key up opens the latch, and only the
// press after it counts.
TEST_F(MoveAroundTest, AKeyHeldWhenTheRoundStartsDoesNotTurnUntilPressedAgain)
{
    fake::hold_key(KEY_RIGHT, true);
    StopKey keys = StartKeys(KEY_LEFT, KEY_RIGHT);
    for (int call = 0; call < 3; call++) {
        keys = MoveAround(keys);
        EXPECT_EQ(keys.MoveRight, 0) << "call " << call;
    }
    fake::hold_key(KEY_RIGHT, false);
    keys = MoveAround(keys);
    EXPECT_EQ(keys.MoveRight, 0);
    fake::hold_key(KEY_RIGHT, true);
    keys = MoveAround(keys);
    EXPECT_EQ(keys.MoveRight, 1);
}

// Left wins the first call; the right key's latch is still open for the next.
TEST_F(MoveAroundTest, BothKeysPressedTogetherTurnLeftThenRight)
{
    fake::hold_key(KEY_A, true);
    fake::hold_key(KEY_D, true);
    // Written out by hand with both latches open, because the record from StartKeys would ignore
    // keys that are already down.
    StopKey keys = {0, 0, KEY_A, KEY_D, 0, 0};
    std::vector<std::pair<int, int>> requests;
    for (int call = 0; call < 3; call++) {
        keys = MoveAround(keys);
        requests.push_back({keys.MoveLeft, keys.MoveRight});
    }
    // The first call uses the left press, the second finds left used and takes the right one, and
    // the third finds both used.
    EXPECT_EQ(requests, (std::vector<std::pair<int, int>>{{1, 0}, {0, 1}, {0, 0}}));
}

TEST_F(MoveAroundTest, OnlyThePlayersOwnKeysSteer)
{
    struct Case {
        const char *who;
        int left, right;
        std::vector<int> held;
    };
    const Case cases[] = {
        {"player 1", KEY_A, KEY_D, {KEY_LEFT, KEY_RIGHT, KEY_S, KEY_W, KEY_Q}},
        {"player 2", KEY_LEFT, KEY_RIGHT, {KEY_4_PAD, KEY_6_PAD, KEY_A, KEY_D, KEY_UP, KEY_DOWN}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.who);
        // Without this the arrow keys held for player 1's case would still be down in player 2's,
        // where they do steer.
        fake::reset();
        for (int code : c.held)
            fake::hold_key(code, true);
        const StopKey after = MoveAround({0, 0, c.left, c.right, 0, 0});
        // The latches must stay open too: a foreign key that closed one would swallow the player's
        // next real press.
        EXPECT_TRUE(SameKeys(after, StopKey{0, 0, c.left, c.right, 0, 0}));
    }
}

class CheckKeysTest : public GameStateTest {};

// Builds a record whose LastMove is '?', which is no heading, so a test can tell whether CheckKeys
// wrote that field. The other fields keep their scrambled values.
Player Heading(char heading, int move_left, int move_right)
{
    Player p = ScrambledRecord();
    p.LastMove = '?';
    p.NextMove = heading;
    p.theKeys.MoveLeft = move_left;
    p.theKeys.MoveRight = move_right;
    return p;
}

TEST_F(CheckKeysTest, AQuarterTurnEitherWayFromEveryHeading)
{
    struct Case {
        char heading, after_left, after_right;
    };
    // Each row is the heading, then the result of a left and of a right turn: from 'R', left gives
    // 'U' and right gives 'D'.
    for (const Case &c : {Case{'R', 'U', 'D'}, Case{'U', 'L', 'R'}, Case{'L', 'D', 'U'}, Case{'D', 'R', 'L'}}) {
        for (Turn turn : {Turn::Left, Turn::Right}) {
            SCOPED_TRACE(std::string("heading ") + c.heading + (turn == Turn::Left ? ", left" : ", right"));
            const Player before = Heading(c.heading, turn == Turn::Left, turn == Turn::Right);
            // Only the two heading fields may change. The request itself stays set in the returned
            // record; it is MoveAround that works it out afresh on the next call.
            Player expected = before;
            expected.LastMove = c.heading;
            expected.NextMove = turn == Turn::Left ? c.after_left : c.after_right;
            EXPECT_TRUE(SameRecord(CheckKeys(before), expected));
        }
    }
}

// Without a request even LastMove is left alone, so the '?' has to survive.
TEST_F(CheckKeysTest, NoRequestLeavesTheRecordAsItWas)
{
    for (char heading : {'R', 'U', 'L', 'D', 'X'}) {
        SCOPED_TRACE(std::string("heading ") + heading);
        const Player before = Heading(heading, 0, 0);
        EXPECT_TRUE(SameRecord(CheckKeys(before), before));
    }
}

TEST_F(CheckKeysTest, AnUnknownHeadingDoesNotTurn)
{
    // The lower-case 'u' shows that headings are matched by exact case. LastMove still takes the
    // old heading here, so a request copies it even when no turn follows.
    for (char heading : {'X', 'u', '\0'}) {
        for (Turn turn : {Turn::Left, Turn::Right}) {
            SCOPED_TRACE(static_cast<int>(heading));
            const Player after = CheckKeys(Heading(heading, turn == Turn::Left, turn == Turn::Right));
            EXPECT_EQ(after.NextMove, heading);
            EXPECT_EQ(after.LastMove, heading);
        }
    }
}

TEST_F(CheckKeysTest, FourTurnsTheSameWayComeBackToTheStart)
{
    for (Turn turn : {Turn::Left, Turn::Right}) {
        // One request is enough for four turns, since CheckKeys does not clear it and each result
        // is fed into the next call.
        Player p = Heading('R', turn == Turn::Left, turn == Turn::Right);
        std::string headings;
        for (int i = 0; i < 4; i++) {
            p = CheckKeys(p);
            headings += p.NextMove;
        }
        EXPECT_EQ(headings, turn == Turn::Left ? "ULDR" : "DLUR");
    }
}

// Returns the argument of each recorded rest call as text, in order, so one comparison checks both
// how many pauses there were and how long they lasted.
std::vector<std::string> RestsTaken()
{
    std::vector<std::string> rests;
    for (const fake::Call &c : fake::calls_named("rest"))
        rests.push_back(c.arg);
    return rests;
}

// Quit, faster and slower, read through a player's CheckKeys as a tick reads them.
TEST_F(CheckKeysTest, TheQuitAndSpeedKeys)
{
    struct Case {
        const char *what;
        std::vector<int> held;
        int rest_before, stop_before;
        int quit, stop, rest_after;
        bool pauses;
    };
    // Q is looked at first, then equals, then minus, and only the first one held has an effect. At
    // the fastest speed equals still shuts out minus, so TheRest stays 1 instead of going to 2.
    // TheRest keeps within 1 to 30, and a pause happens only when it changes. A stop that is
    // already 1 is never cleared.
    const Case cases[] = {
        {"nothing held", {}, 5, 0, 0, 0, 5, false},
        {"nothing held, round over", {}, 5, 1, 0, 1, 5, false},
        {"Q", {KEY_Q}, 5, 0, 1, 1, 5, false},
        {"Q in a round already over", {KEY_Q}, 5, 1, 1, 1, 5, false},
        {"Q before equals and minus", {KEY_Q, KEY_EQUALS, KEY_MINUS}, 5, 0, 1, 1, 5, false},
        {"equals", {KEY_EQUALS}, 5, 0, 0, 0, 4, true},
        {"equals down to the fastest", {KEY_EQUALS}, 2, 0, 0, 0, 1, true},
        {"equals at the fastest", {KEY_EQUALS}, 1, 0, 0, 0, 1, false},
        {"equals from the slowest", {KEY_EQUALS}, 30, 0, 0, 0, 29, true},
        {"equals, round over", {KEY_EQUALS}, 5, 1, 0, 1, 4, true},
        {"minus", {KEY_MINUS}, 5, 0, 0, 0, 6, true},
        {"minus from the fastest", {KEY_MINUS}, 1, 0, 0, 0, 2, true},
        {"minus up to the slowest", {KEY_MINUS}, 29, 0, 0, 0, 30, true},
        {"minus at the slowest", {KEY_MINUS}, 30, 0, 0, 0, 30, false},
        {"equals before minus", {KEY_EQUALS, KEY_MINUS}, 5, 0, 0, 0, 4, true},
        {"equals before minus at the fastest", {KEY_EQUALS, KEY_MINUS}, 1, 0, 0, 0, 1, false},
        {"keypad plus and minus", {KEY_PLUS_PAD, KEY_MINUS_PAD}, 5, 0, 0, 0, 5, false},
        {"steering keys", {KEY_A, KEY_D, KEY_LEFT, KEY_RIGHT}, 5, 0, 0, 0, 5, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fake::reset();
        for (int code : c.held)
            fake::hold_key(code, true);
        // These three are game globals, so each case sets them by hand to keep the previous row's
        // result out of this one.
        quit = 0;
        stop = c.stop_before;
        TheRest = c.rest_before;
        const Player before = Heading('R', 0, 0);

        // None of these keys may touch the player's record; their effects show only in the globals
        // and the fake clock.
        EXPECT_TRUE(SameRecord(CheckKeys(before), before));
        EXPECT_EQ(quit, c.quit);
        EXPECT_EQ(stop, c.stop);
        EXPECT_EQ(TheRest, c.rest_after);
        EXPECT_EQ(RestsTaken(), c.pauses ? std::vector<std::string>{"100"} : std::vector<std::string>{});
        // A rest of 100 milliseconds moves the fake clock by 100000 microseconds.
        EXPECT_EQ(fake::now_us, c.pauses ? 100000 : 0);
    }
}

TEST_F(CheckKeysTest, QuitDoesNotHoldBackATurn)
{
    fake::hold_key(KEY_Q, true);
    const Player after = CheckKeys(Heading('U', 0, 1));
    EXPECT_EQ(after.NextMove, 'R');
    EXPECT_EQ(quit, 1);
    EXPECT_EQ(stop, 1);
}

// A held key steps the speed once per read, pausing each time, until the limit.
TEST_F(CheckKeysTest, HoldingMinusStepsTheSpeedToTheSlowestThenStops)
{
    fake::hold_key(KEY_MINUS, true);
    TheRest = 1;
    std::vector<int> speeds;
    // From 1 it takes 29 reads to reach 30, so the last two of the 31 run at the limit and must
    // neither step nor pause.
    for (int read = 0; read < 31; read++) {
        // The returned record can be dropped because the speed is kept in TheRest.
        CheckKeys(Heading('R', 0, 0));
        speeds.push_back(TheRest);
    }
    std::vector<int> expected;
    for (int rest = 2; rest <= 30; rest++)
        expected.push_back(rest);
    expected.push_back(30);
    expected.push_back(30);
    EXPECT_EQ(speeds, expected);
    EXPECT_EQ(RestsTaken().size(), 29u);
    EXPECT_EQ(fake::now_us, 29 * 100000LL);
}

TEST_F(CheckKeysTest, HoldingEqualsStepsTheSpeedToTheFastestThenStops)
{
    fake::hold_key(KEY_EQUALS, true);
    TheRest = 30;
    // Going from 30 to 1 also takes 29 steps, which leaves two reads at the limit without a pause.
    for (int read = 0; read < 31; read++)
        CheckKeys(Heading('R', 0, 0));
    EXPECT_EQ(TheRest, 1);
    EXPECT_EQ(RestsTaken().size(), 29u);
    EXPECT_EQ(fake::now_us, 29 * 100000LL);
}

}  // namespace
