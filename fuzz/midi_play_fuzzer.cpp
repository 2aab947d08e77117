// The library's MIDI reader and its player, on a piece played looped as the game plays
// its music.
#include "looped_piece.h"
#include "reader_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    reader_input::start_library();
    play_piece_looped(reader_input::write_input(data, size, ".mid"));
    return 0;
}
