#ifndef SOUND_H
#define SOUND_H

#include <allegro.h>

extern SAMPLE *death;  // the crash sample; null when it could not be loaded

void Sound_Init();
void PlayDeath();
void Sound_shutdown();

#endif
