/*
 * Checks the game's music from start-up to shutdown by running scripted games against the fake
 * Allegro library and comparing the calls it recorded. A test prepares media files, held keys and
 * the tick to end at, then calls run_game(), and afterwards compares the logged calls and the
 * printed text. Label 0 covers everything before the first tick, and later labels count on through
 * the rounds. The expectations rest on one rule: a tick first acts on the track chosen so far and
 * only then reads the keys, so a digit takes effect one tick after it is read.
 */
#include "fake_allegro.h"
#include "game.h"
#include "sound_fixture.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sound_test {
namespace {

// Together these three show a change of piece in full; calls_in_ticks gives them back in the order
// they were made, not in the order listed here.
const Calls music_calls = {"destroy_midi", "load_midi", "play_midi"};

// The exact text the game prints for a piece that it cannot load, whether the file is absent or
// holds something else.
std::string unreadable(const std::string &file)
{
    return "Error reading MIDI file '" + file + "'\n";
}

TEST_F(SoundTest, TitleMusicStartsBeforeTheTitleScreenWaitsForAKey)
{
    script.end_after_tick(1);
    run_game();

    // Sound is set up, and both the title piece and the crash sample are read, before the first
    // graphics mode is set. The change to 640x480 comes after the key but before tick 1, so it
    // still has label 0.
    EXPECT_EQ(calls_in_ticks({"install_mouse", "install_sound", "set_volume", "load_midi", "play_midi",
                              "load_sample", "set_gfx_mode", "readkey"},
                             0, 0),
              (Calls{"install_mouse", "install_sound -1,-1", "set_volume 150,200", "load_midi title.mid",
                     "play_midi title.mid looped", "load_sample scream.wav", "set_gfx_mode 800x600", "readkey",
                     "set_gfx_mode 640x480"}));
    EXPECT_EQ(output(), "");
}

struct HeldKeys {
    const char *name;
    std::vector<int> keys;
    const char *second_piece;  // read at tick 2, or "" when tick 1's piece stays
};

class HeldKeysTest : public SoundTest, public testing::WithParamInterface<HeldKeys> {};

// The keys are down from the title screen on: the first tick still starts track 1,
// since the keys are read only after it has chosen; whatever they pick is read once.
TEST_P(HeldKeysTest, FirstTickPlaysTrackOneThenTheLowestDigitHeld)
{
    // Held for all six ticks, so a game that read the piece again in each tick with the key down
    // would show more than one load.
    for (int code : GetParam().keys)
        script.hold(code, 1, 6);
    script.end_after_tick(6);
    run_game();

    // These two loads are common to all rows. For 7 and 3 held together the full list is title.mid
    // at 0, 1.mid at 1 and 3.mid at 2.
    Ticked expected = {{0, "title.mid"}, {1, "1.mid"}};
    // Tests the first character: an empty string means that no third load is expected.
    if (*GetParam().second_piece)
        expected.emplace_back(2, GetParam().second_piece);
    EXPECT_EQ(ticked_args("load_midi"), expected);
    EXPECT_EQ(output(), "");
}

// Rows with several digits list the higher one first, so the result cannot come from the order in
// which the keys were given. One held with nine adds no load, because track 1 wins and is already
// playing. Zero and the keypad digits choose nothing.
INSTANTIATE_TEST_SUITE_P(
    Digits, HeldKeysTest,
    testing::Values(HeldKeys{"None", {}, ""}, HeldKeys{"One", {KEY_1}, ""}, HeldKeys{"Two", {KEY_2}, "2.mid"},
                    HeldKeys{"Three", {KEY_3}, "3.mid"}, HeldKeys{"Four", {KEY_4}, "4.mid"},
                    HeldKeys{"Five", {KEY_5}, "5.mid"}, HeldKeys{"Six", {KEY_6}, "6.mid"},
                    HeldKeys{"Seven", {KEY_7}, "7.mid"}, HeldKeys{"Eight", {KEY_8}, "8.mid"},
                    HeldKeys{"NineIsTheTitlePiece", {KEY_9}, "title.mid"},
                    HeldKeys{"ThreeAndSeven", {KEY_7, KEY_3}, "3.mid"},
                    HeldKeys{"TwoFiveAndNine", {KEY_9, KEY_5, KEY_2}, "2.mid"},
                    HeldKeys{"OneAndNine", {KEY_9, KEY_1}, ""}, HeldKeys{"Zero", {KEY_0}, ""},
                    HeldKeys{"KeypadDigits",
                             {KEY_0_PAD, KEY_1_PAD, KEY_2_PAD, KEY_3_PAD, KEY_4_PAD, KEY_5_PAD, KEY_6_PAD,
                              KEY_7_PAD, KEY_8_PAD, KEY_9_PAD},
                             ""},
                    HeldKeys{"FourBeatsKeypadOne", {KEY_1_PAD, KEY_4}, "4.mid"}),
    [](const testing::TestParamInfo<HeldKeys> &info) { return std::string(info.param.name); });

TEST_F(SoundTest, EachChangeFreesTheOldPieceBeforeReadingAndLoopingTheNext)
{
    // Each hold that changes the track shows up one tick after it begins: 5 from tick 3 loads at
    // 4, 2 from tick 8 at 9, and 9 in tick 15 at 16.
    script.hold(KEY_5, 3, 4);
    script.hold(KEY_2, 8, 9);
    script.hold(KEY_2, 12, 12);  // already playing
    script.hold(KEY_9, 15, 15);
    // Leaves two ticks after the last change, in which a repeated load would show.
    script.end_after_tick(18);
    run_game();

    // A digit read in one tick is acted on at the start of the next.
    EXPECT_EQ(ticked_args("load_midi"), (Ticked{{0, "title.mid"}, {1, "1.mid"}, {4, "5.mid"}, {9, "2.mid"},
                                                {16, "title.mid"}}));
    // Starting at tick 1 leaves out the load of the title piece but keeps its release. Each group
    // of three frees the old piece first, so two pieces are never held at once.
    EXPECT_EQ(calls_in_ticks(music_calls, 1, 18),
              (Calls{"destroy_midi title.mid", "load_midi 1.mid", "play_midi 1.mid looped",
                     "destroy_midi 1.mid", "load_midi 5.mid", "play_midi 5.mid looped",
                     "destroy_midi 5.mid", "load_midi 2.mid", "play_midi 2.mid looped",
                     "destroy_midi 2.mid", "load_midi title.mid", "play_midi title.mid looped"}));
}

TEST_F(SoundTest, BothVolumesAreSetAfterTheRestOfEveryTick)
{
    // Must be set before the run. A plain run rests 1 ms a tick, so 7 makes this rest recognisable
    // and shows that the pause is taken from TheRest.
    TheRest = 7;
    script.hold(KEY_6, 4, 4);
    script.end_after_tick(10);
    run_game();

    for (int tick = 1; tick <= 10; tick++)
        EXPECT_EQ(calls_in_ticks({"set_volume"}, tick, tick), Calls{"set_volume 150,200"}) << "tick " << tick;
    // Starts at 1 because each set_volume is compared with the call just before it. The one made
    // at start-up has label 0 and is passed over, since no tick's rest comes before it.
    for (size_t i = 1; i < fake::calls.size(); i++) {
        if (fake::calls[i].name == "set_volume" && tick_of(i) > 0) {
            const fake::Call &before = fake::calls[i - 1];
            EXPECT_EQ(before.name + " " + before.arg, "rest 7") << "tick " << tick_of(i);
        }
    }
    // The 6 read in tick 4 is acted on in tick 5, after that tick's volume has been set.
    EXPECT_EQ(calls_in_ticks({"set_volume", "destroy_midi", "load_midi", "play_midi"}, 5, 5),
              (Calls{"set_volume 150,200", "destroy_midi 1.mid", "load_midi 6.mid", "play_midi 6.mid looped"}));
}

TEST_F(SoundTest, AMissingTrackIsReportedOnceEachTimeItIsChosen)
{
    // The file stays away for the whole run, so each new choice of track 3 has to fail afresh.
    remove_media("3.mid");
    script.hold(KEY_3, 3, 6);
    script.hold(KEY_3, 9, 10);  // the failed choice still stands: no second try
    // Choosing another track in between is what makes the next 3 a new choice and so a second
    // report.
    script.hold(KEY_4, 12, 12);
    script.hold(KEY_3, 15, 15);
    std::string after_first_choice;
    std::string after_second_press;
    // The snapshots are taken while the game runs, because the final output alone could not tell
    // which key press caused which message. Tick 8 lies after the first hold, tick 12 after the
    // second.
    script.at_tick(8, [&] { after_first_choice = output_so_far(); });
    script.at_tick(12, [&] { after_second_press = output_so_far(); });
    script.end_after_tick(18);
    run_game();

    EXPECT_EQ(after_first_choice, unreadable("3.mid"));
    // Still a single message: the hold in ticks 9 and 10 added nothing.
    EXPECT_EQ(after_second_press, unreadable("3.mid"));
    EXPECT_EQ(output(), unreadable("3.mid") + unreadable("3.mid"));
    // Silence is a null piece played like any other.
    EXPECT_EQ(calls_in_ticks(music_calls, 1, 18),
              (Calls{"destroy_midi title.mid", "load_midi 1.mid", "play_midi 1.mid looped",
                     "destroy_midi 1.mid", "load_midi 3.mid (failed)", "play_midi null looped",
                     "destroy_midi null", "load_midi 4.mid", "play_midi 4.mid looped",
                     "destroy_midi 4.mid", "load_midi 3.mid (failed)", "play_midi null looped"}));
}

// One set of damaged files with what it should print and play. The two texts are cumulative: the
// second includes whatever the title screen had already printed.
struct StartingPieces {
    const char *name;
    std::vector<std::string> removed;
    std::vector<std::string> spoiled;  // present but no music
    std::string printed_by_the_title_screen;
    std::string printed_after_five_ticks;
    Ticked played;
};

class StartingPiecesTest : public SoundTest, public testing::WithParamInterface<StartingPieces> {};

TEST_P(StartingPiecesTest, AnUnreadablePieceIsReportedOnceAndPlaysSilence)
{
    for (const std::string &file : GetParam().removed)
        remove_media(file);
    for (const std::string &file : GetParam().spoiled)
        write_media(file, "not a piece of music");
    // Track 1 is asked for in tick 1; the four ticks after it would show a repeated try or a
    // repeated message.
    script.end_after_tick(5);
    run_game();

    // The title piece is read before the title screen, so its failure is printed by then, while
    // that of 1.mid can appear only once the ticks run.
    EXPECT_EQ(output_at_title(), GetParam().printed_by_the_title_screen);
    EXPECT_EQ(output(), GetParam().printed_after_five_ticks);
    // A failed load does not skip the play call: null is played in its place, under the same
    // label.
    EXPECT_EQ(ticked_args("play_midi"), GetParam().played);
}

// Removing a file and spoiling it give the same results. In the row with neither piece, the
// message for title.mid stands in both texts and the one for 1.mid only in the second.
INSTANTIATE_TEST_SUITE_P(
    Files, StartingPiecesTest,
    testing::Values(
        StartingPieces{"BothThere", {}, {}, "", "", {{0, "title.mid looped"}, {1, "1.mid looped"}}},
        StartingPieces{"NoTitlePiece",
                       {"title.mid"},
                       {},
                       unreadable("title.mid"),
                       unreadable("title.mid"),
                       {{0, "null looped"}, {1, "1.mid looped"}}},
        StartingPieces{"NoFirstTrack",
                       {"1.mid"},
                       {},
                       "",
                       unreadable("1.mid"),
                       {{0, "title.mid looped"}, {1, "null looped"}}},
        StartingPieces{"Neither",
                       {"title.mid", "1.mid"},
                       {},
                       unreadable("title.mid"),
                       unreadable("title.mid") + unreadable("1.mid"),
                       {{0, "null looped"}, {1, "null looped"}}},
        StartingPieces{"TitlePieceNotMusic",
                       {},
                       {"title.mid"},
                       unreadable("title.mid"),
                       unreadable("title.mid"),
                       {{0, "null looped"}, {1, "1.mid looped"}}},
        StartingPieces{"FirstTrackNotMusic",
                       {},
                       {"1.mid"},
                       "",
                       unreadable("1.mid"),
                       {{0, "title.mid looped"}, {1, "null looped"}}}),
    [](const testing::TestParamInfo<StartingPieces> &info) { return std::string(info.param.name); });

TEST_F(SoundTest, WithoutASoundSystemTheGamePlaysOnAndStillReportsMissingTracks)
{
    // Makes the fake install_sound fail with this error text, as on a machine without sound.
    fake::install_sound_result = -1;
    fake::install_sound_error = "no sound hardware";
    remove_media("2.mid");
    script.hold(KEY_2, 3, 3);
    script.play_rounds(2);
    // Two ticks into the second round, so the run also passes through a crash and its sample
    // without a sound system.
    script.end_after_tick(last_tick_of_a_plain_round + 2);
    run_game();

    EXPECT_EQ(output_at_title(), "Error initialising sound system\nno sound hardware\n");
    EXPECT_EQ(output(), "Error initialising sound system\nno sound hardware\n" + unreadable("2.mid"));
    // Pieces are still read although sound failed, which is why the missing track is noticed: 2 is
    // read in tick 3 and its load fails in tick 4.
    EXPECT_EQ(ticked_args("load_midi"), (Ticked{{0, "title.mid"}, {1, "1.mid"}, {4, "2.mid (failed)"}}));
    EXPECT_EQ(fake::calls_named("vsync").size(), last_tick_of_a_plain_round + 2u);
    // One call at start-up and one in each of the last_tick_of_a_plain_round + 2 ticks, hence + 3.
    EXPECT_EQ(calls_in_ticks({"set_volume"}, 0, last_tick_of_a_plain_round + 2).size(),
              last_tick_of_a_plain_round + 3u);
}

TEST_F(SoundTest, ADigitReadInARoundsLastTickIsActedOnAtTheNextRoundsFirst)
{
    // Held only in the tick of the crash, so the round ends before the choice can be acted on; it
    // has to survive into the next round.
    script.hold(KEY_4, last_tick_of_a_plain_round, last_tick_of_a_plain_round);
    script.play_rounds(2);
    script.end_after_tick(last_tick_of_a_plain_round + 2);
    run_game();

    // Ticks are not numbered afresh in a new round, so this label covers the pause after the crash
    // as well as the new round's first tick.
    const int next_round_first_tick = last_tick_of_a_plain_round + 1;
    EXPECT_EQ(ticked_args("load_midi"), (Ticked{{0, "title.mid"}, {1, "1.mid"}, {next_round_first_tick, "4.mid"}}));
    // Between the two rounds the crash sound, the wait for a key and the new playfield
    // come first.
    EXPECT_EQ(calls_in_ticks({"play_sample", "readkey", "rest", "set_volume", "load_midi"}, next_round_first_tick,
                             next_round_first_tick),
              (Calls{"play_sample scream.wav 255,1000,1500,0", "rest 600", "readkey", "rest 1000", "rest 1",
                     "set_volume 150,200", "load_midi 4.mid"}));
}

// What was loaded before quitting and the calls that should release it, in order.
struct Shutdown {
    const char *name;
    std::vector<std::string> removed;
    int digit_held_at_tick_one;  // 0 for none
    Calls freed;
};

class ShutdownTest : public SoundTest, public testing::WithParamInterface<Shutdown> {};

// Quit in tick 3: the shutdown follows that tick.
TEST_P(ShutdownTest, SoundStopsThenThePieceAndTheSampleAreFreedBeforeTheLibraryCloses)
{
    for (const std::string &file : GetParam().removed)
        remove_media(file);
    // Read in tick 1, the digit changes the piece in tick 2, so the new piece is already playing
    // when Q goes down in tick 3.
    if (GetParam().digit_held_at_tick_one)
        script.hold(GetParam().digit_held_at_tick_one, 1, 1);
    script.hold(KEY_Q, 3, 3);
    // An exit code of 0 shows that the game ended by itself and not because the script ran out.
    EXPECT_EQ(run_game(), 0);

    // Everything after tick 3 is labelled 4. The title piece is not among the calls, since it was
    // freed when track 1 replaced it in tick 1.
    EXPECT_EQ(calls_in_ticks({"remove_sound", "destroy_midi", "destroy_sample", "allegro_exit"}, 4, 4),
              GetParam().freed);
}

// Where a load failed, the release is still called, with null, and its place in the order stays
// the same.
INSTANTIATE_TEST_SUITE_P(
    Media, ShutdownTest,
    testing::Values(
        Shutdown{"AllLoaded",
                 {},
                 0,
                 {"remove_sound", "destroy_midi 1.mid", "destroy_sample scream.wav", "allegro_exit"}},
        Shutdown{"AfterAChange",
                 {},
                 KEY_7,
                 {"remove_sound", "destroy_midi 7.mid", "destroy_sample scream.wav", "allegro_exit"}},
        Shutdown{"LastLoadFailed",
                 {"1.mid"},
                 0,
                 {"remove_sound", "destroy_midi null", "destroy_sample scream.wav", "allegro_exit"}},
        Shutdown{"NoCrashSound",
                 {"scream.wav"},
                 0,
                 {"remove_sound", "destroy_midi 1.mid", "destroy_sample null", "allegro_exit"}}),
    [](const testing::TestParamInfo<Shutdown> &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sound_test
