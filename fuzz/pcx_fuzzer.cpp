// The library's PCX reader, through load_bitmap on a ".pcx" name as the title screen
// calls it.
#include "reader_input.h"
#include "title_screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    reader_input::start_library();
    show_title_picture(reader_input::write_input(data, size, ".pcx"));
    return 0;
}
