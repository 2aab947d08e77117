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

void TitleScreen()
{
    if (set_gfx_mode(GFX_AUTODETECT, 800, 600, 0, 0) < 0)
        error_x(__FILE__, __LINE__, "Unable to set video mode", allegro_error);
    set_palette(desktop_palette);
    clear_to_color(screen, makecol(0, 0, 0));
    titlescreen = load_bitmap("title.pcx", palette);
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
