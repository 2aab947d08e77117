// Preloaded into the game by bench.sh: logs every rest() and every retrace wait with a
// monotonic timestamp, so that the pace of the real binary can be measured from outside.
//
//   TICKMETER_LOG=path          where the log goes (one event a line, appended):
//                                 r <ms> <ns>             a rest of <ms> began at <ns>
//                                 v <ns>                  a vsync returned at <ns>
//                                 l <ns> <ns> <file> <ok> load_midi, its start and end
//                                 p <ns> <ns>             play_midi, its start and end
//                                 d <ns> <ns>             destroy_midi, its start and end
//                                 s <result> <digital> <midi> <error>
//                                                         what install_sound gave
//                                 h <rate> <buffer> <period> <format> <channels>
//                                                         the sound device's set-up:
//                                                         frames a second, frames, and
//                                                         ALSA's format number
//                                 a <frames> <ns> <peak>  frames the sound driver wrote,
//                                                         their peak level (of 32768;
//                                                         -1: a format not read here)
//   TICKMETER_NO_HEARTBEAT=1    the game's own timer callbacks are not installed
//   TICKMETER_PACE_SINK=1       the sound device drains at its sample rate, as a card
//                               does: ALSA's null device takes any amount at once, and
//                               the library's driver would mix as fast as it is let
#include <allegro.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

int log_fd = -1;

__attribute__((constructor)) void open_log()
{
    const char *path = std::getenv("TICKMETER_LOG");
    if (path && *path)
        log_fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

bool flag(const char *name)
{
    const char *value = std::getenv(name);
    return value && std::strcmp(value, "1") == 0;
}

// Rests the library makes inside its own vsync belong to the retrace wait, not to a tick.
thread_local bool inside_vsync = false;

long long now_ns()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

template <typename... Args>
void log_line(const char *format, Args... args)
{
    if (log_fd < 0)
        return;
    char line[256];
    int length = std::snprintf(line, sizeof line, format, args...);
    if (length <= 0)
        return;
    size_t size = static_cast<size_t>(length) < sizeof line ? static_cast<size_t>(length) : sizeof line - 1;
    (void)!write(log_fd, line, size);
}

void *must(void *symbol, const char *name)
{
    if (!symbol) {
        std::fprintf(stderr, "tickmeter: no %s to forward to\n", name);
        std::abort();
    }
    return symbol;
}

template <typename Function>
Function next_definition(const char *name)
{
    return reinterpret_cast<Function>(must(dlsym(RTLD_NEXT, name), name));
}

// The library's ALSA driver is a module that it opens itself, with libasound out of
// the global scope: the calls are forwarded through a handle of our own.
template <typename Function>
Function alsa_definition(const char *name)
{
    static void *alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!alsa)
        alsa = dlopen("libasound.so.2", RTLD_LAZY);
    return reinterpret_cast<Function>(must(alsa ? dlsym(alsa, name) : nullptr, name));
}

bool lives_beside(const void *code, const void *library_function)
{
    Dl_info code_info;
    Dl_info library_info;
    if (!dladdr(code, &code_info) || !dladdr(library_function, &library_info))
        return false;
    return code_info.dli_fbase == library_info.dli_fbase;
}

// The emulated card: it starts playing at the first write and then takes `rate` frames
// a second; when it has played all it was given, it waits for more.
struct Sink {
    bool paced = false;
    int format = -1;  // ALSA's format number
    unsigned channels = 0;
    unsigned rate = 0;
    unsigned long buffer_frames = 0;
    unsigned long avail_min = 0;
    long long written = 0;
    long long clock_start_ns = 0;  // when frame 0 would have started playing

    long long queued(long long now)
    {
        long long played = static_cast<long long>((now - clock_start_ns) * 1e-9 * rate);
        if (played > written) {
            clock_start_ns = now - static_cast<long long>(written * 1e9 / rate);
            played = written;
        }
        return written - played;
    }

    bool has_room(long long now)
    {
        if (written == 0)
            return true;
        return static_cast<long long>(buffer_frames) - queued(now) >= static_cast<long long>(avail_min);
    }
};

Sink sink;

// ALSA's numbers for the formats the library's driver asks for.
enum { S8 = 0, U8 = 1, S16_LE = 2, U16_LE = 4 };

int peak_level(const void *buffer, unsigned long frames)
{
    unsigned long samples = frames * sink.channels;
    int peak = 0;
    if (sink.format == S16_LE || sink.format == U16_LE) {
        int middle = sink.format == U16_LE ? 32768 : 0;
        for (unsigned long i = 0; i < samples; i++) {
            int16_t raw;
            std::memcpy(&raw, static_cast<const char *>(buffer) + 2 * i, 2);
            int level = std::abs((middle ? static_cast<uint16_t>(raw) : raw) - middle);
            peak = level > peak ? level : peak;
        }
        return peak;
    }
    if (sink.format == S8 || sink.format == U8) {
        int middle = sink.format == U8 ? 128 : 0;
        for (unsigned long i = 0; i < samples; i++) {
            unsigned char raw = static_cast<const unsigned char *>(buffer)[i];
            int level = std::abs((middle ? raw : static_cast<signed char>(raw)) - middle) * 256;
            peak = level > peak ? level : peak;
        }
        return peak;
    }
    return -1;
}

}  // namespace

extern "C" {

void rest(unsigned int ms)
{
    static auto real_rest = next_definition<void (*)(unsigned int)>("rest");
    if (!inside_vsync)
        log_line("r %u %lld\n", ms, now_ns());
    real_rest(ms);
}

void vsync(void)
{
    static auto real_vsync = next_definition<void (*)(void)>("vsync");
    inside_vsync = true;
    real_vsync();
    inside_vsync = false;
    log_line("v %lld\n", now_ns());
}

// Only the game's callbacks are dropped: the library's own timers (the MIDI player's)
// run as usual.
int install_int_ex(void (*proc)(void), long speed)
{
    static auto real_install = next_definition<int (*)(void (*)(void), long)>("install_int_ex");
    bool from_the_game = !lives_beside(reinterpret_cast<const void *>(proc),
                                       reinterpret_cast<const void *>(real_install));
    if (flag("TICKMETER_NO_HEARTBEAT") && from_the_game)
        return 0;
    return real_install(proc, speed);
}

int install_sound(int digi, int midi, const char *cfg_path)
{
    static auto real_install = next_definition<int (*)(int, int, const char *)>("install_sound");
    int result = real_install(digi, midi, cfg_path);
    log_line("s %d %s %s %s\n", result, digi_driver ? digi_driver->ascii_name : "-",
             midi_driver ? midi_driver->ascii_name : "-", result ? allegro_error : "-");
    return result;
}

MIDI *load_midi(const char *filename)
{
    static auto real_load = next_definition<MIDI *(*)(const char *)>("load_midi");
    long long start = now_ns();
    MIDI *piece = real_load(filename);
    log_line("l %lld %lld %s %d\n", start, now_ns(), filename, piece ? 1 : 0);
    return piece;
}

int play_midi(MIDI *piece, int loop)
{
    static auto real_play = next_definition<int (*)(MIDI *, int)>("play_midi");
    long long start = now_ns();
    int result = real_play(piece, loop);
    log_line("p %lld %lld\n", start, now_ns());
    return result;
}

void destroy_midi(MIDI *piece)
{
    static auto real_destroy = next_definition<void (*)(MIDI *)>("destroy_midi");
    long long start = now_ns();
    real_destroy(piece);
    log_line("d %lld %lld\n", start, now_ns());
}

// ALSA, as the library's driver uses it: non-blocking writes whenever poll reports
// room. The handles are opaque here.
int snd_pcm_hw_params(void *pcm, void *params)
{
    static auto real_params = alsa_definition<int (*)(void *, void *)>("snd_pcm_hw_params");
    static auto get_rate = alsa_definition<int (*)(const void *, unsigned *, int *)>("snd_pcm_hw_params_get_rate");
    static auto get_buffer =
        alsa_definition<int (*)(const void *, unsigned long *)>("snd_pcm_hw_params_get_buffer_size");
    static auto get_period =
        alsa_definition<int (*)(const void *, unsigned long *, int *)>("snd_pcm_hw_params_get_period_size");
    static auto get_format = alsa_definition<int (*)(const void *, int *)>("snd_pcm_hw_params_get_format");
    static auto get_channels = alsa_definition<int (*)(const void *, unsigned *)>("snd_pcm_hw_params_get_channels");
    int result = real_params(pcm, params);
    if (result == 0) {
        sink = Sink{};
        sink.paced = flag("TICKMETER_PACE_SINK");
        int dir = 0;
        get_rate(params, &sink.rate, &dir);
        get_buffer(params, &sink.buffer_frames);
        get_period(params, &sink.avail_min, &dir);
        get_format(params, &sink.format);
        get_channels(params, &sink.channels);
        if (sink.rate == 0 || sink.buffer_frames == 0)
            sink.paced = false;
        log_line("h %u %lu %lu %d %u\n", sink.rate, sink.buffer_frames, sink.avail_min, sink.format, sink.channels);
    }
    return result;
}

int snd_pcm_sw_params_set_avail_min(void *pcm, void *params, unsigned long frames)
{
    static auto real_set = alsa_definition<int (*)(void *, void *, unsigned long)>("snd_pcm_sw_params_set_avail_min");
    int result = real_set(pcm, params, frames);
    if (result == 0 && frames > 0)
        sink.avail_min = frames;
    return result;
}

long snd_pcm_writei(void *pcm, const void *buffer, unsigned long frames)
{
    static auto real_write = alsa_definition<long (*)(void *, const void *, unsigned long)>("snd_pcm_writei");
    long long now = now_ns();
    long written = real_write(pcm, buffer, frames);
    if (written > 0) {
        if (sink.paced) {
            if (sink.written == 0)
                sink.clock_start_ns = now;
            else
                sink.queued(now);  // after an underrun the card waited for this write
            sink.written += written;
        }
        log_line("a %ld %lld %d\n", written, now, peak_level(buffer, static_cast<unsigned long>(written)));
    }
    return written;
}

int snd_pcm_poll_descriptors_revents(void *pcm, struct pollfd *fds, unsigned int count, unsigned short *revents)
{
    static auto real_revents =
        alsa_definition<int (*)(void *, struct pollfd *, unsigned int, unsigned short *)>("snd_pcm_poll_descriptors_revents");
    int result = real_revents(pcm, fds, count, revents);
    if (result == 0 && sink.paced && (*revents & POLLOUT) && !sink.has_room(now_ns()))
        *revents &= static_cast<unsigned short>(~POLLOUT);
    return result;
}

}  // extern "C"
