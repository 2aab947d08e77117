#pragma once

#include "e2e_fixture.h"
#include "sound_capture.h"
#include "temp_dir.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace listen {

using namespace std::chrono_literals;

// What the capture's plug writes: 16-bit stereo at the library's 44100 Hz.
constexpr int kRate = 44100;
constexpr long kBytesPerSecond = kRate * 2 * 2;

constexpr long bytes_of(double seconds)
{
    return static_cast<long>(seconds * kBytesPerSecond);
}

// The real game on an X server of its own, in a working directory of the test's own,
// with everything it plays written into a WAV file. The file runs ahead of the wall
// clock, so the tests wait for amounts of sound, never for times.
class HeardGame : public e2e::GameOnScreen {
protected:
    void SetUp() override;
    void TearDown() override;

    // The build's media file `name`, linked into the working directory.
    void give_media(const std::string &name);
    // A pure tone as the crash sound, in the format of the build's own.
    void give_tone_as_crash_sound(double hz, double seconds);
    void start_game();

    // Bytes captured so far, the header included.
    long captured() const { return capture_.size(); }
    // Waits until `bytes` have been captured in all. False at the deadline, or as soon
    // as the game has ended.
    bool wait_for_capture(long bytes, std::chrono::milliseconds deadline = 60s);
    // Player 2 has run into the left wall, as it does first when nobody steers.
    bool wait_for_crash();
    // After a crash: a key, until the next round's trails are running.
    bool start_next_round();
    // Ends the game with Q and reads the capture, complete once the game has closed it.
    ::testing::AssertionResult quit_and_read(Recording &recording);

    std::string describe_game();

    e2e::TempDir dir_;
    CaptureFile capture_;
};

}  // namespace listen
