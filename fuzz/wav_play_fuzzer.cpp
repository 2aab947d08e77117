// The library's WAV reader and its mixer, on a sample played as the game plays its
// crash sound.
#include "crash_sound.h"
#include "reader_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    reader_input::start_library();
    play_crash_sound(reader_input::write_input(data, size, ".wav"));
    return 0;
}
