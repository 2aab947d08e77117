/*
 * Starts an X server for the tests and talks to one as a client, reading the screen back and
 * sending key events. Xvfb tries display numbers in turn and keeps a server once the lock file
 * holds that server's pid, its socket exists and a connection succeeds. XClient opens one
 * connection and keeps it until it is destroyed. Its capture and key methods use that connection
 * without checking it, so connected() must be true before they are called.
 */
#include "x_display.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace e2e {

namespace {

bool exists(const std::string &path)
{
    struct stat info;
    // lstat does not follow links, so a dangling link counts as existing too.
    return lstat(path.c_str(), &info) == 0;
}

std::string lock_file(int number)
{
    return "/tmp/.X" + std::to_string(number) + "-lock";
}

std::string socket_file(int number)
{
    return "/tmp/.X11-unix/X" + std::to_string(number);
}

bool display_taken(int number)
{
    // Either file is enough, so a number is also passed over when a server that has gone left one
    // behind.
    return exists(lock_file(number)) || exists(socket_file(number));
}

int lock_holder(int number)
{
    std::ifstream lock(lock_file(number));
    // If the file cannot be opened this stays -1, which matches no server's pid.
    int pid = -1;
    lock >> pid;
    return pid;
}

// Derived from the pid, so that tests run side by side start from different numbers.
int first_candidate()
{
    // Gives even numbers from 200 to 1798: pid 1234 gives 200 + 434 * 2 = 1068. With 40 tries the
    // highest number reached is 1837, below the 3000 where unused_display begins.
    return 200 + static_cast<int>(getpid() % 800) * 2;
}

}  // namespace

Xvfb::Xvfb(const std::string &screen_geometry)
{
    // If all the tries fail, `server_` stays empty and started() returns false; the caller has to
    // ask.
    for (int number = first_candidate(), tries = 0; tries < 40; number++, tries++) {
        if (display_taken(number))
            continue;
        if (start_on(number, screen_geometry))
            return;
    }
}

// Another test may take the same number at the same moment: the server that loses
// exits, and the lock file names the one that won.
bool Xvfb::start_on(int number, const std::string &screen_geometry)
{
    std::string name = ":" + std::to_string(number);
    Launch launch;
    // Without -noreset the server would reset itself when its last client leaves, as the probe
    // below does.
    launch.argv = {"Xvfb", name, "-noreset", "-nolisten", "tcp", "-screen", "0", screen_geometry};
    launch.environment = environment_with({}, {});
    // Held locally until it is known to answer; on a false return it goes out of scope and the
    // next number can be tried.
    auto server = std::make_unique<ChildProcess>(launch);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        if (!server->running())
            return false;
        if (lock_holder(number) == server->pid() && exists(socket_file(number))) {
            // The files may be there before the server accepts connections. A failed probe only
            // means another look 20 ms later, until the ten seconds are up.
            Display *probe = XOpenDisplay(name.c_str());
            if (probe) {
                XCloseDisplay(probe);
                server_ = std::move(server);
                display_ = name;
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::string unused_display()
{
    // Above the numbers the servers of these tests are started on.
    for (int number = 3000;; number++)
        if (!display_taken(number))
            return ":" + std::to_string(number);
}

XClient::XClient(const std::string &display)
{
    display_ = XOpenDisplay(display.c_str());
    if (!display_)
        return;
    int event_base, error_base, major, minor;
    // Keys are sent through XTEST, so a server without it is treated like a failed connection.
    if (!XTestQueryExtension(display_, &event_base, &error_base, &major, &minor)) {
        XCloseDisplay(display_);
        display_ = nullptr;
    }
}

XClient::~XClient()
{
    if (display_)
        XCloseDisplay(display_);
}

namespace {

// Where a colour mask's bits lie, so that any TrueColor layout reads as 8 bits.
struct Channel {
    unsigned long mask;
    int shift = 0;
    int bits = 0;

    explicit Channel(unsigned long m) : mask(m)
    {
        // For the mask 0x00ff00 the first loop shifts 8 times and the second counts 8 bits.
        while (m && !(m & 1)) {
            m >>= 1;
            shift++;
        }
        while (m & 1) {
            m >>= 1;
            bits++;
        }
    }

    std::uint32_t eight_bits(unsigned long pixel) const
    {
        unsigned long v = (pixel & mask) >> shift;
        // Wider channels lose their low bits, and 8-bit ones pass unchanged. Narrower ones are
        // scaled so that full stays full: in 5 bits, 31 gives 255 and 16 gives 16 * 255 / 31 =
        // 131.
        if (bits >= 8)
            return static_cast<std::uint32_t>(v >> (bits - 8));
        return static_cast<std::uint32_t>(v * 255 / ((1ul << bits) - 1));
    }
};

}  // namespace

Image XClient::capture()
{
    Window root = DefaultRootWindow(display_);
    XWindowAttributes attributes;
    XGetWindowAttributes(display_, root, &attributes);
    XImage *image = XGetImage(display_, root, 0, 0, attributes.width, attributes.height,
                              AllPlanes, ZPixmap);
    // The empty picture has width and height 0, so contains() is false for every point.
    if (!image)
        return Image();
    Channel red(image->red_mask), green(image->green_mask), blue(image->blue_mask);
    std::vector<std::uint32_t> rgb(static_cast<size_t>(image->width) * image->height);
    for (int y = 0; y < image->height; y++) {
        for (int x = 0; x < image->width; x++) {
            unsigned long pixel = XGetPixel(image, x, y);
            // Packed as 0xRRGGBB, row after row, which is the layout Image::at takes apart.
            rgb[static_cast<size_t>(y) * image->width + x] =
                red.eight_bits(pixel) << 16 | green.eight_bits(pixel) << 8 | blue.eight_bits(pixel);
        }
    }
    Image result(image->width, image->height, std::move(rgb));
    // The pixels have been copied by now; Xlib's image is ours to free.
    XDestroyImage(image);
    return result;
}

void XClient::send_key(unsigned long keysym, bool down)
{
    // XTEST presses keys, not symbols, so the keysym is first turned into the keycode that carries
    // it in the server's keymap.
    KeyCode code = XKeysymToKeycode(display_, keysym);
    XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
    // Waits until the server has processed the event, so that the time in hold_key is counted from
    // a key that is really down.
    XSync(display_, False);
}

void XClient::hold_key(unsigned long keysym, std::chrono::milliseconds how_long)
{
    send_key(keysym, true);
    std::this_thread::sleep_for(how_long);
    send_key(keysym, false);
}

bool XClient::num_lock_on()
{
    XkbStateRec state;
    XkbGetState(display_, XkbUseCoreKbd, &state);
    // Which modifier bit Num Lock uses depends on the keymap, so it is looked up. `locked_mods`
    // tells whether the lock is on, not whether the key is held down.
    unsigned int num_lock_mask = XkbKeysymToModifiers(display_, XK_Num_Lock);
    return (state.locked_mods & num_lock_mask) != 0;
}

}  // namespace e2e
