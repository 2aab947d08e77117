#pragma once

#include <map>
#include <string>

// What DIGMID will find in a patch index: programs by the number it reads
// (counted from 1) and drum patches by MIDI key.
struct DigmidIndex {
    std::map<int, std::string> programs;
    std::map<int, std::string> drums;
};

DigmidIndex read_digmid_index(const std::string& path);
