// The playfield and the rounds, as the real game shows them.
#include "e2e_fixture.h"
#include "reference.h"

#include <X11/keysym.h>
#include <algorithm>

namespace e2e {
namespace {

// Playfield and Rounds add nothing to GameOnScreen; the two names only group the tests in the
// report.
class Playfield : public GameOnScreen {};
class Rounds : public GameOnScreen {};

using Names = std::vector<std::string>;

// Whether every run is one of `allowed` and the first runs are `first` in that order.
::testing::AssertionResult runs_begin_with(const Trail &trail, const Names &first, const Names &allowed)
{
    // The set check covers the whole trail, while the order is fixed only for its first runs. The
    // size test must come before std::equal, which would read past the end of `runs` if there were
    // fewer of them than in `first`.
    Names runs = colour_runs(trail);
    for (const std::string &run : runs)
        if (std::find(allowed.begin(), allowed.end(), run) == allowed.end())
            return ::testing::AssertionFailure() << "a run in " << run << ": " << describe(trail);
    if (runs.size() < first.size() || !std::equal(first.begin(), first.end(), runs.begin()))
        return ::testing::AssertionFailure() << "runs begin otherwise: " << describe(trail);
    return ::testing::AssertionSuccess();
}

TEST_F(Playfield, OneKeyShowsItAndBothTrailsRunFromTheirStarts)
{
    ASSERT_TRUE(start_first_round()) << game_state();
    RecordProperty("game_screen_origin", std::to_string(origin_.x) + "," + std::to_string(origin_.y));
    Image bar = score_bar("Score: 0", "Score: 0");
    ASSERT_TRUE(shows_frame_and_bar(bar));

    // The colour checks below need trails that have grown through several runs; follow_trail just
    // reports what is drawn so far.
    ASSERT_TRUE(wait_for_trail(kPlayer1Start, 60) && wait_for_trail(kPlayer2Start, 60)) << game_state();
    Trail player1 = follow_trail(view(), kPlayer1Start);
    Trail player2 = follow_trail(view(), kPlayer2Start);
    // Two corners are the start and the head, so the trail has no bend. Player 1 must still be on
    // row 200 and have moved right of x 200; player 2 must still be on row 400 and have moved left
    // of x 400.
    ASSERT_EQ(player1.corners.size(), 2u) << describe(player1);
    EXPECT_EQ(player1.corners.back().y, 200);
    EXPECT_GT(player1.corners.back().x, 200);
    ASSERT_EQ(player2.corners.size(), 2u) << describe(player2);
    EXPECT_EQ(player2.corners.back().y, 400);
    EXPECT_LT(player2.corners.back().x, 400);
    EXPECT_TRUE(runs_begin_with(player1, {"blue", "grey", "light blue", "white"},
                                {"blue", "grey", "light blue", "white"}));
    EXPECT_TRUE(runs_begin_with(player2, {"green", "light green", "white"},
                                {"green", "light green", "white"}));
    EXPECT_EQ(stray_pixels(view(), {player1, player2}), std::vector<Point>{});
    EXPECT_EQ(frame_faults(view()), std::vector<std::string>{});
    Comparison bar_now = compare(view(), {0, 0}, bar);
    EXPECT_EQ(bar_now.mismatches, 0) << "the bar changed during the round: " << bar_now.first;
}

// Player 2 runs into the left wall first when nobody steers: the crashing head ends
// one pixel inside the frame.
bool player2_crashed_into_left_wall(const GameView &view)
{
    // Any colour but the frame's grey counts, so the check does not depend on the colours the head
    // is drawn in.
    return !looks_like(view.at(49, 400), kFrameGrey);
}

TEST_F(Rounds, AfterACrashAKeyStartsTheNextWithTheWinnerScored)
{
    ASSERT_TRUE(start_first_round()) << game_state();
    ASSERT_TRUE(wait_for([&](const Image &root) {
        return player2_crashed_into_left_wall(GameView(root, origin_));
    })) << game_state();
    Trail crashed = follow_trail(view(), kPlayer2Start);
    // Player 2 went straight from x 400 to x 51, 349 pixels along row 400, before it crashed.
    EXPECT_EQ(crashed.corners, (std::vector<Point>{{400, 400}, {51, 400}})) << describe(crashed);
    Trail winner = follow_trail(view(), kPlayer1Start);
    ASSERT_EQ(winner.corners.size(), 2u) << describe(winner);
    // Kept now because last_round_gone needs a point on this trail after the picture has changed.
    Point winner_head = winner.corners.back();

    Image first_bar = score_bar("Score: 0", "Score: 0");
    Image next_bar = score_bar("Score: 1", "Score: 0");
    ASSERT_GT(compare(GameView(first_bar, {0, 0}), {0, 0}, next_bar).mismatches, 0)
        << "the two labels must look different for this test to tell them apart";

    // The new round's trails start far from where the last round's ended.
    auto last_round_gone = [&](const Image &root) {
        GameView next(root, origin_);
        // Both points lie on the old trails: x 60 is 9 pixels short of player 2's end at 51, and
        // the other is 5 pixels behind the winner's head. Once both are dark the field has been
        // cleared, and player 2's new trail would have to run 340 pixels to light x 60 again.
        return find_playfield(root) == std::optional<Point>(origin_) && !next.lit({60, 400}) &&
               !next.lit({winner_head.x - 5, 200});
    };
    ASSERT_TRUE(press_until(XK_space, last_round_gone)) << game_state();
    EXPECT_TRUE(shows_frame_and_bar(next_bar)) << "Player1 has won one round, Player2 none";

    // 30 is enough here, half of what the first test waits for, because only straightness is
    // checked and not the colour runs.
    ASSERT_TRUE(wait_for_trail(kPlayer1Start, 30) && wait_for_trail(kPlayer2Start, 30)) << game_state();
    Trail player1 = follow_trail(view(), kPlayer1Start);
    Trail player2 = follow_trail(view(), kPlayer2Start);
    EXPECT_EQ(player1.corners.size(), 2u) << describe(player1);
    EXPECT_EQ(player2.corners.size(), 2u) << describe(player2);
    // Anything left over from the last round's trails would show up here.
    EXPECT_EQ(stray_pixels(view(), {player1, player2}), std::vector<Point>{});
}

}  // namespace
}  // namespace e2e
