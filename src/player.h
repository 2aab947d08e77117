#ifndef PLAYER_H
#define PLAYER_H

#include "stopkey.h"

struct player {
    int PosX;
    int PosY;
    int Colour[3];  // red, green, blue
    int Score;      // rounds in which this player crashed
    int ScorePos;   // x of this player's entry in the score bar
    char LastMove;  // heading before the last turn
    char NextMove;  // current heading: 'U', 'D', 'L' or 'R'
    char name[100];
    StopKey theKeys;
};
typedef struct player Player;

Player initialize_player1(Player p);
Player initialize_player2(Player p);
Player reinitialize_player1(Player p);
Player reinitialize_player2(Player p);

#endif
