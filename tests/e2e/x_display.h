#ifndef E2E_X_DISPLAY_H
#define E2E_X_DISPLAY_H

#include "child_process.h"
#include "screen.h"

#include <chrono>
#include <memory>
#include <string>

// Kept out of this header so that files which include the game library's header
// need not see Xlib's names as well.
struct _XDisplay;

namespace e2e {

// An X server of the test's own, on a display number no other server holds; it is
// stopped when the object goes.
class Xvfb {
public:
    explicit Xvfb(const std::string &screen_geometry = "1024x768x24");
    bool started() const { return server_ != nullptr; }
    const std::string &display() const { return display_; }  // ":N"

private:
    bool start_on(int number, const std::string &screen_geometry);

    std::unique_ptr<ChildProcess> server_;
    std::string display_;
};

// A display number with neither a server nor a lock file, for a game that must find
// no server there.
std::string unused_display();

// The test's own connection: reads the screen back and types as the keyboard would.
class XClient {
public:
    explicit XClient(const std::string &display);
    ~XClient();
    XClient(const XClient &) = delete;
    XClient &operator=(const XClient &) = delete;

    bool connected() const { return display_ != nullptr; }
    Image capture();
    void hold_key(unsigned long keysym, std::chrono::milliseconds how_long);
    // Long enough for the game, which reads the keys once a tick, to see it down.
    void tap_key(unsigned long keysym) { hold_key(keysym, std::chrono::milliseconds(100)); }
    bool num_lock_on();

private:
    void send_key(unsigned long keysym, bool down);

    _XDisplay *display_ = nullptr;
};

}  // namespace e2e

#endif
