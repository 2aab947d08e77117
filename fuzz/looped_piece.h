#ifndef LOOPED_PIECE_H
#define LOOPED_PIECE_H

// load_midi, then the piece played looped as the game plays it. The library's player
// is a timer callback; here a stand-in timer driver keeps the callback and the delay it
// asks for instead of running it, and the caller runs it in turn, so the player runs
// deterministically. Playing ends after ten minutes of the piece's own time: the
// player's work per call grows with the time since the last one, and a piece that
// waits for hours between two notes is silence to the game, not a hang.
#include <allegro.h>

namespace looped_piece {

inline void (*player)() = nullptr;
inline long long played = 0;  // in timer ticks

inline int keep_callback(void (*proc)(), long delay)
{
    player = proc;
    played += delay;
    return 0;
}

inline void drop_callback(void (*proc)())
{
    if (player == proc)
        player = nullptr;
}

inline TIMER_DRIVER held_timer = {
    0, "held", "held", "held", nullptr, nullptr, keep_callback, drop_callback, nullptr, nullptr, nullptr, nullptr,
    nullptr,
};

const int player_calls = 200;
const long long play_limit = 600LL * TIMERS_PER_SECOND;

}  // namespace looped_piece

inline void play_piece_looped(const char *path)
{
    using namespace looped_piece;
    timer_driver = &held_timer;
    MIDI *piece = load_midi(path);
    if (!piece)
        return;
    played = 0;
    play_midi(piece, TRUE);
    for (int i = 0; i < player_calls && player && played < play_limit; i++)
        player();
    destroy_midi(piece);
}

#endif
