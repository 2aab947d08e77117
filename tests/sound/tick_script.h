#ifndef TICK_SCRIPT_H
#define TICK_SCRIPT_H

// Runs the whole program, start-up to shutdown, on the virtual clock and counts its
// ticks by their retrace wait: one vsync per tick, numbered on across rounds from 1.
// Tick n reads the keys before its vsync, so an action "at tick n" runs as soon as
// tick n-1's vsync has passed; actions at tick 1 run before the program starts.

#include "fake_allegro.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace sound_test {

class TickScript {
public:
    void at_tick(int tick, std::function<void()> action);
    // Down for ticks first..last (both included), up again from last + 1 on.
    void hold(int code, int first_tick, int last_tick);
    // Runs at every recorded call of that name, after the stand-in has done its part.
    void on(const std::string &call, std::function<void(const fake::Call &)> action);
    // Leaves the program at that tick's vsync.
    void end_after_tick(int tick);
    // A key for the title screen and for the wait after each round but the last:
    // the program then stops at the next round's wait for a key.
    void play_rounds(int rounds);

    // trails_main's result, or -1 when the script ended the program.
    int run();

private:
    void handle(const fake::Call &call);

    std::multimap<int, std::function<void()>> tick_actions_;
    std::multimap<std::string, std::function<void(const fake::Call &)>> call_actions_;
    int end_tick_ = 0;
    int rounds_ = 1;
    int ticks_ = 0;
    int waits_for_key_ = 0;
};

// What a finished run recorded, read from fake::calls.

// The tick a recorded call belongs to: 0 before the first round's ticks began (the
// start-up and the title screen), else 1 + the vsyncs before it.
int tick_of(size_t call_index);

// "name arg" of every call named in `names`, in order, from the calls of ticks
// first..last.
std::vector<std::string> calls_in_ticks(const std::vector<std::string> &names, int first, int last);

// The args of the calls named `name`, with the tick of each.
std::vector<std::pair<int, std::string>> ticked_args(const std::string &name);

}  // namespace sound_test

#endif
