#include "sound.h"

SAMPLE *death = nullptr;

void Sound_Init()
{
    death = load_sample("scream.wav");
}

// Pan 1000 lies beyond the right end of the scale: the mixer clamps it, so the crash
// sounds from the right speaker only. The pause holds even when there is no sample.
void PlayDeath()
{
    if (death)
        play_sample(death, 255, 1000, 1500, 0);
    rest(600);
}

void Sound_shutdown()
{
    destroy_sample(death);
}
