/*
 * Runs the game with its MIDI files spoilt, missing or replaced, and checks what it prints and
 * what it passes to load_midi and play_midi. Each test prepares the files first, then scripts the
 * keys and the end of the run, then calls run_game, and reads the recorded output and calls only
 * after that. An unreadable piece must give an error line and a null piece at the tick it is read,
 * a readable one no output at all. ask_for and pieces_played rest on the same tick numbers, so
 * they must change together.
 */
#include "fake_allegro.h"
#include "game.h"
#include "hostile_media.h"
#include "sound_fixture.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace hostile_test {
namespace {

using sound_test::SoundTest;
using sound_test::Ticked;
using sound_test::ticked_args;

// A track chosen in tick 3 is read in tick 4, which leaves four more ticks to show that the game
// goes on.
const int end_tick = 8;

std::string unreadable(const std::string &piece)
{
    // The text must match to the last character, newline included, because the tests compare the
    // whole output with it.
    return "Error reading MIDI file '" + piece + "'\n";
}

// The title piece plays from the start, track 1 from the first tick; any other track
// is chosen by its digit in tick 3 and read at the start of tick 4. 0 stands for the
// start-up.
int ask_for(sound_test::TickScript &script, const std::string &piece)
{
    if (piece == "title.mid")
        return 0;
    // Takes the first character as the track number, so "6.mid" gives 6. A name that starts with
    // anything but a digit must be handled before this line.
    const int track = piece[0] - '0';
    if (track == 1)
        return 1;
    // Allegro numbers KEY_0 to KEY_9 in sequence, so track 6 is KEY_6. The key is down in tick 3
    // alone.
    script.hold(KEY_0 + track, 3, 3);
    return 4;
}

// What play_midi was given at each tick: track 1 at tick 1 after the title piece, and
// silence for `silent` when it is read.
Ticked pieces_played(const std::string &asked_for, int when, bool silent)
{
    Ticked played = {{0, "title.mid looped"}, {1, "1.mid looped"}};
    if (when == 4)
        played.emplace_back(4, asked_for + " looped");
    // Only the entry of the tick in question falls silent. For "6.mid" at 4 the title and track 1
    // stay and tick 4 becomes null; for "title.mid" at 0 the first entry becomes null and track 1
    // still plays at tick 1.
    for (auto &[tick, piece] : played)
        if (tick == when && silent)
            piece = "null looped";
    return played;
}

using BadPieceCase = std::tuple<std::string, Damage>;

class BadPiece : public SoundTest, public testing::WithParamInterface<BadPieceCase> {};

// The fixture's piece: a 14-byte header with the track count at 10 and the division at
// 12, the track's header with its length at 18, and 12 bytes of events from 22 on.
TEST_P(BadPiece, IsReportedOncePlaysSilenceAndTheGameGoesOn)
{
    const auto &[piece, damage] = GetParam();
    // The damage is made from the good copy already in the current directory, so this must come
    // before run_game.
    if (!apply(damage, piece))
        GTEST_SKIP() << "root reads a file of mode 000; the link to itself stands for a path that cannot be opened";
    const int when = ask_for(script, piece);
    script.end_after_tick(end_tick);
    run_game();

    // An exact match also proves that the piece is reported once: a second line would fail here.
    EXPECT_EQ(output(), unreadable(piece));
    EXPECT_EQ(ticked_args("play_midi"), pieces_played(piece, when, true));
    // One vsync for each tick up to the end shows that the bad piece did not stop the game early.
    EXPECT_EQ(fake::calls_named("vsync").size(), static_cast<size_t>(end_tick));
}

// The cuts fall on the edges of the layout: 13 is one byte short of the header, 14 leaves no
// track, 22 leaves a track header without events, 30 drops the four bytes of the end-of-track
// event and 33 only its last byte. Patches that contain a zero byte pass their length, since a
// plain literal would stop at it. The sysex patch claims 127 bytes where 9 are left, and the meta
// patch 64 where 8 are left.
const std::vector<Damage> bad_pieces =
    std::vector<Damage>{
        missing(),
        cut_to(4),
        cut_to(13),
        cut_to(14),
        cut_to(22),
        cut_to(30),
        cut_to(33),
        patched("WrongMagic", 0, "X"),
        patched("FormatTwo", 8, u16_be(2)),
        patched("NoTracks", 10, u16_be(0)),
        patched("TwoTracksInTheHeaderOneInTheFile", 10, u16_be(2)),
        patched("ThirtyThreeTracks", 10, u16_be(33)),
        patched("TrackLengthPastTheFile", 18, u32_be(1000)),
        patched("TrackLengthShortOfItsEnd", 18, u32_be(8)),
        patched("NoTrackLength", 18, u32_be(0)),
        patched("FiveByteDeltaTime", 22, "\xff\xff\xff\xff\x7f"),
        patched("DataBeforeAnyStatus", 23, "\x10"),
        patched("SysexPastTheTrack", 22, std::string("\x00\xf0\x7f\x7f", 4)),
        patched("MetaPastTheTrack", 22, std::string("\x00\xff\x01\x40", 4)),
        patched("EndOfTrackWithALength", 33, "\x01"),
        fixture_file("midi_riff_negative_chunk.mid"),
        fixture_file("midi_riff_seek_back.mid"),
        fixture_file("midi_track_length_huge.mid"),
        fixture_file("midi_division_zero.mid"),
        fixture_file("midi_no_end_of_track.mid"),
        fixture_file("midi_program_change_status_byte.mid"),
        fixture_file("midi_delta_past_track.mid"),
        fixture_file("midi_patch_scan_misread.mid"),
        fixture_file("midi_patch_scan_loop.mid"),
        fixture_file("midi_zero_length.mid"),
    } +
    file_system_damage();

// Joins piece and damage, as in "6mid_FormatTwo". The names of the damages must stay distinct once
// reduced to letters and digits, because googletest refuses duplicates.
std::string bad_piece_name(const testing::TestParamInfo<BadPieceCase> &info)
{
    return test_name(std::get<0>(info.param)) + "_" + test_name(std::get<1>(info.param).name);
}

// The three pieces stand for the three moments at which ask_for says a piece is read: the
// start-up, tick 1 and tick 4.
INSTANTIATE_TEST_SUITE_P(Damage, BadPiece,
                         testing::Combine(testing::Values("title.mid", "1.mid", "6.mid"),
                                          testing::ValuesIn(bad_pieces)),
                         bad_piece_name);

class MissingPiece : public SoundTest, public testing::WithParamInterface<std::string> {};

TEST_P(MissingPiece, IsReportedWhenItIsAskedFor)
{
    const std::string &piece = GetParam();
    remove_media(piece);
    const int when = ask_for(script, piece);
    script.end_after_tick(end_tick);
    run_game();

    EXPECT_EQ(output(), unreadable(piece));
    EXPECT_EQ(ticked_args("play_midi"), pieces_played(piece, when, true));
}

// All nine names are listed, so the digits 2 to 8 each go through the key press in ask_for.
INSTANTIATE_TEST_SUITE_P(EachPiece, MissingPiece,
                         testing::Values("title.mid", "1.mid", "2.mid", "3.mid", "4.mid", "5.mid", "6.mid", "7.mid",
                                         "8.mid"),
                         [](const testing::TestParamInfo<std::string> &info) { return test_name(info.param); });

TEST_F(SoundTest, WithNoPieceAndNoCrashSoundTwoRoundsPlayInSilenceAndTheGameQuits)
{
    for (const char *file : {"title.mid", "1.mid", "2.mid", "3.mid", "4.mid", "5.mid", "6.mid", "7.mid", "8.mid",
                             "scream.wav"})
        remove_media(file);
    // Key 2 asks for 2.mid, and key 9 for the title piece again, which is why title.mid is
    // reported twice below.
    script.hold(KEY_2, 3, 3);
    script.hold(KEY_9, 6, 6);
    script.play_rounds(2);
    // Counted from the last tick of the first round, so that keys 8 and Q both fall in the second
    // one. Key 8 comes two ticks before Q, which leaves time for 8.mid to be read and reported.
    const int second_round_tick = sound_test::last_tick_of_a_plain_round + 5;
    script.hold(KEY_8, second_round_tick - 2, second_round_tick - 2);
    script.hold(KEY_Q, second_round_tick, second_round_tick);

    // 0 is the game's own exit after Q; a run that the script ends returns -1.
    EXPECT_EQ(run_game(), 0);
    EXPECT_EQ(output(), unreadable("title.mid") + unreadable("1.mid") + unreadable("2.mid") + unreadable("title.mid") +
                            unreadable("8.mid"));
    for (const auto &[tick, piece] : ticked_args("play_midi"))
        EXPECT_EQ(piece, "null looped") << "tick " << tick;
    // The loop above would pass with no calls at all, so the count is checked as well: one call
    // for each of the five reports.
    EXPECT_EQ(ticked_args("play_midi").size(), 5u);
    EXPECT_TRUE(fake::calls_named("play_sample").empty());
    EXPECT_EQ(player2.Score, 1);
}

// A piece as the format allows it, built from the events the check walks.
std::string standard_file(const std::vector<std::string> &tracks, unsigned division = 96)
{
    // Format 1 is for several tracks and format 0 for a single one. The 6 is the length of the
    // three 16-bit fields that follow it.
    std::string file = "MThd" + u32_be(6) + u16_be(tracks.size() > 1 ? 1 : 0) + u16_be(tracks.size()) +
                       u16_be(division);
    // The length covers the whole string, so each track must bring its own end-of-track event, and
    // bytes added after that event still count as part of the track.
    for (const std::string &track : tracks)
        file += "MTrk" + u32_be(track.size()) + track;
    return file;
}

// The explicit lengths keep the leading zero byte, a delta time of 0, from ending the string at
// once.
const std::string end_of_track("\x00\xff\x2f\x00", 4);
const std::string one_note("\x00\x90\x3c\x40\x60\x80\x3c\x40", 8);

// The name becomes the test's name unchanged, so it may hold only letters, digits and underscores.
struct GoodPiece {
    const char *name;
    std::string file;
};

class GoodPieceTest : public SoundTest, public testing::WithParamInterface<GoodPiece> {};

TEST_P(GoodPieceTest, PlaysWithoutAMessage)
{
    // Track 6 is read only after its key, so the title piece and track 1 play from the fixture's
    // own files first.
    write_media("6.mid", GetParam().file);
    ask_for(script, "6.mid");
    script.end_after_tick(end_tick);
    run_game();

    EXPECT_EQ(output(), "");
    EXPECT_EQ(ticked_args("play_midi"), pieces_played("6.mid", 4, false));
}

// Holds a time signature and a tempo but no notes. It must stand below end_of_track, because
// globals in one file are initialised in the order they are written.
const std::string conductor = std::string("\x00\xff\x58\x04\x04\x02\x18\x08", 8) +
                              std::string("\x00\xff\x51\x03\x07\xa1\x20", 7) + end_of_track;
// The drum's delta time 0x83 0x60 is 3 * 128 + 96 = 480 ticks.
const std::string everything_on_one_channel =
    std::string("\x00\xc0\x18", 3) +                   // program change
    std::string("\x00\xb0\x07\x64\x00\x0a\x40", 7) +   // two controllers, the second by running status
    std::string("\x00\xe0\x00\x40\x00\xd0\x30", 7) +   // pitch bend, channel pressure
    std::string("\x00\xf0\x03\x7e\x00\xf7", 6) +       // a sysex message
    std::string("\x00\xa0\x3c\x20", 4) +               // key pressure
    std::string("\x00\x99\x24\x64\x83\x60\x24\x00", 8) +  // a drum, ended by velocity 0 a long delta later
    end_of_track;

// Four bytes of seven bits each give 0x0fffffff, or 268435455 ticks, the most a delta time can
// hold. FiveByteDeltaTime above is one byte longer and must be refused.
const std::string longest_delta_time =
    std::string("\x00\x90\x3c\x40\xff\xff\xff\x7f\x80\x3c\x40", 11) + end_of_track;

std::string wrapped_in_riff(const std::string &piece)
{
    // The 12 counts "RMID", "data" and the inner length, so a piece of 34 bytes gives an outer
    // size of 46. RIFF sizes are little-endian, unlike those inside the piece.
    return "RIFF" + u32_le(12 + piece.size()) + "RMIDdata" + u32_le(piece.size()) + piece;
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, GoodPieceTest,
    testing::Values(GoodPiece{"OneNote", sound_test::one_note_midi()},
                    GoodPiece{"ConductorTrackAndEveryKind", standard_file({conductor, everything_on_one_channel})},
                    GoodPiece{"SilentTrackBesideOneThatLasts", standard_file({end_of_track, one_note + end_of_track})},
                    GoodPiece{"LongestDeltaTime", standard_file({longest_delta_time})},
                    GoodPiece{"TimecodeDivision", standard_file({one_note + end_of_track}, 0xe728)},
                    GoodPiece{"WrappedInRiff", wrapped_in_riff(sound_test::one_note_midi())},
                    GoodPiece{"BytesAfterTheEndOfTrack", standard_file({one_note + end_of_track + "\x10\x20"})}),
    [](const testing::TestParamInfo<GoodPiece> &info) { return std::string(info.param.name); });

TEST_F(SoundTest, TheBuildsOwnPiecesAllPlayWithoutAMessage)
{
    const std::string built = TRAILS_MEDIA_DIR_FOR_TESTS;
    for (const char *piece : {"title.mid", "1.mid", "2.mid", "3.mid", "4.mid", "5.mid", "6.mid", "7.mid", "8.mid"}) {
        if (!std::filesystem::exists(built + "/" + piece))
            GTEST_SKIP() << "no " << piece << " built in " << built;
        write_media(piece, read_file(built + "/" + piece));
    }
    Ticked expected = {{0, "title.mid"}, {1, "1.mid"}};
    for (int track = 2; track <= 9; track++) {
        // Each key gets a tick of its own and its piece is loaded one tick later: key 2 in tick 4
        // loads in tick 5, and key 9 in tick 18 loads the title piece in tick 19. The run must
        // therefore last beyond tick 19.
        script.hold(KEY_0 + track, 2 * track, 2 * track);
        expected.emplace_back(2 * track + 1, track == 9 ? "title.mid" : std::to_string(track) + ".mid");
    }
    script.end_after_tick(20);
    run_game();

    EXPECT_EQ(output(), "");
    EXPECT_EQ(ticked_args("load_midi"), expected);
}

}  // namespace
}  // namespace hostile_test
