// The game's own check of a piece, then the library's reader and player on whatever
// the check lets through: a fault here is a hostile file that the check misses. The
// game's source is included whole, for its static check.
#include "looped_piece.h"
#include "reader_input.h"

#include "../src/music.cpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    reader_input::start_library();
    const char *path = reader_input::write_input(data, size, ".mid");
    if (!IsUnsafePiece(path))
        play_piece_looped(path);
    return 0;
}
