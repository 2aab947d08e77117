#ifndef GAME_H
#define GAME_H

#include "player.h"

extern int quit;     // set by the quit key; ends the program after the round
extern int stop;     // set by a crash or the quit key; ends the round after the tick
extern int TheRest;  // pause at the start of every tick, in ms, 1 to 30

extern Player player1;
extern Player player2;

// Occupancy of the playfield: cell (i, j) is screen pixel (i + 50, j + 50).
extern int ArenaWidth;
extern int ArenaHeight;
extern int Arena[540][380];

void RunTime();

Player CheckPosition(Player p);
Player DrawPosition(Player p);

Player CheckKeys(Player p);
void CheckNormals();

#endif
