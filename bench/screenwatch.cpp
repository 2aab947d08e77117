// Start-up timer for bench.sh:
//
//   screenwatch TITLE.pcx PROGRAM [ARGS...]
//
// starts PROGRAM (same directory and environment), polls the root window of $DISPLAY
// until the title picture is on screen, presses space through XTest and polls until the
// playfield's grey frame is on screen; then ends PROGRAM and prints one line:
//
//   <start to title ms> <key to playfield ms> <polls> <median poll ms> <max poll ms>
//
// A poll's time, from one grab of the screen to the next, bounds how late a picture is
// seen.
// The game's modes are centred on the screen. Exit status 1 when a screen does not
// come within 15 s.
#include <allegro.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Rgb {
    int r, g, b;
};

struct Probe {
    int x, y;
    Rgb colour;
};

double now_ms()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

bool close_to(Rgb a, Rgb b)
{
    const int tolerance = 12;  // the screen shows the palette's 6-bit levels
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Points of the title picture that are not black: a cleared screen matches none.
std::vector<Probe> title_probes(const char *path)
{
    std::vector<Probe> probes;
    install_allegro(SYSTEM_NONE, &errno, atexit);
    PALETTE palette;
    BITMAP *title = load_bitmap(path, palette);
    if (!title) {
        std::fprintf(stderr, "screenwatch: cannot read %s\n", path);
        std::exit(1);
    }
    for (int y = 5; y < title->h; y += 15)
        for (int x = 5; x < title->w; x += 15) {
            const RGB &entry = palette[getpixel(title, x, y)];
            Rgb colour{entry.r * 255 / 63, entry.g * 255 / 63, entry.b * 255 / 63};
            if (colour.r + colour.g + colour.b > 60)
                probes.push_back({x, y, colour});
        }
    destroy_bitmap(title);
    allegro_exit();
    return probes;
}

class RootView {
public:
    RootView()
    {
        display_ = XOpenDisplay(nullptr);
        if (!display_) {
            std::fprintf(stderr, "screenwatch: no X display\n");
            std::exit(1);
        }
        root_ = DefaultRootWindow(display_);
        XWindowAttributes attributes;
        XGetWindowAttributes(display_, root_, &attributes);
        width_ = attributes.width;
        height_ = attributes.height;
    }
    ~RootView() { XCloseDisplay(display_); }

    // The centred w x h area; false when the server has no such area.
    bool grab(int w, int h)
    {
        if (image_)
            XDestroyImage(image_);
        left_ = (width_ - w) / 2;
        top_ = (height_ - h) / 2;
        image_ = XGetImage(display_, root_, left_, top_, w, h, AllPlanes, ZPixmap);
        return image_ != nullptr;
    }

    Rgb at(int x, int y) const
    {
        unsigned long pixel = XGetPixel(image_, x, y);
        return {static_cast<int>((pixel >> 16) & 0xff), static_cast<int>((pixel >> 8) & 0xff),
                static_cast<int>(pixel & 0xff)};
    }

    void space(bool down)
    {
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XK_space), down, 0);
        XFlush(display_);
    }

private:
    Display *display_ = nullptr;
    Window root_ = 0;
    XImage *image_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int left_ = 0;
    int top_ = 0;
};

bool shows_title(const RootView &view, const std::vector<Probe> &probes)
{
    size_t matching = 0;
    for (const Probe &probe : probes)
        matching += close_to(view.at(probe.x, probe.y), probe.colour);
    return matching * 100 >= probes.size() * 95;
}

// The grey frame (x 0-639, y 20-479 around the black field 51-589 x 51-429) in one
// colour that is not black, and the field black away from the two heads.
bool shows_playfield(const RootView &view)
{
    const Rgb black{0, 0, 0};
    const Rgb frame = view.at(10, 30);
    if (close_to(frame, black))
        return false;
    for (int y = 30; y < 480; y += 20)
        for (int x : {10, 25, 40, 600, 615, 630})
            if (!close_to(view.at(x, y), frame))
                return false;
    for (int x = 60; x < 590; x += 20)
        for (int y : {25, 40, 440, 470})
            if (!close_to(view.at(x, y), frame))
                return false;
    for (int y = 60; y < 430; y += 20)
        for (int x = 60; x < 590; x += 20) {
            bool near_a_head = (std::abs(x - 200) < 15 && std::abs(y - 200) < 15) ||
                               (std::abs(x - 400) < 15 && std::abs(y - 400) < 15);
            if (!near_a_head && !close_to(view.at(x, y), black))
                return false;
        }
    return true;
}

std::vector<double> poll_intervals;

// Milliseconds from `since` to the first poll that sees the screen; -1 after 15 s.
double wait_for(RootView &view, int w, int h, double since, const std::function<bool(const RootView &)> &shown)
{
    double previous = now_ms();
    while (previous - since < 15000) {
        bool grabbed = view.grab(w, h);
        double now = now_ms();
        poll_intervals.push_back(now - previous);
        previous = now;
        if (grabbed && shown(view))
            return now - since;
        usleep(1000);  // the X server draws the game's frames between two polls
    }
    return -1;
}

}  // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: screenwatch TITLE.pcx PROGRAM [ARGS...]\n");
        return 2;
    }
    std::vector<Probe> probes = title_probes(argv[1]);
    RootView view;

    double started = now_ms();
    pid_t game = fork();
    if (game == 0) {
        dup2(STDERR_FILENO, STDOUT_FILENO);  // our standard output is the result alone
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    double title_ms = wait_for(view, 800, 600, started,
                               [&probes](const RootView &s) { return shows_title(s, probes); });
    double playfield_ms = -1;
    if (title_ms >= 0) {
        double pressed = now_ms();
        view.space(true);
        playfield_ms = wait_for(view, 640, 480, pressed, shows_playfield);
        view.space(false);
    }
    kill(game, SIGTERM);
    waitpid(game, nullptr, 0);

    if (title_ms < 0 || playfield_ms < 0) {
        std::fprintf(stderr, "screenwatch: no %s on screen\n", title_ms < 0 ? "title" : "playfield");
        return 1;
    }
    std::vector<double> intervals = poll_intervals;
    std::sort(intervals.begin(), intervals.end());
    std::printf("%.1f %.1f %zu %.2f %.2f\n", title_ms, playfield_ms, intervals.size(),
                intervals[intervals.size() / 2], intervals.back());
    return 0;
}
END_OF_MAIN()
