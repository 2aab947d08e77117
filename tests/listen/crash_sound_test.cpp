// The crash sound as heard, with a pure tone in its place and no music to cover it.
#include "heard_game.h"

namespace listen {
namespace {

constexpr int kLeft = 0;
constexpr int kRight = 1;
constexpr double kSilent = 0.001;
constexpr double kToneHz = 1000.0;
// The game plays the sample at 1.5 times its rate: higher, and shorter by as much.
constexpr double kHeardHz = 1.5 * kToneHz;

class CrashSound : public HeardGame {
protected:
    // Without MIDI files the game plays no music: it reports each missing one on its
    // standard output and goes on.
    void give_tone_and_start(double tone_seconds)
    {
        give_media("title.pcx");
        give_tone_as_crash_sound(kToneHz, tone_seconds);
        start_game();
    }

    // Notes the bytes captured while player 2 was still on its way to the wall.
    ::testing::AssertionResult play_until_the_crash(long &before_the_crash)
    {
        if (!start_first_round())
            return ::testing::AssertionFailure() << "no round began; " << describe_game();
        bool near_the_wall = wait_for([&](const e2e::Image &root) {
            return e2e::GameView(root, origin_).lit({e2e::kFieldLeft + 50, e2e::kPlayer2Start.first.y});
        });
        before_the_crash = captured();
        if (!near_the_wall || !wait_for_crash())
            return ::testing::AssertionFailure() << "player 2 did not run into the left wall; " << describe_game();
        return ::testing::AssertionSuccess();
    }
};

TEST_F(CrashSound, IsTheSampleInTheRightChannelOnlyAtOneAndAHalfTimesItsPitch)
{
    const double tone_seconds = 1.0;
    ASSERT_NO_FATAL_FAILURE(give_tone_and_start(tone_seconds));
    long before_the_crash = 0;
    ASSERT_TRUE(play_until_the_crash(before_the_crash));
    ASSERT_TRUE(wait_for_capture(captured() + bytes_of(2.0))) << describe_game();
    Recording recording;
    ASSERT_TRUE(quit_and_read(recording));

    EXPECT_LT(channel_rms(recording, kLeft, 0, recording.frames()), kSilent);
    long onset = first_sounding_frame(recording, 0, kRight);
    long last = last_sounding_frame(recording, 0, kRight);
    ASSERT_LT(onset, recording.frames()) << "the right channel is silent throughout";
    EXPECT_GE(onset, recording.frame_at_byte(before_the_crash)) << "heard before the crash";
    long heard_frames = last + 1 - onset;
    double expected_frames = tone_seconds / 1.5 * kRate;
    RecordProperty("heard_frames", std::to_string(heard_frames));
    EXPECT_NEAR(heard_frames, expected_frames, 0.01 * expected_frames) << "heard once, whole, at 1.5 times the rate";
    // Inside the fades at either end.
    long margin = kRate / 100;
    double hz = tone_frequency(recording, kRight, onset + margin, last - margin);
    RecordProperty("heard_hz", std::to_string(hz));
    EXPECT_NEAR(hz, kHeardHz, 0.01 * kHeardHz);
    EXPECT_GT(channel_rms(recording, kRight, onset + margin, last - margin), 0.05);
}

// A crash sound longer than the pause after the crash is still playing when the next
// round can start; Q in that round stops it with the game.
TEST_F(CrashSound, QWhileItPlaysCutsItOff)
{
    const double tone_seconds = 60.0;
    ASSERT_NO_FATAL_FAILURE(give_tone_and_start(tone_seconds));
    long before_the_crash = 0;
    ASSERT_TRUE(play_until_the_crash(before_the_crash));
    ASSERT_TRUE(wait_for_capture(captured() + bytes_of(0.5))) << describe_game();
    Recording recording;
    ASSERT_TRUE(quit_and_read(recording));

    long onset = first_sounding_frame(recording, 0, kRight);
    long last = last_sounding_frame(recording, 0, kRight);
    ASSERT_LT(onset, recording.frames()) << "the right channel is silent throughout";
    RecordProperty("heard_frames", std::to_string(last + 1 - onset));
    RecordProperty("frames_after", std::to_string(recording.frames() - 1 - last));
    EXPECT_LT(last + 1 - onset, tone_seconds / 1.5 * kRate / 2) << "the sound ran on";
    EXPECT_LT(recording.frames() - 1 - last, kRate / 10) << "the sound ended before the game did";
}

}  // namespace
}  // namespace listen
