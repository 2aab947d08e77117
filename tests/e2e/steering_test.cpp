// Steering the real game from the keyboard: where the trails bend.
#include "e2e_fixture.h"

#include <X11/keysym.h>

namespace e2e {
namespace {

// Ahead of the start, so that a bend is clearly a bend.
constexpr size_t kRunUp = 20;

struct TurnKey {
    const char *name;
    unsigned long keysym;
    TrailStart steered;
    TrailStart other;
    char turns_to;  // 'U' or 'D'
};

void PrintTo(const TurnKey &turn, std::ostream *out)
{
    *out << turn.name;
}

class TurnKeys : public GameOnScreen, public ::testing::WithParamInterface<TurnKey> {};
class Steering : public GameOnScreen {};

// Whether the trail ran straight from its start, bent once to `heading` and has run
// at least `length` pixels since.
bool bent_once_to(const Trail &trail, char heading, int length)
{
    if (trail.corners.size() != 3)
        return false;
    Point bend = trail.corners[1], head = trail.corners[2];
    int run = heading == 'U' ? bend.y - head.y : head.y - bend.y;
    return bend.y == trail.corners[0].y && head.x == bend.x && run >= length;
}

TEST_P(TurnKeys, OnePressGivesOneQuarterTurn)
{
    const TurnKey &turn = GetParam();
    ASSERT_TRUE(start_first_round()) << game_state();
    ASSERT_TRUE(wait_for_trail(turn.steered, kRunUp)) << game_state();
    x_->tap_key(turn.keysym);
    bool bent = wait_for([&](const Image &root) {
        Trail trail = follow_trail(GameView(root, origin_), turn.steered);
        return trail.corners.size() >= 3 && trail.pixels.size() >= kRunUp + 30;
    });
    Trail steered = follow_trail(view(), turn.steered);
    ASSERT_TRUE(bent) << describe(steered) << "; " << game_state();
    EXPECT_TRUE(bent_once_to(steered, turn.turns_to, 20)) << describe(steered);
    Point bend = steered.corners[1];
    int ahead = turn.steered.heading == 'R' ? bend.x - turn.steered.first.x
                                            : turn.steered.first.x - bend.x;
    EXPECT_GE(ahead, static_cast<int>(kRunUp) - 1) << "the bend lies behind the start: " << describe(steered);
    Trail other = follow_trail(view(), turn.other);
    EXPECT_EQ(other.corners.size(), 2u) << "the other trail must run straight: " << describe(other);
    EXPECT_EQ(stray_pixels(view(), {steered, other}), std::vector<Point>{});
}

INSTANTIATE_TEST_SUITE_P(
    BothPlayers, TurnKeys,
    ::testing::Values(TurnKey{"A_TurnsPlayer1Up", XK_a, kPlayer1Start, kPlayer2Start, 'U'},
                      TurnKey{"D_TurnsPlayer1Down", XK_d, kPlayer1Start, kPlayer2Start, 'D'},
                      TurnKey{"CursorLeft_TurnsPlayer2Down", XK_Left, kPlayer2Start, kPlayer1Start, 'D'},
                      TurnKey{"CursorRight_TurnsPlayer2Up", XK_Right, kPlayer2Start, kPlayer1Start, 'U'}),
    [](const ::testing::TestParamInfo<TurnKey> &info) { return std::string(info.param.name); });

TEST_F(Steering, HoldingATurnKeyForASecondTurnsOnce)
{
    ASSERT_TRUE(start_first_round()) << game_state();
    ASSERT_TRUE(wait_for_trail(kPlayer1Start, kRunUp)) << game_state();
    x_->hold_key(XK_a, 1000ms);
    // Up from row 200, one turn runs player 1 into the top wall; a second would take
    // it off that line first.
    bool settled = wait_for([&](const Image &root) {
        Trail trail = follow_trail(GameView(root, origin_), kPlayer1Start);
        return trail.corners.size() > 3 || trail.corners.back().y == kFieldTop;
    });
    Trail player1 = follow_trail(view(), kPlayer1Start);
    ASSERT_TRUE(settled) << describe(player1) << "; " << game_state();
    EXPECT_TRUE(bent_once_to(player1, 'U', 200 - kFieldTop)) << describe(player1);
}

TEST_F(Steering, KeypadArrowsDoNotSteerWithNumLockOffOrOn)
{
    ASSERT_TRUE(start_first_round()) << game_state();
    ASSERT_TRUE(wait_for_trail(kPlayer2Start, kRunUp)) << game_state();
    bool num_lock_states[2];
    for (bool &num_lock : num_lock_states) {
        num_lock = x_->num_lock_on();
        x_->tap_key(XK_KP_Left);
        x_->tap_key(XK_KP_Right);
        x_->tap_key(XK_Num_Lock);
    }
    EXPECT_NE(num_lock_states[0], num_lock_states[1]) << "Num Lock did not change";
    // A real turn key last: it shows that keys sent this way reach the game, and its
    // bend must be the only one.
    x_->tap_key(XK_Right);
    bool settled = wait_for([&](const Image &root) {
        Trail trail = follow_trail(GameView(root, origin_), kPlayer2Start);
        return trail.corners.size() > 3 || bent_once_to(trail, 'U', 20);
    });
    Trail player2 = follow_trail(view(), kPlayer2Start);
    ASSERT_TRUE(settled) << describe(player2) << "; " << game_state();
    EXPECT_TRUE(bent_once_to(player2, 'U', 20)) << describe(player2);
    Trail player1 = follow_trail(view(), kPlayer1Start);
    EXPECT_EQ(player1.corners.size(), 2u) << describe(player1);
    EXPECT_EQ(stray_pixels(view(), {player1, player2}), std::vector<Point>{});
}

}  // namespace
}  // namespace e2e
