#include "title.h"

#include "error.h"

#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

static BITMAP *score = nullptr;

static BITMAP *titlescreen = nullptr;
static PALETTE palette;

// Under X the library's timer thread sleeps until its next callback is due, and with
// none of ours installed it wakes only every ~27 ms: the emulated retrace then ticks
// at half its 70 Hz. A 1 ms callback keeps it awake, so vsync() follows a steady
// 70 Hz retrace whatever else (the MIDI player) is installed.
static void timer_heartbeat()
{
}

static void install_timer_heartbeat()
{
    install_int_ex(timer_heartbeat, MSEC_TO_TIMER(1));
}

void init()
{
    // On Linux a failed start-up (no X display) returns instead of exiting, and the
    // library is unusable afterwards: report it here, without calling into it.
    if (install_allegro(SYSTEM_AUTODETECT, &errno, atexit) != 0) {
        std::fprintf(stderr, "Unable to start the Allegro library: no display (is DISPLAY set?)\n");
        std::exit(1);
    }
    install_timer();
    install_timer_heartbeat();
    install_keyboard();
    initialise_joystick();
    install_mouse();
}

void shutdown()
{
    allegro_exit();
}

void game_init()
{
    if (set_gfx_mode(GFX_AUTODETECT, 640, 480, 0, 0) < 0)
        error_x(__FILE__, __LINE__, "Unable to set video mode", allegro_error);
    set_palette(desktop_palette);
    clear_to_color(screen, makecol(0, 0, 0));
    score = create_sub_bitmap(screen, 0, 0, 640, 20);
    if (!score)
        error_x(__FILE__, __LINE__, "Unable to create the score bar", nullptr);
}

static long PcxWord(const unsigned char *header, int at)
{
    return header[at] | header[at + 1] << 8;
}

// The library trusts the header's size: one the file cannot hold overflows or stalls it.
static bool IsUnsafePicture(const char *filename)
{
    std::FILE *file = std::fopen(filename, "rb");
    if (!file)
        return false;
    unsigned char header[128] = {};
    bool whole = std::fread(header, 1, sizeof header, file) == sizeof header;
    std::fseek(file, 0, SEEK_END);
    long data = std::ftell(file) - static_cast<long>(sizeof header);
    std::fclose(file);
    long width = PcxWord(header, 8) - PcxWord(header, 4) + 1;
    long height = PcxWord(header, 10) - PcxWord(header, 6) + 1;
    long bytes_per_line = PcxWord(header, 66);
    long planes = header[65];
    return !whole || width <= 0 || height <= 0 || width > bytes_per_line ||
           2 * height * bytes_per_line * planes > 63 * data;  // a 2-byte run: 63 pixels at most
}

void TitleScreen()
{
    if (set_gfx_mode(GFX_AUTODETECT, 800, 600, 0, 0) < 0)
        error_x(__FILE__, __LINE__, "Unable to set video mode", allegro_error);
    set_palette(desktop_palette);
    clear_to_color(screen, makecol(0, 0, 0));
    titlescreen = IsUnsafePicture("title.pcx") ? nullptr : load_bitmap("title.pcx", palette);
    if (!titlescreen)
        error_x(__FILE__, __LINE__, "Unable to load title graphic", nullptr);
    set_palette(palette);
    clear_to_color(screen, makecol(0, 0, 0));
    blit(titlescreen, screen, 0, 0, 0, 0, 800, 600);
    readkey();
}

void title_shutdown()
{
    destroy_bitmap(titlescreen);
}

void clearScore()
{
    rectfill(score, 0, 0, 640, 20, makecol(0, 0, 0));
}

void DrawScores(Player p)
{
    char label[100];
    std::snprintf(label, sizeof label, "Score: %d", p.Score);
    text_mode(-1);
    textout(score, font, p.name, p.ScorePos, 5, makecol(255, 255, 255));
    textout(score, font, label, p.ScorePos + 80, 5, makecol(255, 255, 255));
}

// Each entry shows the rounds its player won: the other player's crashes.
void drawScore(Player p1, Player p2)
{
    int crashes1 = p1.Score;
    p1.Score = p2.Score;
    p2.Score = crashes1;
    DrawScores(p1);
    DrawScores(p2);
}
