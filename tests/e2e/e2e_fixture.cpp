/*
 * Puts the game on an X server and judges it by polling: wait_for() captures the root window into
 * screen_ until a condition holds, and the key, trail and frame checks are built on it. SetUp()
 * has to bring up server, connection and game in that order. The trail and frame checks read
 * through origin_, which start_first_round() sets, so that has to succeed first.
 */
#include "e2e_fixture.h"

#include <X11/keysym.h>
#include <sstream>
#include <thread>

namespace e2e {

void GameOnScreen::SetUp()
{
    // A failed ASSERT leaves only start_display(), not this function, so the game is started only
    // if no fatal failure was recorded.
    start_display();
    if (!HasFatalFailure())
        game_ = std::make_unique<GameProcess>(xvfb_->display());
}

void GameOnScreen::start_display()
{
    xvfb_ = std::make_unique<Xvfb>();
    ASSERT_TRUE(xvfb_->started()) << "no X server could be started (is Xvfb installed?)";
    x_ = std::make_unique<XClient>(xvfb_->display());
    ASSERT_TRUE(x_->connected()) << "no connection with the XTEST extension to " << xvfb_->display();
}

bool GameOnScreen::wait_for(const Condition &condition, std::chrono::milliseconds deadline)
{
    auto until = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        // Asked before the capture, so that once the game has ended one more picture is still
        // taken and tested before giving up.
        bool game_ran = game_->running();
        screen_ = x_->capture();
        if (screen_.width() > 0 && condition(screen_))
            return true;
        if (!game_ran || std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(20ms);
    }
}

bool GameOnScreen::press_until(unsigned long keysym, const Condition &condition,
                               std::chrono::milliseconds deadline)
{
    auto until = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < until) {
        // The deadline is checked only between taps, so the last wait can run about a second past
        // it.
        x_->tap_key(keysym);
        if (wait_for(condition, 1s))
            return true;
        if (!game_->running())
            return false;
    }
    return false;
}

std::optional<Point> GameOnScreen::start_first_round()
{
    bool title_up = wait_for([](const Image &root) { return non_black_box(root).has_value(); });
    if (!title_up)
        return std::nullopt;
    // The condition also stores the place it found, so origin_ belongs to the very picture that
    // ended the wait.
    bool playfield_up = press_until(XK_space, [&](const Image &root) {
        std::optional<Point> origin = find_playfield(root);
        if (origin)
            origin_ = *origin;
        return origin.has_value();
    });
    if (!playfield_up)
        return std::nullopt;
    return origin_;
}

bool GameOnScreen::wait_for_trail(TrailStart start, size_t length)
{
    return wait_for([&](const Image &root) {
        return follow_trail(GameView(root, origin_), start).pixels.size() >= length;
    });
}

::testing::AssertionResult GameOnScreen::shows_frame_and_bar(const Image &bar)
{
    std::vector<std::string> frame;
    Comparison bar_seen;
    // Both results are overwritten with each picture, so a failure reports the last one looked at.
    bool shown = wait_for([&](const Image &root) {
        GameView now(root, origin_);
        frame = frame_faults(now);
        bar_seen = compare(now, {0, 0}, bar);
        return frame.empty() && bar_seen.mismatches == 0;
    });
    if (shown)
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    for (const std::string &fault : frame)
        failure << fault << "\n";
    if (bar_seen.mismatches)
        failure << "score bar: " << bar_seen.mismatches << " pixels differ, first " << bar_seen.first << "\n";
    return failure << game_state();
}

std::string GameOnScreen::game_state()
{
    if (game_->running())
        return "the game is still running";
    std::ostringstream state;
    // running() returned false, so the status is already stored and a zero wait has a value to
    // give.
    state << "the game ended with " << *game_->wait_for_exit(0ms) << "; its error output:\n"
          << game_->error_output();
    return state.str();
}

std::string describe(const Trail &trail)
{
    std::ostringstream text;
    text << trail.pixels.size() << " pixels, corners";
    for (Point p : trail.corners)
        text << " " << p;
    text << ", colours";
    for (const std::string &name : colour_runs(trail))
        text << " [" << name << "]";
    return text.str();
}

}  // namespace e2e
