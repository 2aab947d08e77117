/*
 * Plays the game's own main function under a script and reports how many ticks each round took.
 * run() hooks a Tracker into the fake library's on_call; from the order of rest, vsync,
 * clear_keybuf and readkey it works out where the game stands, sets the keys for each tick and
 * calls the script's hooks. A run ends when the game returns or when ScriptEnd is thrown through
 * it. As the game keeps its state in globals, reset_game() has to come between two runs.
 */
#include "round_driver.h"

#include "game.h"
#include "music.h"
#include "sound.h"

#include <algorithm>
#include <cstring>

int trails_main(int argc, char *argv[]);

namespace driver {

// The range includes both ends: ticks 1 to 3 are three ticks.
KeyScript &KeyScript::hold(int code, int from_tick, int to_tick, int round)
{
    named_.insert(code);
    for (int tick = from_tick; tick <= to_tick; tick++)
        down_[{round, tick}].insert(code);
    return *this;
}

void KeyScript::apply(int round, int tick) const
{
    // All keys the script names go up before this tick's go down, so a key is released by itself
    // once its ticks are over. Keys the script never names keep the state a test gave them.
    for (int code : named_)
        fake::hold_key(code, false);
    auto found = down_.find({round, tick});
    if (found != down_.end())
        for (int code : found->second)
            fake::hold_key(code, true);
}

namespace {

// A round goes from OpeningPause to InTick, TickDrawn and BetweenTicks, and then to InTick again;
// when `stop` is set after a tick it goes to RoundOver instead, and clear_keybuf leads back to
// BetweenRounds.
enum class Phase { BetweenRounds, OpeningPause, InTick, TickDrawn, BetweenTicks, RoundOver };

// No round outlasts the arena's cells, and past the rounds a script asks for (or this
// many) the game has gone astray: the run ends rather than hang.
const int tick_guard = 540 * 380 + 1;
const int round_guard = 1000;

class Tracker {
public:
    Tracker(const Script &script, Run &run) : script_(script), run_(run) {}

    void on_call(const fake::Call &call)
    {
        // A tick is closed only at the first call after its vsync, when the game has had the
        // chance to set `stop`. This comes first, so that a rest that follows finds the phase
        // already moved on.
        if (phase_ == Phase::TickDrawn)
            end_tick();
        if (call.name == "rest")
            on_rest();
        else if (call.name == "vsync" && phase_ == Phase::InTick)
            phase_ = Phase::TickDrawn;
        else if (call.name == "clear_keybuf")
            end_round();
        else if (call.name == "readkey")
            on_wait();
        if (script_.on_call)
            script_.on_call(call);
        // `call` lives in the log: nothing may touch it after this.
        if (!script_.keep_calls)
            fake::calls.clear();
    }

private:
    // The number of rounds begun: 0 at the title, then the current round counted from 1. tick()
    // needs at least one round.
    int round() const { return static_cast<int>(run_.ticks.size()); }
    int &tick() { return run_.ticks.back(); }

    void end_tick()
    {
        phase_ = stop ? Phase::RoundOver : Phase::BetweenTicks;
        if (script_.after_tick)
            script_.after_tick(round(), tick());
        if (script_.tick_limit && tick() == script_.tick_limit)
            throw fake::ScriptEnd();
    }

    // The game rests only while `stop` is clear at a round's opening pause and at each
    // tick; the other rests (a speed change, the crash sound) are told apart by phase.
    void on_rest()
    {
        if (stop)
            return;
        if (phase_ == Phase::BetweenRounds || phase_ == Phase::RoundOver) {
            phase_ = Phase::OpeningPause;
            if (round() == std::max(round_guard, script_.rounds)) {
                ADD_FAILURE() << "the game keeps starting rounds";
                throw fake::ScriptEnd();
            }
            run_.ticks.push_back(0);
            if (script_.round_start)
                script_.round_start(round());
        } else if (phase_ == Phase::OpeningPause || phase_ == Phase::BetweenTicks) {
            phase_ = Phase::InTick;
            // Counted before the hooks run, so the first tick is 1.
            if (++tick() > tick_guard) {
                ADD_FAILURE() << "round " << round() << " never ends";
                throw fake::ScriptEnd();
            }
            script_.keys.apply(round(), tick());
            if (script_.before_tick)
                script_.before_tick(round(), tick());
        }
    }

    void end_round()
    {
        // A clear_keybuf anywhere but after a finished round ends nothing.
        if (phase_ != Phase::RoundOver)
            return;
        phase_ = Phase::BetweenRounds;
        if (script_.round_end)
            script_.round_end(round());
    }

    void on_wait()
    {
        // With `rounds` at 2, a key comes after round 1 but not after round 2; the empty buffer
        // then makes readkey() throw ScriptEnd.
        bool title = round() == 0;
        bool wanted = title ? script_.press_key_for_title : round() < script_.rounds;
        if (wanted)
            fake::press_key(KEY_SPACE);
    }

    const Script &script_;
    Run &run_;
    Phase phase_ = Phase::BetweenRounds;
};

}  // namespace

Run run(const Script &script)
{
    Run result;
    Tracker tracker(script, result);
    fake::on_call = [&tracker](const fake::Call &call) { tracker.on_call(call); };
    try {
        result.exit_code = trails_main(0, nullptr);
        result.returned = true;
        // The game's shutdown freed these without forgetting them.
        the_music = nullptr;
        death = nullptr;
    } catch (const fake::ScriptEnd &) {
    }
    // The callback refers to the local tracker and must not outlive it.
    fake::on_call = nullptr;
    return result;
}

// Frees before fake::reset(), since both destroy calls are logged and would otherwise open the
// next test's log.
void reset_game()
{
    // A run that the script ended still holds its music and crash sound.
    if (the_music)
        destroy_midi(the_music);
    if (death)
        destroy_sample(death);
    the_music = nullptr;
    death = nullptr;
    oldMusic = 0;
    MusicChoice = 1;

    fake::reset();
    quit = 0;
    stop = 0;
    TheRest = 1;
    player1 = Player{};
    player2 = Player{};
    std::memset(Arena, 0, sizeof Arena);
}

Snapshot snapshot(BITMAP *bitmap, int x, int y, int w, int h)
{
    Snapshot shot;
    shot.w = w;
    shot.h = h;
    // Stored row by row: pixel (i, j) lands at index (j - y) * w + (i - x), so with w = 3 the last
    // pixel of the second row has index 5.
    shot.pixels.reserve(static_cast<size_t>(w) * h);
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++)
            shot.pixels.push_back(getpixel(bitmap, i, j));
    return shot;
}

Snapshot snapshot(BITMAP *bitmap)
{
    return snapshot(bitmap, 0, 0, bitmap->w, bitmap->h);
}

int find_call(const std::string &name, const std::string &arg, size_t from)
{
    for (size_t i = from; i < fake::calls.size(); i++)
        if (fake::calls[i].name == name && fake::calls[i].arg == arg)
            return static_cast<int>(i);
    return -1;
}

}  // namespace driver
