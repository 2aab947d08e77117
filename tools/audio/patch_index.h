#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

// Turns a TiMidity-style patch index into the one Allegro's DIGMID driver reads.
//
// DIGMID reads lines "N file" and nothing else: it numbers melodic programs
// from 1, takes drum patches by MIDI key between "129 begin_multipatch" and
// "end_multipatch", resolves relative files against the index's own directory
// and ignores "dir", "bank" and "drumset" lines. So the converted index names
// every patch by absolute path and keeps only bank 0 and drum set 0.
namespace patches {

struct PatchSet {
    std::map<int, std::string> programs;  // General MIDI program, counted from 0
    std::map<int, std::string> drums;     // MIDI key in the drum kit
    std::vector<std::string> warnings;
};

using FileExists = std::function<bool(const std::string&)>;

bool file_exists(const std::string& path);

// index_directory is where relative "dir" lines start from.
PatchSet read_timidity_index(std::istream& in, const std::string& index_directory,
                             const FileExists& exists = file_exists);

void write_digmid_index(std::ostream& out, const PatchSet& set);

}  // namespace patches
