// The game's own check of its title picture, then the library on whatever the check
// lets through: a fault here is a hostile file that the check misses. The game's source
// is included whole, for its static check.
#include "reader_input.h"
#include "title_screen.h"

#include "../src/error.cpp"
#include "../src/title.cpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    reader_input::start_library();
    const char *path = reader_input::write_input(data, size, ".pcx");
    if (!IsUnsafePicture(path))
        show_title_picture(path);
    return 0;
}
