/*
 * Plays the game from outside, by tapping keys through an X client and judging its progress from
 * pictures of the root window. The screen must be started first, then the first round, which finds
 * where the playfield lies; the waits for crashes and later rounds read their pixels relative to
 * that place. Most waits are bounded by patience_, which a fixture can raise for slow runs.
 */
#include "played_game.h"

#include <X11/keysym.h>
#include <algorithm>
#include <sstream>

namespace memcheck {

using e2e::GameView;
using e2e::Image;

void PlayedGame::start_screen(const std::string &screen_geometry)
{
    xvfb_ = std::make_unique<e2e::Xvfb>(screen_geometry);
    ASSERT_TRUE(xvfb_->started()) << "no X server could be started (is Xvfb installed?)";
    x_ = std::make_unique<e2e::XClient>(xvfb_->display());
    ASSERT_TRUE(x_->connected()) << "no connection with the XTEST extension to " << xvfb_->display();
}

bool PlayedGame::title_shown()
{
    return wait_for([](const Image &root) { return e2e::non_black_box(root).has_value(); }, patience_);
}

bool PlayedGame::start_first_round()
{
    bool playfield_up = press_until(XK_space, [&](const Image &root) {
        std::optional<e2e::Point> origin = e2e::find_playfield(root);
        // Kept for every later look at the field, so wait_for_crash and start_next_round depend on
        // this having succeeded.
        if (origin)
            origin_ = *origin;
        return origin.has_value();
    }, patience_);
    return playfield_up && player1_running();
}

bool PlayedGame::player1_running()
{
    // A trail of five pixels from player 1's start shows that the round is moving, not merely
    // drawn.
    return wait_for([&](const Image &root) {
        return e2e::follow_trail(GameView(root, origin_), e2e::kPlayer1Start).pixels.size() >= 5;
    }, patience_);
}

namespace {

// The last step of a crash into the left wall is drawn into the frame.
bool player2_in_left_wall(const GameView &view)
{
    // One pixel decides, on the row where player 2 starts: any colour unlike the frame's grey
    // counts as the crash.
    return !e2e::looks_like(view.at(e2e::kFieldLeft - 2, e2e::kPlayer2Start.first.y), e2e::kFrameGrey);
}

}  // namespace

bool PlayedGame::wait_for_crash()
{
    return wait_for([&](const Image &root) { return player2_in_left_wall(GameView(root, origin_)); },
                    patience_);
}

bool PlayedGame::start_next_round()
{
    // The old round is gone once the frame is grey again and the spot ten pixels inside the field
    // on that row is no longer lit.
    bool cleared = press_until(XK_space, [&](const Image &root) {
        GameView view(root, origin_);
        return !player2_in_left_wall(view) && !view.lit({e2e::kFieldLeft + 10, e2e::kPlayer2Start.first.y});
    }, patience_);
    return cleared && player1_running();
}

std::optional<e2e::ExitStatus> PlayedGame::quit()
{
    // Q is tapped again about every second, in case a press went unheeded. With the last wait
    // below, quitting can take up to about twice patience_.
    auto until = std::chrono::steady_clock::now() + patience_;
    while (game_->running() && std::chrono::steady_clock::now() < until) {
        x_->tap_key(XK_q);
        game_->wait_for_exit(1s);
    }
    // Once the window has gone, what is left of the run may still take a while.
    return game_->wait_for_exit(patience_);
}

std::string PlayedGame::describe_game()
{
    return game_state() + "\nits standard output:\n" + game_->standard_output();
}

::testing::AssertionResult shows_centred(const Image &root, const Image &picture)
{
    // Negative when the picture is larger than the root: 800x600 on 640x480 gives -80, -60. The
    // loops then cover just the visible part, and root 0, 0 is compared with the picture's 80, 60.
    e2e::Point at{(root.width() - picture.width()) / 2, (root.height() - picture.height()) / 2};
    long mismatches = 0;
    std::ostringstream first;
    for (int y = std::max(0, at.y); y < std::min(root.height(), at.y + picture.height()); y++) {
        for (int x = std::max(0, at.x); x < std::min(root.width(), at.x + picture.width()); x++) {
            e2e::Rgb seen = root.at(x, y);
            e2e::Rgb expected = picture.at(x - at.x, y - at.y);
            if (e2e::looks_like(seen, expected))
                continue;
            if (mismatches++ == 0)
                first << "root " << e2e::Point{x, y} << " seen " << seen << ", the picture's "
                      << e2e::Point{x - at.x, y - at.y} << " is " << expected;
        }
    }
    if (mismatches == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "with the picture at " << at << ", " << mismatches
                                         << " pixels differ, first at " << first.str();
}

}  // namespace memcheck
