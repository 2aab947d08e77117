/*
 * Runs the scripted game against the fake Allegro library and checks what happens between a
 * round's last tick and the wait for a key. A test sets up the media files and the scripted keys,
 * calls run_game(), and then reads the scores, the recorded calls and their times. The media must
 * be arranged first, because the game reads the sample at start-up. Whatever follows tick n is
 * labelled n + 1, which is how the calls after a round are picked out of the log.
 */
#include "fake_allegro.h"
#include "game.h"
#include "sound_fixture.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <string>

namespace sound_test {
namespace {

const int crash_tick = last_tick_of_a_plain_round;
const int after_crash = crash_tick + 1;  // the tick label of what follows the round

const Calls after_round_calls = {"play_sample", "rest", "clear_keybuf", "readkey"};

// Searches from the end of the log, so after several rounds it finds the latest call. The
// reference points into fake::calls and holds only until that log changes.
const fake::Call &last_call(const std::string &name)
{
    // Static, so that the reference returned for a name not in the log outlives this call.
    static const fake::Call none{"none", "", -1};
    for (auto it = fake::calls.rbegin(); it != fake::calls.rend(); ++it)
        if (it->name == name)
            return *it;
    return none;
}

struct CrashSample {
    const char *name;
    bool removed;
    bool spoiled;  // present but no sound
    Calls after_round;
};

class CrashSampleTest : public SoundTest, public testing::WithParamInterface<CrashSample> {};

TEST_P(CrashSampleTest, ACrashPlaysTheSampleThenHoldsForSixHundredMillisecondsBeforeTheKeyWait)
{
    if (GetParam().removed)
        remove_media("scream.wav");
    if (GetParam().spoiled)
        write_media("scream.wav", "not a sound");
    EXPECT_EQ(run_game(), -1);  // no key for a second round

    EXPECT_EQ(player2.Score, 1);
    // Each tick makes one vsync, so the count shows that the round ran its full length and that no
    // second round began.
    EXPECT_EQ(fake::calls_named("vsync").size(), static_cast<size_t>(crash_tick));
    EXPECT_EQ(calls_in_ticks(after_round_calls, after_crash, after_crash), GetParam().after_round);
    // The rest of 600 ms is all the time that passes between the last vsync and the emptying of
    // the key buffer: 600 * 1000 = 600000 microseconds, with or without a sample.
    EXPECT_EQ(last_call("clear_keybuf").at_us - last_call("vsync").at_us, 600000);
    // An unreadable sample means silence without a message, unlike an unreadable piece of music.
    EXPECT_EQ(output(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Sample, CrashSampleTest,
    testing::Values(CrashSample{"Loaded",
                                false,
                                false,
                                {"play_sample scream.wav 255,1000,1500,0", "rest 600", "clear_keybuf", "readkey"}},
                    CrashSample{"Missing", true, false, {"rest 600", "clear_keybuf", "readkey"}},
                    CrashSample{"NotASound", false, true, {"rest 600", "clear_keybuf", "readkey"}}),
    [](const testing::TestParamInfo<CrashSample> &info) { return std::string(info.param.name); });

TEST_F(SoundTest, TheSampleReadAtStartUpSoundsAtEveryRoundsCrash)
{
    script.play_rounds(2);
    run_game();

    EXPECT_EQ(ticked_args("load_sample"), (Ticked{{0, "scream.wav"}}));
    // Ticks are counted on through both rounds: the second crash falls in tick 2 * crash_tick, so
    // its sample carries the label after that.
    EXPECT_EQ(ticked_args("play_sample"), (Ticked{{after_crash, "scream.wav 255,1000,1500,0"},
                                                  {2 * crash_tick + 1, "scream.wav 255,1000,1500,0"}}));
}

TEST_F(SoundTest, BothHeadsCrashingInOneTickSoundOnce)
{
    // Player 1 turns up at tick 200 and meets the top wall in the tick player 2 meets
    // the left one.
    script.hold(KEY_A, 200, 200);
    run_game();

    // A score counts the player's own crashes, so both rise here.
    EXPECT_EQ(player1.Score, 1);
    EXPECT_EQ(player2.Score, 1);
    EXPECT_EQ(fake::calls_named("vsync").size(), static_cast<size_t>(crash_tick));
    EXPECT_EQ(calls_in_ticks(after_round_calls, after_crash, after_crash),
              (Calls{"play_sample scream.wav 255,1000,1500,0", "rest 600", "clear_keybuf", "readkey"}));
}

struct Quitting {
    const char *name;
    int tick;
    int crashes_of_player2;
};

class QuittingTest : public SoundTest, public testing::WithParamInterface<Quitting> {};

TEST_P(QuittingTest, QuittingSoundsNoCrashAndDoesNotPause)
{
    script.hold(KEY_Q, GetParam().tick, GetParam().tick);
    EXPECT_EQ(run_game(), 0);

    EXPECT_EQ(player2.Score, GetParam().crashes_of_player2);
    EXPECT_EQ(fake::calls_named("vsync").size(), static_cast<size_t>(GetParam().tick));
    // With Q in tick 5 the calls that follow are labelled 6; of the four names only the emptying
    // of the key buffer is left.
    EXPECT_EQ(calls_in_ticks(after_round_calls, GetParam().tick + 1, GetParam().tick + 1), Calls{"clear_keybuf"});
    EXPECT_EQ(last_call("clear_keybuf").at_us, last_call("vsync").at_us);
}

// In the second row the crash still counts for player 2, but quitting in the same tick suppresses
// its sound and pause.
INSTANTIATE_TEST_SUITE_P(Ticks, QuittingTest,
                         testing::Values(Quitting{"WhileBothRun", 5, 0},
                                         Quitting{"InTheTickOfACrash", crash_tick, 1}),
                         [](const testing::TestParamInfo<Quitting> &info) { return std::string(info.param.name); });

class KeyBeforeTheWaitTest : public SoundTest, public testing::WithParamInterface<const char *> {};

// Only a key pressed after the crash sound starts the next round.
TEST_P(KeyBeforeTheWaitTest, IsDroppedAndTheWaitNeedsANewKey)
{
    // Made a string so that the comparison below is of text, not of pointers.
    const std::string when = GetParam();
    if (when == "DuringTheRound")
        script.at_tick(100, [] { fake::press_key(KEY_SPACE); });
    else
        script.on("rest", [](const fake::Call &c) {
            // The game rests in its ticks and between rounds too; only the argument 600 marks the
            // pause after a crash.
            if (c.arg == "600")
                fake::press_key(KEY_SPACE);
        });
    // The early key is gone once clear_keybuf has run, so readkey finds none and the run ends
    // there.
    EXPECT_EQ(run_game(), -1);

    EXPECT_EQ(fake::calls_named("vsync").size(), static_cast<size_t>(crash_tick));
    EXPECT_EQ(calls_in_ticks(after_round_calls, after_crash, after_crash),
              (Calls{"play_sample scream.wav 255,1000,1500,0", "rest 600", "clear_keybuf", "readkey"}));
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyBeforeTheWaitTest, testing::Values("DuringTheRound", "DuringTheCrashSound"),
                         [](const testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

}  // namespace
}  // namespace sound_test
