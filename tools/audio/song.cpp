/*
 * Turns a Song into the bytes of a MIDI file. The conductor track comes first, then the voices in
 * the song's order, and all of them are encoded with the tick resolution that the notation uses.
 */
#include "song.h"

#include <algorithm>

namespace music {

namespace {

constexpr int volume_controller = 7;
constexpr int pan_controller = 10;

midi::Track conductor_track(const Song& song)
{
    midi::Track track;
    track.name(0, song.title);
    track.time_signature(0, song.beats_per_bar, 4);
    // Microseconds for one quarter: 120 beats a minute gives 500000, and 132 gives 454545 with the
    // fraction dropped.
    track.tempo(0, static_cast<std::uint32_t>(60000000 / song.beats_per_minute));
    track.end(static_cast<std::uint32_t>(song.end_tick()));
    return track;
}

midi::Track voice_track(const Voice& voice, int end_tick)
{
    midi::Track track;
    track.name(0, voice.name);
    track.controller(0, voice.channel, volume_controller, voice.volume);
    track.controller(0, voice.channel, pan_controller, voice.pan);
    if (voice.program != no_program)
        track.program(0, voice.channel, voice.program);
    for (const Note& note : voice.notes) {
        if (note.tick >= end_tick)
            continue;
        // A note that crosses the end is cut there: with the end at 1536, one at 1500 of length 96
        // keeps 36 ticks.
        int length = std::min(note.length, end_tick - note.tick);
        track.note(static_cast<std::uint32_t>(note.tick), static_cast<std::uint32_t>(length), voice.channel,
                   note.key, note.velocity);
    }
    track.end(static_cast<std::uint32_t>(end_tick));
    return track;
}

}  // namespace

midi::Bytes render(const Song& song)
{
    std::vector<midi::Track> tracks{conductor_track(song)};
    for (const Voice& voice : song.voices)
        tracks.push_back(voice_track(voice, song.end_tick()));
    return midi::encode_file(tracks, ticks_per_quarter);
}

}  // namespace music
