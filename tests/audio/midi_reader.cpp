/*
 * Loads a whole file into memory and decodes it front to back, throwing std::runtime_error at the
 * first thing that does not fit. One cursor walks the header and the chunks, and each track gets a
 * second cursor bounded to its own chunk, so a track cannot read into the next. Reading a track
 * turns delta times into absolute ticks and carries the running status from event to event.
 */
#include "midi_reader.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace midi_reader {

namespace {

// Holds a reference, so the vector must outlive it. Reads check only against end_, which must not
// exceed the vector's size.
class Cursor {
public:
    Cursor(const std::vector<std::uint8_t>& bytes, std::size_t begin, std::size_t end)
        : bytes_(bytes), at_(begin), end_(end)
    {
    }

    bool done() const { return at_ >= end_; }

    std::uint8_t byte()
    {
        if (done())
            throw std::runtime_error("unexpected end of data");
        return bytes_[at_++];
    }

    std::uint8_t peek() const
    {
        if (done())
            throw std::runtime_error("unexpected end of data");
        return bytes_[at_];
    }

    std::uint32_t big_endian(int count)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i)
            value = (value << 8) | byte();
        return value;
    }

    // Seven bits a byte, high group first, with the top bit set on all but the last: 0x82 0x20
    // gives (2 << 7) | 32 = 288.
    std::uint32_t variable_length()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t next = byte();
            value = (value << 7) | (next & 0x7F);
            if (!(next & 0x80))
                return value;
        }
        throw std::runtime_error("variable-length number longer than four bytes");
    }

    std::vector<std::uint8_t> take(std::size_t count)
    {
        std::vector<std::uint8_t> out;
        for (std::size_t i = 0; i < count; ++i)
            out.push_back(byte());
        return out;
    }

    std::string id()
    {
        std::vector<std::uint8_t> four = take(4);
        return std::string(four.begin(), four.end());
    }

    std::size_t position() const { return at_; }

private:
    const std::vector<std::uint8_t>& bytes_;
    std::size_t at_;
    std::size_t end_;
};

// Program change and channel pressure carry one data byte, the other channel messages two.
int data_bytes_for(std::uint8_t status)
{
    std::uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

Event read_event(Cursor& in, std::uint32_t tick, std::uint8_t& running_status)
{
    // A clear top bit means the status was left out: the byte is data, so it stays unread and the
    // previous channel status applies again.
    std::uint8_t status = in.peek() & 0x80 ? in.byte() : running_status;
    if (!(status & 0x80))
        throw std::runtime_error("data byte without a status");
    if (status == 0xFF) {
        std::uint8_t type = in.byte();
        std::vector<std::uint8_t> data{type};
        std::vector<std::uint8_t> body = in.take(in.variable_length());
        data.insert(data.end(), body.begin(), body.end());
        return {tick, status, data};
    }
    if (status == 0xF0 || status == 0xF7)
        return {tick, status, in.take(in.variable_length())};
    running_status = status;
    return {tick, status, in.take(static_cast<std::size_t>(data_bytes_for(status)))};
}

Track read_track(Cursor& in)
{
    Track track;
    std::uint32_t tick = 0;
    std::uint8_t running_status = 0;
    while (!in.done()) {
        tick += in.variable_length();
        Event event = read_event(in, tick, running_status);
        // The end-of-track event is not stored; its tick goes to end_tick, which keeps a rest
        // after the last note.
        if (event.status == 0xFF && event.data[0] == 0x2F) {
            track.end_tick = tick;
            track.ended = true;
            if (!in.done())
                throw std::runtime_error("events after the end of the track");
            break;
        }
        track.events.push_back(event);
    }
    return track;
}

}  // namespace

File read(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        throw std::runtime_error("cannot open " + path);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    Cursor in(bytes, 0, bytes.size());
    if (in.id() != "MThd" || in.big_endian(4) != 6)
        throw std::runtime_error("no MIDI header");
    File file;
    file.format = static_cast<int>(in.big_endian(2));
    std::uint32_t track_count = in.big_endian(2);
    file.division = static_cast<int>(in.big_endian(2));
    for (std::uint32_t i = 0; i < track_count; ++i) {
        if (in.id() != "MTrk")
            throw std::runtime_error("missing track chunk");
        std::uint32_t length = in.big_endian(4);
        std::size_t begin = in.position();
        // This must come before the bounded cursor is made, because Cursor would index past the
        // vector if given too large an end.
        if (begin + length > bytes.size())
            throw std::runtime_error("track chunk runs past the end of the file");
        Cursor body(bytes, begin, begin + length);
        file.tracks.push_back(read_track(body));
        // The track was read through body, so this cursor still stands at begin and has to be
        // moved past the chunk.
        in.take(length);
    }
    if (!in.done())
        throw std::runtime_error("bytes after the last track");
    return file;
}

}  // namespace midi_reader
