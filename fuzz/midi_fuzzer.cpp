// load_midi alone: the reader.
#include "reader_input.h"

// Writes each input to a .mid file, loads it and frees it without playing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    reader_input::start_library();
    const char *path = reader_input::write_input(data, size, ".mid");
    MIDI *piece = load_midi(path);
    destroy_midi(piece);
    return 0;
}
