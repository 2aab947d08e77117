#ifndef E2E_PLAYFIELD_H
#define E2E_PLAYFIELD_H

#include "screen.h"

#include <optional>
#include <string>
#include <vector>

namespace e2e {

// The desktop palette entries the playfield is drawn in, as shown.
extern const Rgb kBlack;
extern const Rgb kFrameGrey;  // also player 1's second trail colour
extern const Rgb kWhite;
extern const Rgb kBlue;
extern const Rgb kLightBlue;
extern const Rgb kGreen;
extern const Rgb kLightGreen;

// The name of the desktop palette entry a colour is seen as, else its numbers.
std::string colour_name(Rgb c);

constexpr int kGameWidth = 640;
constexpr int kGameHeight = 480;
constexpr int kBarHeight = 20;
// The black field inside the grey frame, inclusive bounds.
constexpr int kFieldLeft = 51;
constexpr int kFieldTop = 51;
constexpr int kFieldRight = 589;
constexpr int kFieldBottom = 429;

bool in_field(Point p);

// Where a player's trail begins each round and the way it first runs.
struct TrailStart {
    Point first;
    char heading;
};
const TrailStart kPlayer1Start{{200, 200}, 'R'};
const TrailStart kPlayer2Start{{400, 400}, 'L'};

// The game's 640x480 screen within a picture of the root window.
class GameView {
public:
    GameView(const Image &root, Point origin) : root_(root), origin_(origin) {}
    Rgb at(int x, int y) const { return root_.at(origin_.x + x, origin_.y + y); }
    Rgb at(Point p) const { return at(p.x, p.y); }
    bool lit(Point p) const { return !looks_like(at(p), kBlack); }
    Point origin() const { return origin_; }

private:
    const Image &root_;
    Point origin_;
};

// Where the 640x480 screen lies in the root window, found by its grey frame: 640 by
// 460 pixels below a 20-pixel bar.
std::optional<Point> find_playfield(const Image &root);

// Differences between the screen and the frame the game draws: grey everywhere in
// rows 20 to 479 outside the field. At most `limit` are listed.
std::vector<std::string> frame_faults(const GameView &view, size_t limit = 10);

// Differences between the screen at `at` and a picture it should show.
struct Comparison {
    long mismatches = 0;
    std::string first;  // the first mismatch, described
};
Comparison compare(const GameView &view, Point at, const Image &expected);

// A trail followed from its first pixel through the field, one lit pixel after the
// next, turning where it turns.
struct Trail {
    std::vector<Point> corners;  // the first pixel, each bend, the last pixel
    std::vector<Point> pixels;
    std::vector<Rgb> colours;
};

Trail follow_trail(const GameView &view, Point first, char heading);
Trail follow_trail(const GameView &view, TrailStart start);

// The trail's colours, one name for each run of equal ones.
std::vector<std::string> colour_runs(const Trail &trail);

// Lit pixels of the field that none of the trails covers. At most `limit` are listed.
std::vector<Point> stray_pixels(const GameView &view, const std::vector<Trail> &trails,
                                size_t limit = 10);

}  // namespace e2e

#endif
