#include "stopkey.h"

#include <allegro.h>

StopKey StartKeys(int Left, int Right)
{
    StopKey keys;
    keys.MoveLeft = 0;
    keys.MoveRight = 0;
    keys.LeftKey = Left;
    keys.RightKey = Right;
    // Latched at the start, so a key already down when the round begins does not turn.
    keys.StopLeft = 1;
    keys.StopRight = 1;
    return keys;
}

// Each key's entry is read afresh at every test: the keyboard handler may change it
// between two readings.
StopKey MoveAround(StopKey keys)
{
    if (!key[keys.LeftKey])
        keys.StopLeft = 0;
    if (!key[keys.RightKey])
        keys.StopRight = 0;

    if (key[keys.LeftKey] && !keys.StopLeft) {
        keys.MoveLeft = 1;
        keys.MoveRight = 0;
        keys.StopLeft = 1;
        return keys;
    }

    keys.MoveLeft = 0;
    if (key[keys.RightKey] && !keys.StopRight) {
        keys.MoveRight = 1;
        keys.StopRight = 1;
    } else {
        keys.MoveRight = 0;
    }
    return keys;
}
