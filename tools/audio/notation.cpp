/*
 * Turns the text notation into ticks and keys. The melody parser splits its text at whitespace,
 * cuts each token into a key name and length letters, and moves one running tick forward, so each
 * note starts where the token before it stopped. Chord symbols share the same note-name reader and
 * then look the rest up in a table. Unknown letters, lengths and chords throw
 * std::invalid_argument, so a typing slip stops the build of a tune.
 */
#include "notation.h"

#include <cctype>
#include <map>
#include <sstream>
#include <stdexcept>

namespace music {

namespace {

int pitch_class_of_letter(char letter)
{
    static const std::map<char, int> classes{
        {'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    auto found = classes.find(letter);
    if (found == classes.end())
        throw std::invalid_argument(std::string("not a note name: ") + letter);
    return found->second;
}

// Reads "C", "F#", "Bb" from the front of text; returns the pitch class and
// how many characters it took.
std::pair<int, std::size_t> read_pitch_class(const std::string& text)
{
    if (text.empty())
        throw std::invalid_argument("missing note name");
    int pitch_class = pitch_class_of_letter(text[0]);
    std::size_t used = 1;
    if (text.size() > 1 && (text[1] == '#' || text[1] == 'b')) {
        pitch_class += text[1] == '#' ? 1 : -1;
        used = 2;
    }
    // Adding 12 before the remainder keeps the result in 0 to 11: "Cb" gives (0 - 1 + 12) % 12 =
    // 11.
    return {(pitch_class + 12) % 12, used};
}

int length_of_letter(char letter)
{
    switch (letter) {
    case 'w': return 4 * ticks_per_quarter;
    case 'h': return 2 * ticks_per_quarter;
    case 'q': return ticks_per_quarter;
    case 'e': return ticks_per_quarter / 2;
    case 's': return ticks_per_quarter / 4;
    case 't': return ticks_per_quarter / 3;
    // Multiplying first keeps this exact: 192 / 3 = 64, and a T with a t (32) fills one quarter of
    // 96.
    case 'T': return 2 * ticks_per_quarter / 3;
    default: throw std::invalid_argument(std::string("not a length: ") + letter);
    }
}

std::size_t end_of_key_name(const std::string& token)
{
    // For "F#4e." the name takes two characters and the digit loop one more, so the split is at 3.
    std::size_t end = token[0] == 'R' ? 1 : read_pitch_class(token).second;
    while (end < token.size() && std::isdigit(static_cast<unsigned char>(token[end])))
        ++end;
    return end;
}

}  // namespace

int parse_key(const std::string& name)
{
    auto [pitch_class, used] = read_pitch_class(name);
    if (used >= name.size())
        throw std::invalid_argument("missing octave in " + name);
    int octave = std::stoi(name.substr(used));
    // C4 gives 12 * 5 + 0 = 60, and F#4 gives 66.
    return 12 * (octave + 1) + pitch_class;
}

int parse_length(const std::string& code)
{
    int total = 0;
    for (std::size_t i = 0; i < code.size(); ++i) {
        int length = length_of_letter(code[i]);
        if (i + 1 < code.size() && code[i + 1] == '.') {
            // The dot is consumed with its letter: "q." is 96 + 48 = 144 ticks.
            length += length / 2;
            ++i;
        }
        total += length;
    }
    if (total == 0)
        throw std::invalid_argument("missing length");
    return total;
}

Line parse_melody(const std::string& text, int start_tick, int velocity)
{
    Line line{{}, start_tick};
    std::istringstream tokens(text);
    std::string token;
    while (tokens >> token) {
        std::size_t split = end_of_key_name(token);
        int length = parse_length(token.substr(split));
        // A rest adds no note but still moves the end tick below.
        if (token[0] != 'R')
            line.notes.push_back({line.end_tick, length, parse_key(token.substr(0, split)), velocity});
        line.end_tick += length;
    }
    return line;
}

Chord parse_chord(const std::string& symbol)
{
    static const std::map<std::string, std::vector<int>> qualities{
        {"", {0, 4, 7}},       {"m", {0, 3, 7}},        {"7", {0, 4, 7, 10}},
        {"m7", {0, 3, 7, 10}}, {"maj7", {0, 4, 7, 11}}, {"dim", {0, 3, 6}},
        {"sus4", {0, 5, 7}},   {"sus2", {0, 2, 7}},     {"6", {0, 4, 7, 9}},
        {"5", {0, 7, 12}}};
    auto [root, used] = read_pitch_class(symbol);
    std::string quality = symbol.substr(used);
    auto found = qualities.find(quality);
    if (found == qualities.end())
        throw std::invalid_argument("unknown chord " + symbol);
    return {root, found->second, quality == "5"};
}

}  // namespace music
