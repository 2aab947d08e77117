#ifndef TITLE_SCREEN_H
#define TITLE_SCREEN_H

// What the title screen does with its picture: load_bitmap on the name, then the blit
// to an 800 x 600 screen.
#include <allegro.h>

inline void show_title_picture(const char *path)
{
    PALETTE palette;
    BITMAP *picture = load_bitmap(path, palette);
    if (!picture)
        return;
    BITMAP *screen_stand_in = create_bitmap_ex(8, 800, 600);
    blit(picture, screen_stand_in, 0, 0, 0, 0, 800, 600);
    destroy_bitmap(screen_stand_in);
    destroy_bitmap(picture);
}

#endif
