#include "arrange.h"
#include "notation.h"

#include <gtest/gtest.h>

namespace music {

// Found by argument lookup, so they live beside Note.
bool operator==(const Note& a, const Note& b)
{
    return a.tick == b.tick && a.length == b.length && a.key == b.key && a.velocity == b.velocity;
}

void PrintTo(const Note& note, std::ostream* out)
{
    *out << "{tick " << note.tick << ", length " << note.length << ", key " << note.key << ", velocity "
         << note.velocity << "}";
}

}  // namespace music

namespace {

using music::Note;

TEST(Notation, ReadsNoteNamesAndLengths)
{
    const std::pair<const char*, int> keys[] = {{"C4", 60}, {"A4", 69}, {"F#3", 54}, {"Bb5", 82}};
    for (const auto& [name, key] : keys)
        EXPECT_EQ(music::parse_key(name), key) << name;
    const std::pair<const char*, int> lengths[] = {{"w", 384}, {"q", 96}, {"q.", 144}, {"he", 240},
                                                   {"s", 24}, {"t", 32}, {"T", 64}, {"h.", 288}};
    for (const auto& [code, length] : lengths)
        EXPECT_EQ(music::parse_length(code), length) << code;
}

TEST(Notation, RestsTakeTimeButMakeNoNote)
{
    music::Line line = music::parse_melody("E5q Re. G#4s", 384, 80);
    EXPECT_EQ(line.notes, (std::vector<Note>{{384, 96, 76, 80}, {552, 24, 68, 80}}));
    EXPECT_EQ(line.end_tick, 576);
}

TEST(Notation, RejectsWhatItCannotRead)
{
    for (const char* bad : {"H4q", "C4", "C4x", "Cq"})
        EXPECT_THROW(music::parse_melody(bad, 0, 80), std::exception) << bad;
    EXPECT_THROW(music::parse_chord("Cmaj9"), std::invalid_argument);
}

// A held chord is struck again, in the new harmony, where the chord changes
// under it; the downbeat is a little louder.
TEST(Pattern, HeldChordFollowsAChangeWithinTheBar)
{
    auto progression = music::parse_progression("C,G", 384);
    std::vector<Note> notes = music::play_pattern(progression, 384, {"x---"}, 60, 70);
    EXPECT_EQ(notes, (std::vector<Note>{{0, 192, 60, 76}, {0, 192, 64, 76}, {0, 192, 67, 76},
                                        {192, 192, 62, 70}, {192, 192, 67, 70}, {192, 192, 71, 70}}));
}

// The walking approach leads a semitone into the next chord's root, and from
// the last bar into the first, where the loop goes.
TEST(Pattern, ApproachLeadsIntoTheNextRootAcrossTheLoop)
{
    auto progression = music::parse_progression("F Bb", 384);
    std::vector<Note> notes = music::play_pattern(progression, 384, {"R..A"}, 40, 90);
    EXPECT_EQ(notes, (std::vector<Note>{{0, 96, 41, 96}, {288, 96, 45, 90},
                                        {384, 96, 46, 96}, {672, 96, 40, 90}}));
}

TEST(Drums, PlanPicksAGrooveForEachBar)
{
    std::vector<music::Groove> grooves = {{{36, "x."}}, {{38, ".X"}}};
    std::vector<Note> notes = music::play_drums(grooves, "0 1", 192);
    EXPECT_EQ(notes, (std::vector<Note>{{0, 96, 36, 92}, {288, 96, 38, 118}}));
}

}  // namespace
