/*
 * Sets up the two players, passed and returned by value. The initialize functions add colour,
 * score and name to what the reinitialize functions set; the latter run again for every round and
 * leave the score alone.
 */
#include "player.h"

#include <allegro.h>
#include <cstring>

Player initialize_player1(Player p)
{
    p = reinitialize_player1(p);
    p.Colour[0] = 0;
    p.Colour[1] = 0;
    p.Colour[2] = 255;
    p.Score = 0;
    p.ScorePos = 5;
    std::strcpy(p.name, "Player1");  // the rest of the field stays as it came
    return p;
}

Player initialize_player2(Player p)
{
    p = reinitialize_player2(p);
    p.Colour[0] = 0;
    p.Colour[1] = 255;
    p.Colour[2] = 0;
    p.Score = 0;
    p.ScorePos = 305;
    std::strcpy(p.name, "Player2");
    return p;
}

Player reinitialize_player1(Player p)
{
    p.PosX = 200;
    p.PosY = 200;
    p.LastMove = 'R';
    p.NextMove = 'R';
    p.theKeys = StartKeys(KEY_A, KEY_D);
    return p;
}

Player reinitialize_player2(Player p)
{
    // Arena cell (350, 350), as the arena begins at pixel 50.
    p.PosX = 400;
    p.PosY = 400;
    p.LastMove = 'L';
    p.NextMove = 'L';
    p.theKeys = StartKeys(KEY_LEFT, KEY_RIGHT);
    return p;
}
