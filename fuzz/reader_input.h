#ifndef READER_INPUT_H
#define READER_INPUT_H

// Shared by the fuzz targets: the library's readers take file names, so each input is
// written to a file of the process's own and read back through the same call the game
// makes.

#include <allegro.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace reader_input {

inline void start_library()
{
    static bool started = false;
    if (started)
        return;
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::fprintf(stderr, "install_allegro failed\n");
        std::abort();
    }
    started = true;
}

// The extension picks the reader, as it does for the game's own names.
inline const char *input_file(const char *extension)
{
    static std::string path;
    if (path.empty()) {
        const char *dir = std::getenv("TMPDIR");
        path = std::string(dir && *dir ? dir : "/tmp") + "/trails_fuzz_" + std::to_string(getpid()) + extension;
    }
    return path.c_str();
}

inline const char *write_input(const uint8_t *data, size_t size, const char *extension)
{
    const char *path = input_file(extension);
    FILE *out = std::fopen(path, "wb");
    if (!out)
        std::abort();
    if (size && std::fwrite(data, 1, size, out) != size)
        std::abort();
    std::fclose(out);
    return path;
}

}  // namespace reader_input

#endif
