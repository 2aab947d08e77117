/*
 * Sorts the numbered lines of a patch index into two maps, with a flag that sends them to drums
 * inside the block opened by "129 begin_multipatch".
 */
#include "digmid_index.h"

#include <fstream>
#include <sstream>

DigmidIndex read_digmid_index(const std::string& path)
{
    DigmidIndex index;
    // A file that cannot be opened gives empty maps.
    std::ifstream in(path);
    bool in_drum_block = false;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string first, second;
        words >> first >> second;
        if (first == "end_multipatch")
            in_drum_block = false;
        else if (second == "begin_multipatch")
            in_drum_block = first == "129";
        else if (!first.empty() && first.find_first_not_of("0123456789") == std::string::npos)
            (in_drum_block ? index.drums : index.programs)[std::stoi(first)] = second;
    }
    return index;
}
