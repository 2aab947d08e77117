#ifndef MEMCHECK_PLAYED_GAME_H
#define MEMCHECK_PLAYED_GAME_H

#include "e2e_fixture.h"

#include <chrono>
#include <optional>
#include <string>

namespace memcheck {

using namespace std::chrono_literals;

// The real game played through whole rounds with nobody steering: player 2 runs into
// the left wall first. Each wait gives up after `patience_`, or as soon as the game
// has ended.
class PlayedGame : public e2e::GameOnScreen {
protected:
    void SetUp() override {}
    // The game first, before the directories it works in go.
    void TearDown() override { game_.reset(); }

    void start_screen(const std::string &screen_geometry);

    bool title_shown();
    // From the title, a key until the first round's trails run; finds the game screen.
    bool start_first_round();
    bool wait_for_crash();
    // After a crash: a key, until the next round's trails run.
    bool start_next_round();
    // Q counts only during a round (at the wait for a key it starts the next one), so
    // it is pressed until the game ends.
    std::optional<e2e::ExitStatus> quit();

    // Player 1's trail has begun.
    bool player1_running();
    std::string describe_game();

    std::chrono::milliseconds patience_ = 20s;
};

// Whether the screen shows the picture centred on the root window, cut to it where it
// is larger: the difference, if any, is in the message.
::testing::AssertionResult shows_centred(const e2e::Image &root, const e2e::Image &picture);

}  // namespace memcheck

#endif
