#ifndef MUSIC_H
#define MUSIC_H

#include <allegro.h>

extern MIDI *the_music;  // the piece loaded last; null after a failed load
extern int oldMusic;     // the track acted on last; 0 before the first tick
extern int MusicChoice;  // the track the players asked for, 1 to 9

void MusicInit();
void MusicKeys();
void SelectMusic();
void Music_shutdown();

#endif
