#pragma once

#include "notation.h"

#include <string>
#include <vector>

// Accompaniment written as step patterns over a chord progression.
namespace music {

struct ChordSpan {
    int tick;
    int length;
    Chord chord;
};

// One chord symbol a bar; "Em,A" splits a bar evenly between two chords.
std::vector<ChordSpan> parse_progression(const std::string& text, int bar_ticks);

// Each pattern covers one bar (patterns are used in turn, bar after bar) and
// its length sets the grid. A step is one of:
//   R F T S O   the chord's root, fifth, third, seventh, or root an octave up
//   A           a semitone below the next chord's root (a walking approach)
//   x X         the whole chord (X accented)
//   0-9         one tone of the chord, counted upwards (an arpeggio)
//   -           holds the previous step, .  is silence
// Roots and chords are placed at or just above low_key.
std::vector<Note> play_pattern(const std::vector<ChordSpan>& progression, int bar_ticks,
                               const std::vector<std::string>& bar_patterns, int low_key,
                               int velocity);

// One lane a drum: 'X' loud, 'x' normal, 'o' soft, '.' nothing.
struct DrumLane {
    int key;
    std::string steps;
};
using Groove = std::vector<DrumLane>;

// plan has one digit a bar naming the groove for it; spaces are ignored.
std::vector<Note> play_drums(const std::vector<Groove>& grooves, const std::string& plan,
                             int bar_ticks);

}  // namespace music
