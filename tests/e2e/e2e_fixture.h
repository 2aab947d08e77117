#ifndef E2E_FIXTURE_H
#define E2E_FIXTURE_H

#include "game_process.h"
#include "playfield.h"
#include "x_display.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace e2e {

using namespace std::chrono_literals;

// The real game on an X server of the test's own, typed at and read back through a
// connection of the test's own. Everything is stopped and reaped when the test ends,
// however it ends.
class GameOnScreen : public ::testing::Test {
protected:
    void SetUp() override;
    // The X server and the connection to it, for a fixture that starts the game itself.
    void start_display();

    using Condition = std::function<bool(const Image &root)>;

    // Reads the screen back until `condition` holds on it. False at the deadline, or
    // as soon as the game has ended. `screen()` is the last picture taken.
    bool wait_for(const Condition &condition, std::chrono::milliseconds deadline = 20s);
    // Taps `key` until `condition` holds, for a game that drops keys while it is not
    // yet, or no longer, waiting for one.
    bool press_until(unsigned long keysym, const Condition &condition,
                     std::chrono::milliseconds deadline = 20s);
    // From the title, one key to the first round: the game screen's place in the root
    // window, once the playfield is there.
    std::optional<Point> start_first_round();
    // Waits until the trail from `start` has run at least `length` pixels.
    bool wait_for_trail(TrailStart start, size_t length);
    // Waits until the grey frame is whole and the score bar shows `bar`: the game
    // draws them one after the other.
    ::testing::AssertionResult shows_frame_and_bar(const Image &bar);

    const Image &screen() const { return screen_; }
    GameView view() const { return GameView(screen_, origin_); }
    // For failure messages: whether the game still runs, else how it ended.
    std::string game_state();

    std::unique_ptr<Xvfb> xvfb_;
    std::unique_ptr<XClient> x_;
    std::unique_ptr<GameProcess> game_;
    Image screen_;
    Point origin_{0, 0};
};

// A trail's bends and colours, for failure messages.
std::string describe(const Trail &trail);

}  // namespace e2e

#endif
