#pragma once

#include "midi_writer.h"
#include "notation.h"

#include <string>
#include <vector>

namespace music {

constexpr int drum_channel = 9;  // channel 10 as musicians count
constexpr int no_program = -1;

struct Voice {
    std::string name;
    int channel;
    int program;  // General MIDI, counted from 0
    int volume;
    int pan;
    std::vector<Note> notes;
};

struct Song {
    std::string file;
    std::string title;
    int beats_per_minute;
    int beats_per_bar;
    int bars;
    std::vector<Voice> voices;

    int bar_ticks() const { return beats_per_bar * ticks_per_quarter; }
    int end_tick() const { return bars * bar_ticks(); }
};

// Format 1: a conductor track with tempo and metre, then one track a voice.
// Every track ends on the final bar line, so a looping player restarts in time.
midi::Bytes render(const Song& song);

}  // namespace music
