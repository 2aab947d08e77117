#ifndef SOUND_FIXTURE_H
#define SOUND_FIXTURE_H

#include "tick_script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace sound_test {

using Calls = std::vector<std::string>;
using Ticked = std::vector<std::pair<int, std::string>>;

// With no key pressed player 2 runs from x 400 into the left wall: the 350th tick is
// a round's last.
const int last_tick_of_a_plain_round = 350;

// Small media that the library's loaders accept, written by the tests themselves.
std::string one_note_midi();
std::string short_pcm_wave();

// Each test runs in a directory of its own holding a title picture, every piece
// ("title.mid", "1.mid" to "8.mid") and "scream.wav", with the game's globals as at
// start-up.
class SoundTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void remove_media(const std::string &name);
    void write_media(const std::string &name, const std::string &bytes);

    // Runs the script with standard output going to a file of the test's own.
    int run_game();
    // What the program has printed so far; for the script's actions during a run.
    std::string output_so_far() const;
    // All it printed, once the run is over, and what it had printed by the time the
    // title screen waited for a key.
    const std::string &output() const { return output_; }
    const std::string &output_at_title() const { return output_at_title_; }

    TickScript script;

private:
    std::filesystem::path home_;
    std::filesystem::path dir_;
    std::filesystem::path output_file_;
    std::string output_;
    std::string output_at_title_;
    bool title_seen_ = false;
    bool shut_down_ = false;
};

}  // namespace sound_test

#endif
