#include "game.h"

#include "music.h"
#include "sound.h"
#include "title.h"

#include <allegro.h>

int quit = 0;
int stop = 0;
int TheRest = 1;

Player player1;
Player player2;

int ArenaWidth = 540;
int ArenaHeight = 380;
int Arena[540][380];

static int StepX(char heading)
{
    switch (heading) {
    case 'L': return -1;
    case 'R': return 1;
    default: return 0;
    }
}

static int StepY(char heading)
{
    switch (heading) {
    case 'U': return -1;
    case 'D': return 1;
    default: return 0;
    }
}

static bool InArena(int i, int j)
{
    return i >= 0 && i < ArenaWidth && j >= 0 && j < ArenaHeight;
}

// 250 goes on to 260 before it falls back to 100; 255 is a fixed channel.
static int NextColour(int channel)
{
    if (channel < 255)
        return channel + 10;
    if (channel == 255)
        return channel;
    return 100;
}

Player CheckPosition(Player p)
{
    int i = p.PosX - 50 + StepX(p.NextMove);
    int j = p.PosY - 50 + StepY(p.NextMove);
    if (!InArena(i, j) || Arena[i][j]) {
        p.Score++;
        stop = 1;
    }
    return p;
}

Player DrawPosition(Player p)
{
    int oldX = p.PosX;
    int oldY = p.PosY;
    p.PosX += StepX(p.NextMove);
    p.PosY += StepY(p.NextMove);
    for (int &channel : p.Colour)
        channel = NextColour(channel);
    rectfill(screen, p.PosX, p.PosY, oldX, oldY, makecol(p.Colour[0], p.Colour[1], p.Colour[2]));
    int i = p.PosX - 50;
    int j = p.PosY - 50;
    if (InArena(i, j))
        Arena[i][j] = 1;
    return p;
}

// A quarter turn counter-clockwise on the screen, where y grows downwards.
static char LeftTurn(char heading)
{
    switch (heading) {
    case 'R': return 'U';
    case 'U': return 'L';
    case 'L': return 'D';
    case 'D': return 'R';
    default: return heading;
    }
}

static char RightTurn(char heading)
{
    switch (heading) {
    case 'R': return 'D';
    case 'D': return 'L';
    case 'L': return 'U';
    case 'U': return 'R';
    default: return heading;
    }
}

Player CheckKeys(Player p)
{
    MusicKeys();
    if (p.theKeys.MoveLeft) {
        p.LastMove = p.NextMove;
        p.NextMove = LeftTurn(p.NextMove);
    }
    if (p.theKeys.MoveRight) {
        p.LastMove = p.NextMove;
        p.NextMove = RightTurn(p.NextMove);
    }
    CheckNormals();
    return p;
}

// At a limit the speed stays and nothing pauses; a real change pauses 100 ms, so a
// held key steps the speed at a pace a player can follow.
static void ChangeSpeed(int wanted)
{
    if (wanted < 1) {
        TheRest = 1;
    } else if (wanted > 30) {
        TheRest = 30;
    } else {
        TheRest = wanted;
        rest(100);
    }
}

void CheckNormals()
{
    if (key[KEY_Q]) {
        quit = 1;
        stop = 1;
    } else if (key[KEY_EQUALS]) {
        ChangeSpeed(TheRest - 1);
    } else if (key[KEY_MINUS]) {
        ChangeSpeed(TheRest + 1);
    }
}

static void ClearArena()
{
    for (int i = 0; i < ArenaWidth; i++)
        for (int j = 0; j < ArenaHeight; j++)
            Arena[i][j] = 0;
}

static void DrawPlayfield()
{
    clear_to_color(screen, makecol(0, 0, 0));
    rectfill(screen, 0, 20, 640, 480, makecol(50, 50, 50));
    rectfill(screen, 51, 51, 589, 429, makecol(0, 0, 0));
}

// Both heads are tested before either moves, so two heads entering the same free
// pixel in one tick both survive it.
static void RunTick()
{
    rest(TheRest);
    SelectMusic();
    player1.theKeys = MoveAround(player1.theKeys);
    player2.theKeys = MoveAround(player2.theKeys);
    player1 = CheckKeys(player1);
    player2 = CheckKeys(player2);
    player1 = CheckPosition(player1);
    player2 = CheckPosition(player2);
    vsync();
    player1 = DrawPosition(player1);
    player2 = DrawPosition(player2);
}

void RunTime()
{
    player1 = reinitialize_player1(player1);
    player2 = reinitialize_player2(player2);
    DrawPlayfield();
    ClearArena();
    clearScore();
    drawScore(player1, player2);
    player1 = DrawPosition(player1);
    player2 = DrawPosition(player2);
    rest(1000);
    while (!stop)
        RunTick();
    if (!quit)
        PlayDeath();
    // Keys typed during the round or the crash sound must not start the next round.
    clear_keybuf();
}

int main(int argc, char *argv[])
{
    (void)argc;
    (void)argv;
    init();
    MusicInit();
    Sound_Init();
    TitleScreen();
    game_init();
    title_shutdown();
    player1 = initialize_player1(player1);
    player2 = initialize_player2(player2);

    while (!quit) {
        RunTime();
        if (!quit)
            readkey();
        stop = 0;
    }

    Music_shutdown();
    Sound_shutdown();
    shutdown();
    return 0;
}
END_OF_MAIN()
