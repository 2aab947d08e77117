#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads a standard MIDI file back, independently of the writer, for checking
// what the tunes really contain.
namespace midi_reader {

struct Event {
    std::uint32_t tick;
    std::uint8_t status;  // 0xFF for meta events
    std::vector<std::uint8_t> data;  // for meta events, the type first
};

struct Track {
    std::vector<Event> events;
    std::uint32_t end_tick = 0;  // where the end-of-track event stands
    bool ended = false;
};

struct File {
    int format = -1;
    int division = 0;
    std::vector<Track> tracks;
};

// Throws std::runtime_error on a malformed file.
File read(const std::string& path);

}  // namespace midi_reader
