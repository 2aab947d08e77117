/*
 * Builds a standard MIDI file in memory and writes it out. Track methods may be called in any time
 * order, since each one only stores an event with its absolute tick. Track::encode sorts the
 * events and turns the ticks into the delta times the format wants, and encode_file puts the
 * header in front of the finished tracks.
 */
#include "midi_writer.h"

#include <algorithm>
#include <fstream>

namespace midi {

namespace {

// Decides what comes first at the same tick. Note-offs go before note-ons so that a repeated key
// is not silenced by the end of its previous note, and setup goes before note-ons so that a new
// program already applies to them.
enum Order { meta_order = 0, note_off_order = 1, setup_order = 2, note_on_order = 3 };

std::uint8_t status(int kind, int channel)
{
    return static_cast<std::uint8_t>(kind | (channel & 0x0F));
}

std::uint8_t data_byte(int value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0, 127));
}

void append_big_endian(Bytes& out, std::uint32_t value, int byte_count)
{
    for (int shift = 8 * (byte_count - 1); shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void append(Bytes& out, const Bytes& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

// The id must have at least four characters. The stored size covers the body only, not the eight
// bytes in front of it.
Bytes chunk(const char* id, const Bytes& body)
{
    Bytes out(id, id + 4);
    append_big_endian(out, static_cast<std::uint32_t>(body.size()), 4);
    append(out, body);
    return out;
}

// Time signatures store the denominator as a power of two, so 8 becomes 3. Other values round up:
// 6 also gives 3.
int log2_of(int power_of_two)
{
    int exponent = 0;
    while ((1 << exponent) < power_of_two)
        ++exponent;
    return exponent;
}

}  // namespace

// Seven bits go in each byte, highest group first, with the top bit set on all but the last: 200
// becomes 0x81 0x48. Zero still takes one byte.
Bytes encode_variable_length(std::uint32_t value)
{
    Bytes out{static_cast<std::uint8_t>(value & 0x7F)};
    while (value >>= 7)
        out.insert(out.begin(), static_cast<std::uint8_t>(0x80 | (value & 0x7F)));
    return out;
}

void Track::add(std::uint32_t tick, int order, Bytes data)
{
    events_.push_back({tick, order, std::move(data)});
    end_tick_ = std::max(end_tick_, tick);
}

void Track::name(std::uint32_t tick, const std::string& text)
{
    Bytes data{0xFF, 0x03};
    append(data, encode_variable_length(static_cast<std::uint32_t>(text.size())));
    data.insert(data.end(), text.begin(), text.end());
    add(tick, meta_order, data);
}

void Track::tempo(std::uint32_t tick, std::uint32_t microseconds_per_quarter)
{
    Bytes data{0xFF, 0x51, 0x03};
    append_big_endian(data, microseconds_per_quarter, 3);
    add(tick, meta_order, data);
}

void Track::time_signature(std::uint32_t tick, int numerator, int denominator)
{
    add(tick, meta_order,
        {0xFF, 0x58, 0x04, data_byte(numerator), data_byte(log2_of(denominator)), 24, 8});
}

void Track::program(std::uint32_t tick, int channel, int program)
{
    add(tick, setup_order, {status(0xC0, channel), data_byte(program)});
}

void Track::controller(std::uint32_t tick, int channel, int controller, int value)
{
    add(tick, setup_order, {status(0xB0, channel), data_byte(controller), data_byte(value)});
}

void Track::note(std::uint32_t tick, std::uint32_t length, int channel, int key, int velocity)
{
    length = std::max<std::uint32_t>(length, 1);  // an off at the note's own tick would sort first
    // A note-on with velocity 0 means note-off in MIDI, so the velocity is raised to at least 1.
    add(tick, note_on_order, {status(0x90, channel), data_byte(key), data_byte(std::max(velocity, 1))});
    add(tick + length, note_off_order, {status(0x80, channel), data_byte(key), 0});
}

// Can only lengthen the track, for silence after the last note; an earlier tick has no effect.
void Track::end(std::uint32_t tick)
{
    end_tick_ = std::max(end_tick_, tick);
}

Bytes Track::encode() const
{
    std::vector<Event> sorted = events_;
    // The sort must be stable, so that events equal in tick and order, such as two controllers,
    // keep the order they were added in.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    Bytes body;
    std::uint32_t now = 0;
    for (const Event& event : sorted) {
        append(body, encode_variable_length(event.tick - now));
        append(body, event.data);
        now = event.tick;
    }
    // Cannot go negative, because add keeps end_tick_ at or beyond every event.
    append(body, encode_variable_length(end_tick_ - now));
    append(body, {0xFF, 0x2F, 0x00});
    return chunk("MTrk", body);
}

Bytes encode_file(const std::vector<Track>& tracks, int ticks_per_quarter)
{
    Bytes header;
    // One track makes a format 0 file, several make format 1.
    append_big_endian(header, tracks.size() > 1 ? 1 : 0, 2);
    append_big_endian(header, static_cast<std::uint32_t>(tracks.size()), 2);
    append_big_endian(header, static_cast<std::uint32_t>(ticks_per_quarter), 2);
    Bytes out = chunk("MThd", header);
    for (const Track& track : tracks)
        append(out, track.encode());
    return out;
}

bool write_file(const std::string& path, const Bytes& bytes)
{
    // Binary mode keeps a data byte of 10 from being expanded as a line end on Windows.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace midi
