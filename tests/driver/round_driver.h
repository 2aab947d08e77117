#ifndef ROUND_DRIVER_H
#define ROUND_DRIVER_H

// Runs the whole game (trails_main) on the fakes, round by round and tick by tick.
//
// Tick k of a round (k from 1) starts at the first rest() after the round's opening
// pause or after tick k-1's vsync(), and ends at the first call after its own vsync(),
// when both heads of that tick are drawn.

#include "fake_allegro.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace driver {

// The keys that are down in each tick. Every key named here is up in the ticks where
// it is not held, so a script says exactly what the game reads.
class KeyScript {
public:
    KeyScript &hold(int code, int from_tick, int to_tick, int round = 1);
    KeyScript &tap(int code, int tick, int round = 1) { return hold(code, tick, tick, round); }
    void apply(int round, int tick) const;

private:
    std::map<std::pair<int, int>, std::set<int>> down_;
    std::set<int> named_;
};

struct Script {
    int rounds = 1;                  // a key is pressed at each wait until this many rounds have started
    bool press_key_for_title = true;  // false: the test presses the title's key itself
    int tick_limit = 0;               // the run ends when any round reaches this tick (0: no limit)
    bool keep_calls = true;           // false: fake::calls is emptied after every call, for runs too long to hold it
    KeyScript keys;                   // applied at the start of every tick

    std::function<void(int round)> round_start;             // in the opening pause; first steps drawn
    std::function<void(int round, int tick)> before_tick;   // after the keys are set, before they are read
    std::function<void(int round, int tick)> after_tick;    // both heads of the tick drawn
    std::function<void(int round)> round_end;               // at the key buffer's clearing
    std::function<void(const fake::Call &)> on_call;        // every call, after the hooks above
};

struct Run {
    bool returned = false;  // trails_main returned, rather than the script ending the run
    int exit_code = -1;
    std::vector<int> ticks;  // ticks of each round that started
};

Run run(const Script &script);

// The fakes and the game's globals back to a fresh start.
void reset_game();

// The palette indices of a bitmap, read with getpixel.
struct Snapshot {
    int w = 0;
    int h = 0;
    std::vector<int> pixels;
    int at(int x, int y) const { return pixels[y * w + x]; }
    bool operator==(const Snapshot &other) const
    {
        return w == other.w && h == other.h && pixels == other.pixels;
    }
};
Snapshot snapshot(BITMAP *bitmap, int x, int y, int w, int h);
Snapshot snapshot(BITMAP *bitmap);

// Index of the first call in `name` with argument `arg` from `from` on, or -1.
int find_call(const std::string &name, const std::string &arg, size_t from = 0);

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override { reset_game(); }
    void TearDown() override { reset_game(); }
};

}  // namespace driver

#endif
