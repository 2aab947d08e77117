// convert_patches TIMIDITY_INDEX OUTPUT: writes the patch index for Allegro's DIGMID driver.
#include "patch_index.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

// Returns 2 for wrong usage and 1 when a file cannot be read or written or no patch is found.
// Warnings are printed but do not fail the run.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: convert_patches TIMIDITY_INDEX OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "convert_patches: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string directory = std::filesystem::path(argv[1]).parent_path().string();
    patches::PatchSet set = patches::read_timidity_index(in, directory.empty() ? "." : directory);
    for (const std::string& warning : set.warnings)
        std::fprintf(stderr, "convert_patches: %s: %s\n", argv[1], warning.c_str());
    // Checked before the output is opened, so an existing file is not overwritten with an empty
    // index.
    if (set.programs.empty()) {
        std::fprintf(stderr, "convert_patches: %s names no patch that exists\n", argv[1]);
        return 1;
    }
    std::ofstream out(argv[2]);
    patches::write_digmid_index(out, set);
    // Closing flushes the buffer, so the test below also catches a late write error.
    out.close();
    if (!out) {
        std::fprintf(stderr, "convert_patches: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
