/*
 * Reads the game's playfield out of a captured picture. find_playfield() locates the screen by its
 * grey frame, and the place it gives is the origin a GameView needs for the checks that follow.
 * Colours are matched with looks_like() rather than by equality. follow_trail() turns lit pixels
 * into a path, which colour_runs() and stray_pixels() then take as input.
 */
#include "playfield.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <utility>

namespace e2e {

// Channels are on the palette's 0 to 63 scale; shown() turns them into the colours seen on the
// screen.
const Rgb kBlack = shown(0, 0, 0);
const Rgb kFrameGrey = shown(16, 16, 16);
const Rgb kWhite = shown(63, 63, 63);
const Rgb kBlue = shown(0, 0, 63);
const Rgb kLightBlue = shown(31, 31, 63);
const Rgb kGreen = shown(0, 63, 0);
const Rgb kLightGreen = shown(31, 63, 31);

std::string colour_name(Rgb c)
{
    static const std::pair<const char *, Rgb> names[] = {
        {"black", kBlack}, {"grey", kFrameGrey},       {"white", kWhite},
        {"blue", kBlue},   {"light blue", kLightBlue}, {"green", kGreen},
        {"light green", kLightGreen},
    };
    for (const auto &[name, colour] : names)
        if (looks_like(c, colour))
            return name;
    std::ostringstream numbers;
    numbers << c;
    return numbers.str();
}

bool in_field(Point p)
{
    return p.x >= kFieldLeft && p.x <= kFieldRight && p.y >= kFieldTop && p.y <= kFieldBottom;
}

std::optional<Point> find_playfield(const Image &root)
{
    // The bounds start inside out, so a picture without grey gives a width of -root.width() and
    // fails the size test.
    int left = root.width(), top = root.height(), right = -1, bottom = -1;
    for (int y = 0; y < root.height(); y++) {
        for (int x = 0; x < root.width(); x++) {
            if (!looks_like(root.at(x, y), kFrameGrey))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // Grey anywhere outside the frame would stretch the box and so be refused. Grey from (100, 90)
    // to (739, 549) is 640 by 460, which puts the origin 20 rows higher, at (100, 70).
    if (right - left + 1 != kGameWidth || bottom - top + 1 != kGameHeight - kBarHeight)
        return std::nullopt;
    return Point{left, top - kBarHeight};
}

std::vector<std::string> frame_faults(const GameView &view, size_t limit)
{
    std::vector<std::string> faults;
    for (int y = kBarHeight; y < kGameHeight; y++) {
        for (int x = 0; x < kGameWidth; x++) {
            if (in_field({x, y}) || looks_like(view.at(x, y), kFrameGrey))
                continue;
            std::ostringstream fault;
            fault << Point{x, y} << " is " << colour_name(view.at(x, y)) << ", not grey";
            if (faults.size() < limit)
                faults.push_back(fault.str());
        }
    }
    return faults;
}

Comparison compare(const GameView &view, Point at, const Image &expected)
{
    Comparison result;
    for (int y = 0; y < expected.height(); y++) {
        for (int x = 0; x < expected.width(); x++) {
            Rgb seen = view.at(at.x + x, at.y + y);
            if (looks_like(seen, expected.at(x, y)))
                continue;
            if (result.mismatches++ == 0) {
                std::ostringstream first;
                first << "at " << Point{at.x + x, at.y + y} << " seen " << seen << ", expected "
                      << expected.at(x, y);
                result.first = first.str();
            }
        }
    }
    return result;
}

namespace {

// Screen rows grow downwards, so U lowers y; a heading other than L, R or U counts as D.
Point step(Point p, char heading)
{
    switch (heading) {
    case 'L': return {p.x - 1, p.y};
    case 'R': return {p.x + 1, p.y};
    case 'U': return {p.x, p.y - 1};
    default: return {p.x, p.y + 1};
    }
}

char left_of(char heading)
{
    switch (heading) {
    case 'R': return 'U';
    case 'U': return 'L';
    case 'L': return 'D';
    default: return 'R';
    }
}

char right_of(char heading)
{
    switch (heading) {
    case 'R': return 'D';
    case 'D': return 'L';
    case 'L': return 'U';
    default: return 'R';
    }
}

struct PointOrder {
    bool operator()(Point a, Point b) const { return std::make_pair(a.x, a.y) < std::make_pair(b.x, b.y); }
};

}  // namespace

Trail follow_trail(const GameView &view, Point first, char heading)
{
    Trail trail;
    if (!in_field(first) || !view.lit(first))
        return trail;
    std::set<Point, PointOrder> seen;
    // Pixels already walked are closed, which keeps the walk from turning back on itself and makes
    // it end.
    auto open = [&](Point p) { return in_field(p) && view.lit(p) && !seen.count(p); };
    Point at = first;
    trail.corners.push_back(at);
    for (;;) {
        trail.pixels.push_back(at);
        trail.colours.push_back(view.at(at));
        seen.insert(at);
        // Straight on wins over a bend, so lit pixels beside the trail do not divert it while it
        // can go ahead.
        if (open(step(at, heading))) {
            at = step(at, heading);
            continue;
        }
        bool left = open(step(at, left_of(heading)));
        bool right = open(step(at, right_of(heading)));
        if (left == right)  // an end, or a fork this walk cannot tell apart
            break;
        heading = left ? left_of(heading) : right_of(heading);
        // The bend is the last pixel on the old heading. From (200, 200) right to (210, 200) and
        // down to (210, 205), the corners are those three points and the pixels number 11 + 5 =
        // 16.
        trail.corners.push_back(at);
        at = step(at, heading);
    }
    // The end is added even without a bend, so a single-pixel trail has its one point twice.
    if (trail.corners.size() == 1 || !(trail.corners.back() == at))
        trail.corners.push_back(at);
    return trail;
}

Trail follow_trail(const GameView &view, TrailStart start)
{
    return follow_trail(view, start.first, start.heading);
}

std::vector<std::string> colour_runs(const Trail &trail)
{
    std::vector<std::string> runs;
    for (Rgb c : trail.colours) {
        std::string name = colour_name(c);
        // Only neighbours are merged: blue, blue, white, blue gives blue, white, blue.
        if (runs.empty() || runs.back() != name)
            runs.push_back(name);
    }
    return runs;
}

std::vector<Point> stray_pixels(const GameView &view, const std::vector<Trail> &trails, size_t limit)
{
    std::set<Point, PointOrder> covered;
    for (const Trail &trail : trails)
        covered.insert(trail.pixels.begin(), trail.pixels.end());
    std::vector<Point> strays;
    // Both loops test the limit, so the scan stops as soon as enough strays are found.
    for (int y = kFieldTop; y <= kFieldBottom && strays.size() < limit; y++)
        for (int x = kFieldLeft; x <= kFieldRight && strays.size() < limit; x++)
            if (view.lit({x, y}) && !covered.count({x, y}))
                strays.push_back({x, y});
    return strays;
}

}  // namespace e2e
