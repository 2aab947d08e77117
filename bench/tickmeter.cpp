// Preloaded into the game by bench.sh: logs every rest() and every retrace wait with a
// monotonic timestamp, so that the pace of the real binary can be measured from outside.
//
//   TICKMETER_LOG=path          where the log goes (one event a line, appended):
//                                 r <ms> <ns>   a rest of <ms> began at <ns>
//                                 v <ns>        a vsync returned at <ns>
//   TICKMETER_NO_HEARTBEAT=1    the game's own timer callbacks are not installed
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

int log_fd = -2;  // -2: not opened yet, -1: no log wanted

// Rests the library makes inside its own vsync belong to the retrace wait, not to a tick.
thread_local bool inside_vsync = false;

long long now_ns()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

void write_line(const char *line, int length)
{
    if (log_fd == -2) {
        const char *path = std::getenv("TICKMETER_LOG");
        log_fd = path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }
    if (log_fd >= 0 && length > 0)
        (void)!write(log_fd, line, static_cast<size_t>(length));
}

template <typename Function>
Function next_definition(const char *name)
{
    void *symbol = dlsym(RTLD_NEXT, name);
    if (!symbol) {
        std::fprintf(stderr, "tickmeter: no %s to forward to\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(symbol);
}

bool lives_beside(const void *code, const void *library_function)
{
    Dl_info code_info;
    Dl_info library_info;
    if (!dladdr(code, &code_info) || !dladdr(library_function, &library_info))
        return false;
    return code_info.dli_fbase == library_info.dli_fbase;
}

}  // namespace

extern "C" {

void rest(unsigned int ms)
{
    static auto real_rest = next_definition<void (*)(unsigned int)>("rest");
    if (!inside_vsync) {
        char line[64];
        write_line(line, std::snprintf(line, sizeof line, "r %u %lld\n", ms, now_ns()));
    }
    real_rest(ms);
}

void vsync(void)
{
    static auto real_vsync = next_definition<void (*)(void)>("vsync");
    inside_vsync = true;
    real_vsync();
    inside_vsync = false;
    char line[64];
    write_line(line, std::snprintf(line, sizeof line, "v %lld\n", now_ns()));
}

// Only the game's callbacks are dropped: the library's own timers (the MIDI player's)
// run as usual.
int install_int_ex(void (*proc)(void), long speed)
{
    static auto real_install = next_definition<int (*)(void (*)(void), long)>("install_int_ex");
    const char *no_heartbeat = std::getenv("TICKMETER_NO_HEARTBEAT");
    bool from_the_game = !lives_beside(reinterpret_cast<const void *>(proc),
                                       reinterpret_cast<const void *>(real_install));
    if (no_heartbeat && std::strcmp(no_heartbeat, "1") == 0 && from_the_game)
        return 0;
    return real_install(proc, speed);
}

}  // extern "C"
