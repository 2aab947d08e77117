#include "midi_writer.h"

#include <gtest/gtest.h>

namespace {

using midi::Bytes;

TEST(VariableLength, EncodesTheBoundariesOfEachLength)
{
    const std::pair<std::uint32_t, Bytes> cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x81, 0x00}},
        {0x3FFF, {0xFF, 0x7F}},
        {0x4000, {0x81, 0x80, 0x00}},
        {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const auto& [value, bytes] : cases)
        EXPECT_EQ(midi::encode_variable_length(value), bytes) << value;
}

TEST(MidiFile, WritesHeaderDeltasAndTrackLengthByteForByte)
{
    midi::Track track;
    const std::uint32_t ticks[] = {0, 127, 255, 255 + 0x3FFF, 255 + 0x3FFF + 0x4000};
    for (int program = 0; program < 5; ++program)
        track.program(ticks[program], 0, program);

    const Bytes expected = {
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,  // format 0, one track, 96 ticks a quarter
        'M', 'T', 'r', 'k', 0, 0, 0, 23,
        0x00, 0xC0, 0,              // delta 0
        0x7F, 0xC0, 1,              // delta 127
        0x81, 0x00, 0xC0, 2,        // delta 128
        0xFF, 0x7F, 0xC0, 3,        // delta 0x3FFF
        0x81, 0x80, 0x00, 0xC0, 4,  // delta 0x4000
        0x00, 0xFF, 0x2F, 0x00};    // end of track
    EXPECT_EQ(midi::encode_file({track}, 96), expected);
}

TEST(MidiFile, SeveralTracksMakeFormatOne)
{
    Bytes file = midi::encode_file({midi::Track{}, midi::Track{}, midi::Track{}}, 480);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 14),
              (Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 3, 0x01, 0xE0}));
}

// A looping player restarts where the track ends, so the end must stay on the
// bar line even when the last bar ends in a rest.
TEST(MidiTrack, EndsWhereToldEvenAfterTheLastNote)
{
    midi::Track track;
    track.note(0, 96, 0, 60, 100);
    track.end(384);
    const Bytes expected = {'M', 'T', 'r', 'k', 0, 0, 0, 13,
                            0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0,
                            0x82, 0x20, 0xFF, 0x2F, 0x00};  // 288 ticks of rest, then the end
    EXPECT_EQ(track.encode(), expected);
}

// At one tick: tempo and other meta events, then note-offs, then set-up
// (program, controllers), then note-ons, whatever order they were added in.
TEST(MidiTrack, OrdersEventsThatShareATick)
{
    midi::Track track;
    track.note(0, 96, 1, 64, 90);
    track.note(96, 96, 1, 64, 90);
    track.program(96, 1, 5);
    track.tempo(96, 500000);
    const Bytes expected = {'M', 'T', 'r', 'k', 0, 0, 0, 30,
                            0x00, 0x91, 64, 90,
                            0x60, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,
                            0x00, 0x81, 64, 0,
                            0x00, 0xC1, 5,
                            0x00, 0x91, 64, 90,
                            0x60, 0x81, 64, 0,
                            0x00, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(track.encode(), expected);
}

}  // namespace
