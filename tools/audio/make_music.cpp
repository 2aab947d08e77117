// Writes the game's music: title.mid and 1.mid .. 8.mid, into the given directory.
#include "tunes.h"

#include <cstdio>
#include <exception>
#include <string>

// Renders and writes the songs one after another and stops at the first that fails, leaving
// earlier files in place. An exception thrown while building or rendering a song becomes a message
// and exit status 1.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_music OUTPUT_DIRECTORY\n");
        return 2;
    }
    try {
        for (const music::Song& song : music::all_songs()) {
            std::string path = std::string(argv[1]) + "/" + song.file;
            if (!midi::write_file(path, music::render(song))) {
                std::fprintf(stderr, "make_music: cannot write %s\n", path.c_str());
                return 1;
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_music: %s\n", error.what());
        return 1;
    }
    return 0;
}
