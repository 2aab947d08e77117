#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace midi {

using Bytes = std::vector<std::uint8_t>;

// The variable-length quantity that standard MIDI files use for delta times.
Bytes encode_variable_length(std::uint32_t value);

// Events are kept at absolute ticks and sorted only when the track is encoded,
// so that voices can be written one after another in any order.
class Track {
public:
    void name(std::uint32_t tick, const std::string& text);
    void tempo(std::uint32_t tick, std::uint32_t microseconds_per_quarter);
    void time_signature(std::uint32_t tick, int numerator, int denominator);
    void program(std::uint32_t tick, int channel, int program);
    void controller(std::uint32_t tick, int channel, int controller, int value);
    void note(std::uint32_t tick, std::uint32_t length, int channel, int key, int velocity);
    // Where the piece ends, so a looping player restarts exactly on the bar line.
    void end(std::uint32_t tick);

    // The complete "MTrk" chunk, ending with an end-of-track event.
    Bytes encode() const;

private:
    struct Event {
        std::uint32_t tick;
        int order;  // among events at one tick: meta, note-off, setup, note-on
        Bytes data;
    };
    void add(std::uint32_t tick, int order, Bytes data);

    std::vector<Event> events_;
    std::uint32_t end_tick_ = 0;
};

// A whole file: the "MThd" header (format 1 when there are several tracks) and the tracks.
Bytes encode_file(const std::vector<Track>& tracks, int ticks_per_quarter);

bool write_file(const std::string& path, const Bytes& bytes);

}  // namespace midi
