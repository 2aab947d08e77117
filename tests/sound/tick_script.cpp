/*
 * Steers a run of the program from a hook on the fake library: run() installs handle(), which sees
 * the recorded calls, presses keys, fires the test's actions and counts a tick at every vsync.
 * Reaching the end tick throws ScriptEnd through the program back into run(). The functions at the
 * end work ticks out again from fake::calls, so they must be called while that record still holds
 * the run.
 */
#include "tick_script.h"

#include "fake_allegro.h"

#include <allegro.h>

int trails_main(int argc, char *argv[]);

namespace sound_test {

void TickScript::at_tick(int tick, std::function<void()> action)
{
    tick_actions_.emplace(tick, std::move(action));
}

void TickScript::hold(int code, int first_tick, int last_tick)
{
    // hold(code, 3, 5) presses after the second vsync and releases after the fifth.
    at_tick(first_tick, [code] { fake::hold_key(code, true); });
    at_tick(last_tick + 1, [code] { fake::hold_key(code, false); });
}

void TickScript::on(const std::string &call, std::function<void(const fake::Call &)> action)
{
    call_actions_.emplace(call, std::move(action));
}

void TickScript::end_after_tick(int tick)
{
    // The default 0 never matches, because the count is at least 1 when compared.
    end_tick_ = tick;
}

void TickScript::play_rounds(int rounds)
{
    rounds_ = rounds;
}

static void run_actions(const std::multimap<int, std::function<void()>> &actions, int tick)
{
    // Actions for the same tick run in the order they were added.
    auto [first, last] = actions.equal_range(tick);
    for (auto it = first; it != last; ++it)
        it->second();
}

void TickScript::handle(const fake::Call &call)
{
    const std::string name = call.name;  // an action may record calls of its own
    if (name == "install_keyboard")
        fake::press_key(KEY_SPACE);  // for the title screen
    // The title's wait comes at tick 0 and is not counted. With three rounds the first two later
    // waits get a key and the third does not.
    if (name == "readkey" && ticks_ > 0 && ++waits_for_key_ < rounds_)
        fake::press_key(KEY_SPACE);
    auto [first, last] = call_actions_.equal_range(name);
    for (auto it = first; it != last; ++it)
        it->second(call);
    if (name == "vsync") {
        ticks_++;
        // Checked before the next tick's actions, so none of those run once the script has ended.
        if (ticks_ == end_tick_)
            throw fake::ScriptEnd();
        run_actions(tick_actions_, ticks_ + 1);
    }
}

int TickScript::run()
{
    ticks_ = 0;
    waits_for_key_ = 0;
    fake::on_call = [this](const fake::Call &c) { handle(c); };
    run_actions(tick_actions_, 1);
    int result = -1;
    try {
        result = trails_main(0, nullptr);
    } catch (const fake::ScriptEnd &) {
    }
    // The hook holds this object's address and must not outlive it.
    fake::on_call = nullptr;
    return result;
}

static std::vector<int> call_ticks()
{
    std::vector<int> ticks;
    bool ticking = false;
    int vsyncs = 0;
    for (const fake::Call &c : fake::calls) {
        if (c.name == "rest" && c.arg == "1000")
            ticking = true;
        // Stored before the count goes up, so a vsync belongs to the tick it closes: the first is
        // in tick 1, the call after it in tick 2.
        ticks.push_back(ticking ? vsyncs + 1 : 0);
        if (c.name == "vsync")
            vsyncs++;
    }
    return ticks;
}

int tick_of(size_t call_index)
{
    // An index past the record throws std::out_of_range.
    return call_ticks().at(call_index);
}

std::vector<std::string> calls_in_ticks(const std::vector<std::string> &names, int first, int last)
{
    std::vector<int> ticks = call_ticks();
    std::vector<std::string> found;
    for (size_t i = 0; i < fake::calls.size(); i++) {
        const fake::Call &c = fake::calls[i];
        bool wanted = false;
        for (const std::string &name : names)
            wanted = wanted || c.name == name;
        if (!wanted)
            continue;
        if (ticks[i] >= first && ticks[i] <= last)
            found.push_back(c.arg.empty() ? c.name : c.name + " " + c.arg);
    }
    return found;
}

std::vector<std::pair<int, std::string>> ticked_args(const std::string &name)
{
    std::vector<int> ticks = call_ticks();
    std::vector<std::pair<int, std::string>> found;
    for (size_t i = 0; i < fake::calls.size(); i++)
        if (fake::calls[i].name == name)
            found.emplace_back(ticks[i], fake::calls[i].arg);
    return found;
}

}  // namespace sound_test
