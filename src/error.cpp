/*
 * Ends the program after printing where and why it failed.
 */
#include "error.h"

#include <allegro.h>
#include <cstdio>
#include <cstdlib>

void error_x(const char *filename, int line, const char *s1, const char *s2)
{
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    std::fprintf(stderr, "Critical error:\n");
    std::fprintf(stderr, "%s:%d: %s", filename, line, s1);
    if (s2)
        std::fprintf(stderr, " (%s)", s2);
    std::fprintf(stderr, "\n");
    // A normal exit, so the clean-up that install_allegro registered through atexit still runs.
    std::exit(1);
}
