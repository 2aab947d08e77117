#pragma once

#include <string>
#include <vector>

// A compact text notation for writing the tunes by hand.
//
// A melody is a list of tokens such as "E5q", "F#4e.", "Bb3h", "Rq": a note
// name with its octave (C4 is middle C, key 60), or R for a rest, followed by
// one or more length letters that add up: w h q e s (whole to sixteenth),
// t (a triplet eighth), T (a triplet quarter); a dot after a letter makes it
// half as long again.
namespace music {

constexpr int ticks_per_quarter = 96;

struct Note {
    int tick;
    int length;
    int key;
    int velocity;
};

int parse_key(const std::string& name);
int parse_length(const std::string& code);

struct Line {
    std::vector<Note> notes;
    int end_tick;  // rests count, so a line may end in silence
};

Line parse_melody(const std::string& text, int start_tick, int velocity);

// "Am", "F#7", "Bbmaj7", "Gsus4", "E5" (a power chord), ...
struct Chord {
    int root;  // pitch class, C = 0
    std::vector<int> intervals;
    bool power = false;
};

Chord parse_chord(const std::string& symbol);

}  // namespace music
