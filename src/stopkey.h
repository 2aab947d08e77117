#ifndef STOPKEY_H
#define STOPKEY_H

// One player's steering: the two turn keys, this tick's request and a latch per key
// so that one press gives one quarter turn.
struct stopkey {
    int MoveLeft;
    int MoveRight;
    int LeftKey;
    int RightKey;
    int StopLeft;
    int StopRight;
};
typedef struct stopkey StopKey;

StopKey StartKeys(int Left, int Right);
StopKey MoveAround(StopKey keys);

#endif
