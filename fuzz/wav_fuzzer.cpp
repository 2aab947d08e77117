// load_sample on a ".wav" name.
#include "reader_input.h"

// Writes each input to a .wav file, loads it as a sample and frees it unplayed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    reader_input::start_library();
    const char *path = reader_input::write_input(data, size, ".wav");
    SAMPLE *sample = load_sample(path);
    destroy_sample(sample);
    return 0;
}
