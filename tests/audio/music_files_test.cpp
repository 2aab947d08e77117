/*
 * Checks the tunes as a player would meet them: the parameterised tests take one file each, and
 * the last test compares all of them. They share one path, in which midi_reader decodes the file,
 * note-ons are paired with note-offs track by track, and tempo and metre are picked up on the way,
 * giving a Tune measured in ticks. Nothing is cached, so each call decodes the file afresh. File
 * names are relative, so the tests must run in the directory that holds the tunes and patches.cfg.
 */
#include "digmid_index.h"
#include "midi_reader.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>

namespace {

const char* const music_files[] = {"title.mid", "1.mid", "2.mid", "3.mid", "4.mid",
                                   "5.mid", "6.mid", "7.mid", "8.mid"};

// Status bytes count channels from 0, so this is channel ten; failure messages add one in the same
// way.
constexpr int drum_channel = 9;

struct Sounding {
    int channel;
    int key;
    std::uint32_t start;
    std::uint32_t stop;
};

// The tune as heard: its metre, tempo, instruments and notes.
struct Tune {
    midi_reader::File file;
    // The MIDI default, 120 quarters a minute, which stands when a file sets no tempo.
    std::uint32_t microseconds_per_quarter = 500000;
    int beats_per_bar = 4;
    std::map<int, int> programs;  // channel to program
    std::vector<Sounding> notes;

    // A beat is a quarter note here, and only the numerator of the metre is kept: 3 beats at 96
    // ticks make a bar of 288.
    std::uint32_t beat_ticks() const { return static_cast<std::uint32_t>(file.division); }
    std::uint32_t bar_ticks() const { return beat_ticks() * static_cast<std::uint32_t>(beats_per_bar); }
    std::uint32_t end_tick() const { return file.tracks.empty() ? 0 : file.tracks.front().end_tick; }
    // One tempo covers the whole tune: 3840 ticks at 96 a quarter and 500000 microseconds give 40
    // * 0.5 = 20 seconds.
    double seconds() const { return end_tick() * (microseconds_per_quarter / 1e6) / file.division; }
};

void read_meta(Tune& tune, const midi_reader::Event& event)
{
    // The tempo follows the type as three bytes, high first: 0x07 0xA1 0x20 is 500000.
    if (event.data[0] == 0x51)
        tune.microseconds_per_quarter = (event.data[1] << 16) | (event.data[2] << 8) | event.data[3];
    if (event.data[0] == 0x58)
        tune.beats_per_bar = event.data[1];
}

// A note-on waits in started, under its channel and key, until its note-off in the same track
// completes it. A note that is never released is left out of tune.notes.
void read_track_notes(Tune& tune, const midi_reader::Track& track)
{
    std::map<std::pair<int, int>, std::uint32_t> started;
    for (const midi_reader::Event& event : track.events) {
        int kind = event.status & 0xF0, channel = event.status & 0x0F;
        if (event.status == 0xFF)
            read_meta(tune, event);
        else if (kind == 0xC0)
            tune.programs[channel] = event.data[0];
        else if (kind == 0x90 && event.data[1] > 0)
            started[{channel, event.data[0]}] = event.tick;
        else if (kind == 0x80 || kind == 0x90) {
            // A note-on with velocity 0 arrives here too, since MIDI treats it as a note-off.
            auto found = started.find({channel, event.data[0]});
            if (found != started.end()) {
                tune.notes.push_back({channel, event.data[0], found->second, event.tick});
                started.erase(found);
            }
        }
    }
}

Tune read_tune(const std::string& name)
{
    Tune tune;
    tune.file = midi_reader::read(name);
    for (const midi_reader::Track& track : tune.file.tracks)
        read_track_notes(tune, track);
    return tune;
}

class MusicFile : public testing::TestWithParam<const char*> {
public:
    static void SetUpTestSuite() { ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0); }
};

TEST_P(MusicFile, LoadsWithAllegro)
{
    MIDI* music = load_midi(GetParam());
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->divisions, read_tune(GetParam()).file.division);
    destroy_midi(music);
}

TEST_P(MusicFile, HasTracksForTheConductorAndEachVoice)
{
    Tune tune = read_tune(GetParam());
    EXPECT_EQ(tune.file.format, 1);
    EXPECT_GE(tune.file.tracks.size(), 4u);
}

// A looped tune restarts where its tracks end: on a bar line, the same for all.
TEST_P(MusicFile, EveryTrackEndsOnTheSameBarLine)
{
    Tune tune = read_tune(GetParam());
    for (const midi_reader::Track& track : tune.file.tracks)
        EXPECT_EQ(track.end_tick, tune.end_tick());
    // Zero would pass the bar-line check below, and it is also what a file without tracks gives.
    EXPECT_GT(tune.end_tick(), 0u);
    EXPECT_EQ(tune.end_tick() % tune.bar_ticks(), 0u);
}

TEST_P(MusicFile, LastsTwentyToFortySeconds)
{
    Tune tune = read_tune(GetParam());
    EXPECT_GE(tune.seconds(), 20.0);
    EXPECT_LE(tune.seconds(), 40.0);
}

// No silence at either end of the loop: something starts on the first beat
// and something still sounds in the last one.
TEST_P(MusicFile, LoopsWithoutAGap)
{
    Tune tune = read_tune(GetParam());
    bool starts_at_once = false, sounds_to_the_end = false;
    for (const Sounding& note : tune.notes) {
        starts_at_once |= note.start == 0;
        // Adding the beat to the stop avoids an unsigned subtraction that could wrap. With 96-tick
        // beats and an end at 3840, a note has to stop after 3744.
        sounds_to_the_end |= note.stop + tune.beat_ticks() > tune.end_tick();
        EXPECT_LE(note.stop, tune.end_tick());
    }
    EXPECT_TRUE(starts_at_once);
    EXPECT_TRUE(sounds_to_the_end);
}

TEST_P(MusicFile, HasDrumsOnChannelTenAndPitchedInstruments)
{
    Tune tune = read_tune(GetParam());
    std::set<int> pitched_channels;
    int drum_notes = 0;
    for (const Sounding& note : tune.notes) {
        if (note.channel == drum_channel)
            ++drum_notes;
        else
            pitched_channels.insert(note.channel);
    }
    EXPECT_GT(drum_notes, 0);
    EXPECT_GE(pitched_channels.size(), 3u);
    for (int channel : pitched_channels)
        EXPECT_EQ(tune.programs.count(channel), 1u) << "channel " << channel + 1 << " has no program";
}

// A program or drum that the patch set lacks would be silent under DIGMID.
TEST_P(MusicFile, EveryInstrumentHasAPatch)
{
    Tune tune = read_tune(GetParam());
    DigmidIndex index = read_digmid_index("patches.cfg");
    // MIDI programs count from 0 and the index from 1, so program 0 is looked up as 1. Drum keys
    // below are looked up unchanged.
    for (const auto& [channel, program] : tune.programs)
        EXPECT_EQ(index.programs.count(program + 1), 1u) << "program " << program << " on channel " << channel + 1;
    for (const Sounding& note : tune.notes) {
        if (note.channel == drum_channel) {
            EXPECT_EQ(index.drums.count(note.key), 1u) << "drum key " << note.key;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Generated, MusicFile, testing::ValuesIn(music_files),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // Test names may not contain a dot, so the extension is cut: "1.mid"
                             // becomes "track_1".
                             std::string name = info.param;
                             return "track_" + name.substr(0, name.find('.'));
                         });

// No two pieces share a tempo or a lead instrument.
TEST(MusicFiles, DifferInTempoAndLeadInstrument)
{
    std::set<std::uint32_t> tempos;
    std::set<int> leads;
    for (const char* name : music_files) {
        Tune tune = read_tune(name);
        tempos.insert(tune.microseconds_per_quarter);
        // Channel 0 counts as the lead. A tune that sets no program there makes at() throw, which
        // fails the test.
        leads.insert(tune.programs.at(0));
    }
    EXPECT_EQ(tempos.size(), std::size(music_files));
    EXPECT_EQ(leads.size(), std::size(music_files));
}

}  // namespace
