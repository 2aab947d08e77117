#ifndef FAKE_ALLEGRO_H
#define FAKE_ALLEGRO_H

// The test build's stand-ins for the library's waiting, input, mode-setting and sound
// calls. They are linked into the test executables, where they take the place of the
// library's own: the game's code still calls the library directly. Drawing stays the
// library's own, on a memory bitmap that stands for the screen.

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace fake {

struct Call {
    std::string name;
    std::string arg;     // the argument(s) that matter, as text ("" when none)
    long long at_us;     // virtual time of the call
};

// Every substituted call, in order.
extern std::vector<Call> calls;

// Runs after each call has been recorded (and, for rest and vsync, after the clock
// has moved on). A test sets keys or inspects the screen from here, and may throw
// ScriptEnd to leave the game.
extern std::function<void(const Call &)> on_call;

// Thrown to unwind out of the game when a script has run its course.
struct ScriptEnd {};

// Virtual clock in microseconds: rest(ms) moves it by ms, vsync() to the next 70 Hz
// retrace strictly after now.
extern long long now_us;
long long retrace_after(long long t_us);

// The key buffer that readkey() takes from. readkey() runs on_call first, so a script
// can still press a key; on an empty buffer it then throws ScriptEnd.
extern std::deque<int> keybuf;
void press_key(int scancode);   // into the buffer, as the keyboard handler would
void hold_key(int code, bool down);  // the library's key-state array

// Failure injection.
extern bool install_allegro_fails;
extern int gfx_mode_fails_for_width;  // set_gfx_mode with this width returns -1
extern std::string gfx_mode_error;    // the library's error text it leaves
extern bool sub_bitmap_fails;
extern int install_sound_result;
extern std::string install_sound_error;

// For the other stand-ins: record a call and run on_call.
void record_call(const std::string &name, const std::string &arg);

// Back to a fresh state: no calls, clock at 0, empty buffer, keys up, no failures.
void reset();

// Calls named `name`, in order.
std::vector<Call> calls_named(const std::string &name);
// Index of the first call named `name` from `from` on, or -1.
int find_call(const std::string &name, size_t from = 0);

}  // namespace fake

#endif
