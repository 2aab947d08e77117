/*
 * Turns chord symbols and step patterns written as text into timed notes. parse_progression lays
 * the chords end to end from tick 0; play_pattern then walks the bars and hands each step to a
 * PatternPlayer, which looks up the chord at that tick and remembers the last hit so it can be
 * held. Drums need no chords and go straight from lane to note. Text that cannot be played, such
 * as an unknown step or a pattern that does not divide the bar, throws.
 */
#include "arrange.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>

namespace music {

namespace {

// Finds the lowest key of the pitch class that is not under low_key, at most 11 above it. The
// remainder of a negative number is negative in C++, hence the second step: for low_key 40 and
// class 0, -40 % 12 is -4, which becomes 8 and gives key 48.
int key_at_or_above(int low_key, int pitch_class)
{
    return low_key + ((pitch_class - low_key) % 12 + 12) % 12;
}

// Folds each tone into the octave that starts at low_key, so the root need not be the lowest:
// intervals 0, 4, 7 on class 0 with low_key 40 give 40, 43, 48. A power chord is stacked upwards
// from its root instead.
std::vector<int> voicing(const Chord& chord, int low_key)
{
    int root = key_at_or_above(low_key, chord.root);
    std::vector<int> keys;
    for (int interval : chord.intervals)
        keys.push_back(chord.power ? root + interval
                                   : key_at_or_above(low_key, (chord.root + interval) % 12));
    // Digit steps count through these keys from the bottom, so they must be in order. Sorting also
    // brings together tones that folded onto the same key, which unique needs.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

// Returns the first span that ends after the tick, which is the right one only because the spans
// are in time order. A span's end tick already belongs to the next span.
std::size_t span_index_at(const std::vector<ChordSpan>& progression, int tick)
{
    for (std::size_t i = 0; i < progression.size(); ++i)
        if (tick < progression[i].tick + progression[i].length)
            return i;
    throw std::out_of_range("pattern runs past the progression");
}

struct Harmony {
    Chord chord;
    Chord next;
};

Harmony harmony_at(const std::vector<ChordSpan>& progression, int tick)
{
    std::size_t index = span_index_at(progression, tick);
    // The last chord is followed by the first, so an approach note at the end leads back into a
    // repeat.
    return {progression[index].chord, progression[(index + 1) % progression.size()].chord};
}

std::vector<int> keys_for_step(char step, const Harmony& harmony, int low_key)
{
    const Chord& chord = harmony.chord;
    int root = key_at_or_above(low_key, chord.root);
    switch (step) {
    case 'R': return {root};
    case 'O': return {root + 12};
    case 'F': return {root + 7};
    case 'T': return {root + chord.intervals.at(1)};
    // A chord without a fourth tone plays its octave here.
    case 'S': return {root + (chord.intervals.size() > 3 ? chord.intervals[3] : 12)};
    // This may fall one key below low_key, when the next root sits exactly on it.
    case 'A': return {key_at_or_above(low_key, harmony.next.root) - 1};
    case 'x':
    case 'X': return voicing(chord, low_key);
    default: break;
    }
    if (std::isdigit(static_cast<unsigned char>(step))) {
        std::vector<int> tones = voicing(chord, low_key);
        int index = step - '0';
        int count = static_cast<int>(tones.size());
        // Digits beyond the chord's size carry on an octave higher: with three tones, step 4 is
        // tone 1 plus 12.
        return {tones[index % count] + 12 * (index / count)};
    }
    throw std::invalid_argument(std::string("unknown pattern step: ") + step);
}

int drum_velocity(char step)
{
    switch (step) {
    case 'X': return 118;
    case 'x': return 92;
    case 'o': return 62;
    default: throw std::invalid_argument(std::string("unknown drum step: ") + step);
    }
}

int step_ticks_of(const std::string& pattern, int bar_ticks)
{
    // The empty test comes first because the size is the divisor. With a bar of 1920 ticks, 16
    // steps give 120 each, while 7 leave a remainder and throw.
    if (pattern.empty() || bar_ticks % static_cast<int>(pattern.size()) != 0)
        throw std::invalid_argument("pattern does not divide the bar: " + pattern);
    return bar_ticks / static_cast<int>(pattern.size());
}

// Plays step patterns; held steps stretch the notes of the last hit, unless the
// chord has changed under them, when the hit is played again on the new chord.
class PatternPlayer {
public:
    PatternPlayer(const std::vector<ChordSpan>& progression, int low_key, int velocity)
        : progression_(progression), low_key_(low_key), velocity_(velocity)
    {
    }

    void play_step(char step, int tick, int length, bool downbeat)
    {
        // A rest forgets the last hit, so a hold after it stays silent.
        if (step == '.') {
            held_.clear();
            return;
        }
        Harmony harmony = harmony_at(progression_, tick);
        // Spans are compared by chord, not by position, so a hold runs on into a new span with the
        // same chord.
        if (step == '-' && !held_.empty() && same_chord(harmony.chord, held_chord_)) {
            for (std::size_t index : held_)
                notes_[index].length += length;
            return;
        }
        if (step == '-' && held_.empty())
            return;
        // A hold that reaches this point has met a new chord, so the remembered step is hit again
        // there.
        hit(step == '-' ? held_step_ : step, harmony, tick, length, downbeat);
    }

    std::vector<Note> notes() const { return notes_; }

private:
    static bool same_chord(const Chord& a, const Chord& b)
    {
        return a.root == b.root && a.intervals == b.intervals;
    }

    void hit(char step, const Harmony& harmony, int tick, int length, bool downbeat)
    {
        // The two accents add up: a base of 80 gives 101 for an 'X' on the downbeat.
        int velocity = velocity_ + (step == 'X' ? 15 : 0) + (downbeat ? 6 : 0);
        held_.clear();
        for (int key : keys_for_step(step, harmony, low_key_)) {
            // Keeps indexes because notes_ may move its elements as it grows, which would break
            // pointers.
            held_.push_back(notes_.size());
            notes_.push_back({tick, length, key, velocity});
        }
        held_step_ = step;
        held_chord_ = harmony.chord;
    }

    // Only a reference is kept, so the progression must outlive the player.
    const std::vector<ChordSpan>& progression_;
    int low_key_;
    int velocity_;
    std::vector<Note> notes_;
    std::vector<std::size_t> held_;
    char held_step_ = '.';
    Chord held_chord_;
};

int progression_end(const std::vector<ChordSpan>& progression)
{
    return progression.empty() ? 0 : progression.back().tick + progression.back().length;
}

}  // namespace

std::vector<ChordSpan> parse_progression(const std::string& text, int bar_ticks)
{
    std::vector<ChordSpan> progression;
    std::istringstream bars(text);
    std::string bar;
    for (int start = 0; bars >> bar; start += bar_ticks) {
        std::vector<std::string> symbols;
        std::istringstream halves(bar);
        for (std::string symbol; std::getline(halves, symbol, ',');)
            symbols.push_back(symbol);
        // A bar read with >> is never empty, so there is at least one symbol to divide by. "Em,A"
        // in a bar of 1920 gives two spans of 960.
        int length = bar_ticks / static_cast<int>(symbols.size());
        for (std::size_t i = 0; i < symbols.size(); ++i)
            progression.push_back({start + static_cast<int>(i) * length, length, parse_chord(symbols[i])});
    }
    return progression;
}

std::vector<Note> play_pattern(const std::vector<ChordSpan>& progression, int bar_ticks,
                               const std::vector<std::string>& bar_patterns, int low_key,
                               int velocity)
{
    if (bar_patterns.empty())
        throw std::invalid_argument("no pattern");
    // One player serves all the bars, so a hold at the start of a bar can stretch a note from the
    // bar before.
    PatternPlayer player(progression, low_key, velocity);
    int bars = progression_end(progression) / bar_ticks;
    for (int bar = 0; bar < bars; ++bar) {
        const std::string& pattern = bar_patterns[static_cast<std::size_t>(bar) % bar_patterns.size()];
        int step_ticks = step_ticks_of(pattern, bar_ticks);
        for (std::size_t i = 0; i < pattern.size(); ++i)
            player.play_step(pattern[i], bar * bar_ticks + static_cast<int>(i) * step_ticks, step_ticks, i == 0);
    }
    return player.notes();
}

std::vector<Note> play_drums(const std::vector<Groove>& grooves, const std::string& plan,
                             int bar_ticks)
{
    std::vector<Note> notes;
    int bar_start = 0;
    for (char name : plan) {
        if (name == ' ')
            continue;
        // A digit with no groove throws here, and so does a character below '0', which wraps to a
        // huge index. Notes come out lane by lane, so within a bar they are not in time order.
        for (const DrumLane& lane : grooves.at(static_cast<std::size_t>(name - '0'))) {
            int step_ticks = step_ticks_of(lane.steps, bar_ticks);
            for (std::size_t i = 0; i < lane.steps.size(); ++i)
                if (lane.steps[i] != '.')
                    notes.push_back({bar_start + static_cast<int>(i) * step_ticks, step_ticks, lane.key,
                                     drum_velocity(lane.steps[i])});
        }
        bar_start += bar_ticks;
    }
    return notes;
}

}  // namespace music
