/*
 * Takes the place of Allegro's start-up, mode-setting, timing and keyboard calls and runs them on
 * a virtual clock and a scripted key buffer. Each replacement logs itself through record(), which
 * then hands the log entry to on_call, so a callback can act in the middle of the game's run.
 * Where the library's own work is still needed, as for its start-up and for sub-bitmaps, real()
 * looks up the library's function. The state is global and outlives a run, so reset() has to come
 * between two tests.
 */
#include "fake_allegro.h"

#include <allegro.h>
#include <dlfcn.h>

#include <cstring>
#include <sstream>

namespace fake {

std::vector<Call> calls;
std::function<void(const Call &)> on_call;
long long now_us = 0;
std::deque<int> keybuf;
bool install_allegro_fails = false;
int gfx_mode_fails_for_width = 0;
std::string gfx_mode_error = "Unable to set the requested mode";
bool sub_bitmap_fails = false;
int install_sound_result = 0;
std::string install_sound_error;

static const long long retrace_hz = 70;

long long retrace_after(long long t_us)
{
    long long k = t_us * retrace_hz / 1000000 + 1;
    return k * 1000000 / retrace_hz;
}

void press_key(int scancode)
{
    // readkey() returns the scan code in the high byte and the character in the low one; the
    // character stays 0 here.
    keybuf.push_back(scancode << 8);
}

void hold_key(int code, bool down)
{
    key[code] = down ? -1 : 0;
}

// Leaves the screen bitmap alone: the next set_gfx_mode() replaces it.
void reset()
{
    calls.clear();
    on_call = nullptr;
    now_us = 0;
    keybuf.clear();
    for (int i = 0; i < KEY_MAX; i++)
        key[i] = 0;
    install_allegro_fails = false;
    gfx_mode_fails_for_width = 0;
    gfx_mode_error = "Unable to set the requested mode";
    sub_bitmap_fails = false;
    install_sound_result = 0;
    install_sound_error.clear();
}

std::vector<Call> calls_named(const std::string &name)
{
    std::vector<Call> found;
    for (const Call &c : calls)
        if (c.name == name)
            found.push_back(c);
    return found;
}

int find_call(const std::string &name, size_t from)
{
    for (size_t i = from; i < calls.size(); i++)
        if (calls[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// The entry carries the clock as it stands now, so a caller that moves time does so first. on_call
// gets a reference into the log, which holds only until the callback adds to `calls` or clears it.
static void record(const std::string &name, const std::string &arg = "")
{
    calls.push_back({name, arg, now_us});
    if (on_call)
        on_call(calls.back());
}

void record_call(const std::string &name, const std::string &arg)
{
    record(name, arg);
}

template <typename T>
static std::string text(const T &value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

template <typename F>
static F real(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace fake

using fake::record;
using fake::text;

extern "C" {

// The real system start-up, but without a display: SYSTEM_NONE.
int _install_allegro_version_check(int system_id, int *errno_ptr, int (*atexit_ptr)(void (*)(void)), int version)
{
    // The library starts once per process, however many runs a test program makes; allegro_exit()
    // below only records, so it stays up. A failed start leaves this false and is tried again.
    static bool started = false;
    record("install_allegro", text(system_id));
    if (fake::install_allegro_fails)
        return -1;
    if (!started) {
        auto install = fake::real<int (*)(int, int *, int (*)(void (*)(void)), int)>("_install_allegro_version_check");
        if (install(SYSTEM_NONE, errno_ptr, atexit_ptr, version) != 0)
            return -1;
        started = true;
    }
    return 0;
}

void allegro_exit(void)
{
    record("allegro_exit");
}

int install_timer(void)
{
    record("install_timer");
    return 0;
}

int install_int_ex(void (*)(void), long speed)
{
    record("install_int_ex", text(speed));
    return 0;
}

int install_keyboard(void)
{
    // Emptied before recording, so a key that on_call presses here stays in the buffer.
    fake::keybuf.clear();
    record("install_keyboard");
    return 0;
}

int initialise_joystick(void)
{
    record("initialise_joystick");
    return 0;
}

int install_mouse(void)
{
    record("install_mouse");
    return 0;
}

// A memory bitmap stands for the screen, so that every drawing call is the library's
// own and a test can read the pixels back.
int set_gfx_mode(int card, int w, int h, int, int)
{
    // Recorded while the old screen still exists, so on_call can look at it one last time. After
    // that, even a failing mode change leaves `screen` null.
    record("set_gfx_mode", card == GFX_TEXT ? "text" : text(w) + "x" + text(h));
    if (screen) {
        destroy_bitmap(screen);
        screen = nullptr;
    }
    if (card == GFX_TEXT)
        return 0;
    if (w == fake::gfx_mode_fails_for_width) {
        std::strcpy(allegro_error, fake::gfx_mode_error.c_str());
        return -1;
    }
    // Eight bits per pixel, so getpixel() gives palette indexes, not RGB values.
    screen = create_bitmap_ex(8, w, h);
    clear_to_color(screen, 0);
    set_palette(default_palette);
    return 0;
}

BITMAP *create_sub_bitmap(BITMAP *parent, int x, int y, int width, int height)
{
    record("create_sub_bitmap", text(width) + "x" + text(height));
    if (fake::sub_bitmap_fails)
        return nullptr;
    auto create = fake::real<BITMAP *(*)(BITMAP *, int, int, int, int)>("create_sub_bitmap");
    return create(parent, x, y, width, height);
}

void rest(unsigned int ms)
{
    fake::now_us += 1000LL * ms;
    record("rest", text(ms));
}

void vsync(void)
{
    fake::now_us = fake::retrace_after(fake::now_us);
    record("vsync");
}

int readkey(void)
{
    record("readkey");
    if (fake::keybuf.empty())
        throw fake::ScriptEnd();
    int k = fake::keybuf.front();
    fake::keybuf.pop_front();
    return k;
}

void clear_keybuf(void)
{
    // Recorded before the clearing: a key pressed from on_call here is thrown away, unlike one
    // pressed during readkey().
    record("clear_keybuf");
    fake::keybuf.clear();
}

}  // extern "C"
