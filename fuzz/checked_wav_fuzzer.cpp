// The game's own check of its crash sound, then the library's reader and mixer on
// whatever the check lets through: a fault here is a hostile file that the check
// misses. The game's source is included whole, for its static check.
#include "crash_sound.h"
#include "reader_input.h"

#include "../src/sound.cpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    reader_input::start_library();
    const char *path = reader_input::write_input(data, size, ".wav");
    if (!IsUnsafeSound(path))
        play_crash_sound(path);
    return 0;
}
