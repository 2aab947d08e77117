#include "midi_writer.h"
#include "sound_capture.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

// Allegro's ALSA output into the capture file runs faster than real time, so
// the tests wait for an amount of captured sound, never for a time; the
// deadline only stops a test whose sound never comes.
constexpr auto capture_deadline = std::chrono::seconds(60);

class Playback : public testing::Test {
public:
    static void SetUpTestSuite()
    {
        display_ = std::make_unique<PrivateDisplay>();
        capture_ = std::make_unique<CaptureFile>();
        ASSERT_FALSE(display_->name().empty()) << "Xvfb did not start";
        setenv("DISPLAY", display_->name().c_str(), 1);
        setenv("ALSA_CONFIG_PATH", capture_->config_path().c_str(), 1);
        // The X system driver, unlike SYSTEM_NONE, brings the timer and the ALSA driver.
        ASSERT_EQ(install_allegro(SYSTEM_AUTODETECT, &errno, atexit), 0) << allegro_error;
        ASSERT_EQ(install_timer(), 0);
        set_config_file("allegro.cfg");  // the game's own, from the media directory
    }

    static void TearDownTestSuite()
    {
        allegro_exit();  // before the X server goes
        capture_.reset();
        display_.reset();
    }

protected:
    void TearDown() override
    {
        if (sound_installed_)
            remove_sound();
    }

    // As the game asks for it: whichever drivers allegro.cfg and detection give.
    void install_game_sound()
    {
        capture_->remove_wav();
        ASSERT_EQ(install_sound(DIGI_ALSA, MIDI_AUTODETECT, nullptr), 0) << allegro_error;
        sound_installed_ = true;
        ASSERT_NE(midi_driver, nullptr);
        ASSERT_EQ(midi_driver->id, MIDI_DIGMID) << midi_driver->name;
    }

    long captured_bytes() const { return capture_->size(); }

    // Lets the sound run until `frames` more stereo frames have been captured
    // after `from` bytes.
    bool capture_frames(long from, long frames)
    {
        auto give_up = std::chrono::steady_clock::now() + capture_deadline;
        while (captured_bytes() < from + 4 * frames) {
            if (std::chrono::steady_clock::now() > give_up)
                return false;
            rest(5);
        }
        return true;
    }

    Recording finish_recording()
    {
        remove_sound();
        sound_installed_ = false;
        return read_recording(capture_->wav_path());
    }

    static std::unique_ptr<PrivateDisplay> display_;
    static std::unique_ptr<CaptureFile> capture_;

private:
    bool sound_installed_ = false;
};

std::unique_ptr<PrivateDisplay> Playback::display_;
std::unique_ptr<CaptureFile> Playback::capture_;

constexpr long two_seconds = 2 * 44100;
constexpr double silence = 0.001;

// RMS of both channels over the frames captured since `from_byte`.
double level_since(const Recording& recording, long from_byte)
{
    long begin = recording.frame_at_byte(from_byte);
    return (channel_rms(recording, 0, begin, recording.frames()) +
            channel_rms(recording, 1, begin, recording.frames())) / 2;
}

class TunePlayback : public Playback, public testing::WithParamInterface<const char*> {
};

TEST_P(TunePlayback, IsAudibleThroughDigmid)
{
    install_game_sound();
    MIDI* music = load_midi(GetParam());
    ASSERT_NE(music, nullptr);
    ASSERT_EQ(play_midi(music, TRUE), 0);  // loads the patches the tune needs
    long start = captured_bytes();
    ASSERT_TRUE(capture_frames(start, two_seconds));
    stop_midi();
    Recording recording = finish_recording();
    destroy_midi(music);
    ASSERT_EQ(recording.channels, 2);
    EXPECT_GT(level_since(recording, start), 0.02);
}

INSTANTIATE_TEST_SUITE_P(Generated, TunePlayback,
                         testing::Values("title.mid", "1.mid", "2.mid", "3.mid", "4.mid", "5.mid",
                                         "6.mid", "7.mid", "8.mid"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             return "track_" + name.substr(0, name.find('.'));
                         });

// Pins DIGMID's numbering in the converted index: freepats has program 125 and
// drum key 84 but neither neighbour of either, so an index numbered one off
// leaves them silent. Program 3 is missing from freepats and shows that the
// measurement tells silence.
struct PatchCase {
    const char* name;
    int channel;
    int program;
    int key;
    bool audible;
};

const PatchCase patch_cases[] = {
    {"program_with_no_neighbours", 0, 125, 60, true},
    {"drum_with_no_neighbours", 9, -1, 84, true},
    {"program_missing_from_freepats", 0, 3, 60, false},
};

std::string write_probe_midi(const PatchCase& patch)
{
    midi::Track track;
    if (patch.program >= 0)
        track.program(0, patch.channel, patch.program);
    for (std::uint32_t beat = 0; beat < 8; ++beat)
        track.note(beat * 96, 90, patch.channel, patch.key, 110);
    std::string path = (std::filesystem::temp_directory_path() /
                        ("trails_probe_" + std::to_string(getpid()) + ".mid")).string();
    midi::write_file(path, midi::encode_file({track}, 96));
    return path;
}

void PrintTo(const PatchCase& patch, std::ostream* out)
{
    *out << patch.name;
}

class PatchPlayback : public Playback, public testing::WithParamInterface<PatchCase> {
};

TEST_P(PatchPlayback, SoundsExactlyWhenFreepatsHasThePatch)
{
    std::string path = write_probe_midi(GetParam());
    install_game_sound();
    MIDI* music = load_midi(path.c_str());
    std::filesystem::remove(path);
    ASSERT_NE(music, nullptr);
    ASSERT_EQ(play_midi(music, TRUE), 0);
    long start = captured_bytes();
    ASSERT_TRUE(capture_frames(start, two_seconds));
    stop_midi();
    Recording recording = finish_recording();
    destroy_midi(music);
    if (GetParam().audible)
        EXPECT_GT(level_since(recording, start), 0.01);
    else
        EXPECT_LT(level_since(recording, start), silence);
}

INSTANTIATE_TEST_SUITE_P(Numbering, PatchPlayback, testing::ValuesIn(patch_cases),
                         [](const testing::TestParamInfo<PatchCase>& info) { return info.param.name; });

// The game's own call: full volume, pan past the right end, 1.5 times the rate.
void play_as_the_game_does(SAMPLE* sample)
{
    play_sample(sample, 255, 1000, 1500, 0);
}

TEST_F(Playback, CrashSoundComesFromTheRightSpeakerOnly)
{
    install_game_sound();
    SAMPLE* scream = load_sample("scream.wav");
    ASSERT_NE(scream, nullptr);
    long start = captured_bytes();
    play_as_the_game_does(scream);
    ASSERT_TRUE(capture_frames(start, 44100));
    Recording recording = finish_recording();
    destroy_sample(scream);
    long begin = recording.frame_at_byte(start);
    EXPECT_GT(channel_rms(recording, 1, begin, recording.frames()), 0.05);
    EXPECT_LT(channel_rms(recording, 0, begin, recording.frames()), silence);
}

// The tone that make_scream writes on request comes out at 1.5 times its pitch.
TEST_F(Playback, GameRaisesThePitchByHalf)
{
    std::string path = (std::filesystem::temp_directory_path() /
                        ("trails_tone_" + std::to_string(getpid()) + ".wav")).string();
    std::string command = std::string(MAKE_SCREAM) + " --tone 1000 " + path;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    install_game_sound();
    SAMPLE* tone = load_sample(path.c_str());
    std::filesystem::remove(path);
    ASSERT_NE(tone, nullptr);
    long start = captured_bytes();
    play_as_the_game_does(tone);
    ASSERT_TRUE(capture_frames(start, 44100));
    Recording recording = finish_recording();
    destroy_sample(tone);
    long onset = first_sounding_frame(recording, recording.frame_at_byte(start), 1);
    long window = recording.rate / 4;
    ASSERT_LE(onset + window, recording.frames());
    EXPECT_NEAR(tone_frequency(recording, 1, onset, onset + window), 1500.0, 15.0);
}

}  // namespace
