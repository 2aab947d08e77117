/*
 * Drives the real game on its own display and records its sound for the tests to measure. A test
 * puts the media in place, starts the game, waits on the screen or on the amount of sound
 * captured, and ends with quit_and_read. The waits poll a running process, so start_game has to
 * come before them.
 */
#include "heard_game.h"

#include "scream.h"

#include <X11/keysym.h>
#include <filesystem>
#include <thread>

namespace listen {

void HeardGame::SetUp()
{
    start_display();
}

// The game first, before its working directory and its capture go.
void HeardGame::TearDown()
{
    // game_ belongs to a base class, while dir_ and capture_ belong to this one and would be
    // destroyed first if the game were left to the destructors.
    game_.reset();
}

void HeardGame::give_media(const std::string &name)
{
    // Throws if the name already exists in the directory, so each file can be given once.
    std::filesystem::create_symlink(e2e::media_file(name), dir_.file(name));
}

void HeardGame::give_tone_as_crash_sound(double hz, double seconds)
{
    // A failed ASSERT leaves only this function; callers need ASSERT_NO_FATAL_FAILURE to stop as
    // well.
    ASSERT_TRUE(crash_sound::write_wav(dir_.file("scream.wav"), crash_sound::sine_tone(hz, seconds)));
}

void HeardGame::start_game()
{
    game_ = std::make_unique<e2e::GameProcess>(xvfb_->display(), dir_.path().string(),
                                               std::vector<std::string>{"ALSA_CONFIG_PATH=" + capture_.config_path()});
}

bool HeardGame::wait_for_capture(long bytes, std::chrono::milliseconds deadline)
{
    auto until = std::chrono::steady_clock::now() + deadline;
    // The amount is tested before the game's state, so a game that ended after writing enough
    // still counts as success.
    while (captured() < bytes) {
        if (!game_->running() || std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

namespace {

bool player2_in_left_wall(const e2e::GameView &view)
{
    // Any colour but the frame's grey counts as a crash, so the field must already be on the
    // screen.
    return !e2e::looks_like(view.at(e2e::kFieldLeft - 2, e2e::kPlayer2Start.first.y), e2e::kFrameGrey);
}

}  // namespace

bool HeardGame::wait_for_crash()
{
    return wait_for([&](const e2e::Image &root) { return player2_in_left_wall(e2e::GameView(root, origin_)); });
}

bool HeardGame::start_next_round()
{
    // The new field is there once the wall is grey again and the old trail beside it has gone.
    bool cleared = press_until(XK_space, [&](const e2e::Image &root) {
        e2e::GameView view(root, origin_);
        return !player2_in_left_wall(view) && !view.lit({e2e::kFieldLeft + 10, e2e::kPlayer2Start.first.y});
    });
    return cleared && wait_for_trail(e2e::kPlayer1Start, 5);
}

// Q counts only during a round: at the wait for a key it starts the next one, so it is
// pressed until the game ends.
::testing::AssertionResult HeardGame::quit_and_read(Recording &recording)
{
    auto until = std::chrono::steady_clock::now() + 20s;
    std::optional<e2e::ExitStatus> status;
    while (!status && std::chrono::steady_clock::now() < until) {
        x_->tap_key(XK_q);
        // The pause of up to a second lets a round that Q has just started get going before the
        // next press.
        status = game_->wait_for_exit(1s);
    }
    if (!status)
        return ::testing::AssertionFailure() << "the game still runs after Q";
    if (!status->exited || status->code != 0)
        return ::testing::AssertionFailure() << "the game ended with " << *status << "; " << describe_game();
    // Read only after the exit, when the file is complete.
    recording = read_recording(capture_.wav_path());
    if (recording.rate != kRate || recording.channels != 2)
        return ::testing::AssertionFailure() << "the capture holds " << recording.channels << " channels at "
                                             << recording.rate << " Hz";
    return ::testing::AssertionSuccess();
}

std::string HeardGame::describe_game()
{
    return game_state() + "\nits standard output:\n" + game_->standard_output();
}

}  // namespace listen
