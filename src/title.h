/*
 * Start-up, title picture and score bar; game_init must run before any score drawing.
 */
#ifndef TITLE_H
#define TITLE_H

#include "player.h"

void init();
void shutdown();
void game_init();

void TitleScreen();
void title_shutdown();

void clearScore();
void DrawScores(Player p);
void drawScore(Player p1, Player p2);

#endif
