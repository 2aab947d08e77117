#include "music.h"

#include <cstdio>
#include <cstring>
#include <vector>

MIDI *the_music = nullptr;
int oldMusic = 0;
int MusicChoice = 1;

// Under X the library's message routine opens a dialog and waits for a person to close
// it, which would freeze a round; the text goes to standard output instead.
static void music_message(const char *format, const char *text)
{
    std::printf(format, text);
    std::fflush(stdout);
}

static void SetVolumes()
{
    set_volume(150, 200);
}

static const char *TrackFile(int track)
{
    switch (track) {
    case 1: return "1.mid";
    case 2: return "2.mid";
    case 3: return "3.mid";
    case 4: return "4.mid";
    case 5: return "5.mid";
    case 6: return "6.mid";
    case 7: return "7.mid";
    case 8: return "8.mid";
    default: return "title.mid";
    }
}

static bool ReadWholeFile(const char *file, std::vector<unsigned char> &bytes)
{
    std::FILE *in = std::fopen(file, "rb");
    if (!in)
        return false;
    unsigned char block[4096];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, in)) > 0)
        bytes.insert(bytes.end(), block, block + got);
    bool read = !std::ferror(in);
    std::fclose(in);
    return read;
}

static unsigned long BigEndian(const unsigned char *at, int bytes)
{
    unsigned long value = 0;
    for (int i = 0; i < bytes; i++)
        value = value << 8 | at[i];
    return value;
}

// A delta time or a length: at most four bytes, all inside the track.
static bool ReadNumber(const unsigned char *&at, const unsigned char *end, unsigned long &value)
{
    value = 0;
    for (int i = 0; i < 4 && at < end; i++) {
        value = value << 7 | (*at & 0x7f);
        if (!(*at++ & 0x80))
            return true;
    }
    return false;
}

// Data bytes after a status byte, as the library's player counts them.
static int DataBytes(unsigned char status)
{
    switch (status >> 4) {
    case 0x8: case 0x9: case 0xa: case 0xb: case 0xe: return 2;
    case 0xc: case 0xd: return 1;
    default: return status == 0xf2 ? 2 : status == 0xf3 ? 1 : 0;
    }
}

// The track's length in ticks, walked as the library's player walks it, or -1 when the
// player would read past it.
static long TrackTicks(const unsigned char *at, const unsigned char *end)
{
    long ticks = 0;
    unsigned char running = 0;
    for (;;) {
        unsigned long delta, length;
        if (!ReadNumber(at, end, delta) || at >= end)
            return -1;
        ticks += delta;
        unsigned char status = *at;
        if (status & 0x80) {
            at++;
            if (status != 0xf0 && status != 0xf7 && status != 0xff)
                running = status;
        } else if (running) {
            status = running;
        } else {
            return -1;
        }
        if (status == 0xff) {
            if (at >= end)
                return -1;
            unsigned char type = *at++;
            if (!ReadNumber(at, end, length) || length > static_cast<unsigned long>(end - at))
                return -1;
            at += length;
            if (type == 0x2f)
                return ticks;
        } else if (status == 0xf0 || status == 0xf7) {
            if (!ReadNumber(at, end, length) || length > static_cast<unsigned long>(end - at))
                return -1;
            at += length;
        } else {
            for (int i = 0; i < DataBytes(status); i++)
                if (at >= end || *at++ & 0x80)
                    return -1;
        }
    }
}

// A number as the patch scan reads it, with no limit on its bytes: false when it runs
// past the track.
static bool ScanNumber(const unsigned char *track, size_t length, size_t &at, unsigned long &value)
{
    value = 0;
    for (; at < length; at++) {
        value = value << 7 | (track[at] & 0x7f);
        if (!(track[at] & 0x80)) {
            at++;
            return true;
        }
    }
    return false;
}

// The library's patch scan reads a track in a way of its own (it takes the first delta
// time for an event): false when it would read past the track or index its tables of
// 128 patches with a status byte.
static bool PatchScanStaysInside(const unsigned char *track, size_t length)
{
    unsigned char running = 0;
    size_t at = 0;
    while (at < length) {
        unsigned char event = track[at];
        if (event & 0x80) {
            at++;
            if (event != 0xf0 && event != 0xf7 && event != 0xff)
                running = event;
        } else {
            event = running;
        }
        bool indexes_a_table = (event >> 4) == 0xc || ((event >> 4) == 0x9 && (event & 0x0f) == 9);
        if (indexes_a_table && (at >= length || track[at] & 0x80))
            return false;
        unsigned long skip = 0;
        if (event == 0xff)
            at++;
        if (event == 0xf0 || event == 0xf7 || event == 0xff) {
            if (!ScanNumber(track, length, at, skip) || skip > length - at)
                return false;
        } else {
            skip = DataBytes(event);
        }
        at += skip;
        unsigned long delta;
        if (at < length && !ScanNumber(track, length, at, delta))
            return false;
    }
    return true;
}

static bool PieceIsPlayable(const std::vector<unsigned char> &bytes)
{
    size_t at = 0;
    if (bytes.size() >= 20 && std::memcmp(bytes.data(), "RIFF", 4) == 0) {
        if (std::memcmp(bytes.data() + 8, "RMID", 4) != 0)
            return false;
        at = 20;
    }
    if (bytes.size() < at + 14 || std::memcmp(bytes.data() + at, "MThd", 4) != 0)
        return false;
    unsigned long tracks = BigEndian(bytes.data() + at + 10, 2);
    unsigned long division = BigEndian(bytes.data() + at + 12, 2);
    if (tracks < 1 || tracks > MIDI_TRACKS || division == 0)
        return false;
    at += 14;
    long longest = 0;
    for (unsigned long track = 0; track < tracks; track++) {
        if (bytes.size() < at + 8 || std::memcmp(bytes.data() + at, "MTrk", 4) != 0)
            return false;
        unsigned long length = BigEndian(bytes.data() + at + 4, 4);
        at += 8;
        if (length > bytes.size() - at)
            return false;
        long ticks = TrackTicks(bytes.data() + at, bytes.data() + at + length);
        if (ticks < 0 || !PatchScanStaysInside(bytes.data() + at, length))
            return false;
        if (ticks > longest)
            longest = ticks;
        at += length;
    }
    return longest > 0;
}

// The library's player runs past bad lengths, divides by the division, loops on no time.
static bool IsUnsafePiece(const char *file)
{
    std::vector<unsigned char> bytes;
    return ReadWholeFile(file, bytes) && !PieceIsPlayable(bytes);
}

static void LoadAndPlay(const char *file)
{
    the_music = IsUnsafePiece(file) ? nullptr : load_midi(file);
    if (!the_music)
        music_message("Error reading MIDI file '%s'\n", file);
    play_midi(the_music, TRUE);
}

void MusicInit()
{
    if (install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr) != 0)
        music_message("Error initialising sound system\n%s\n", allegro_error);
    SetVolumes();
    LoadAndPlay("title.mid");
}

// The lowest digit held wins; with none held the choice stays.
void MusicKeys()
{
    for (int track = 1; track <= 9; track++) {
        if (key[KEY_1 + track - 1]) {
            MusicChoice = track;
            return;
        }
    }
}

void SelectMusic()
{
    SetVolumes();
    if (MusicChoice == oldMusic)
        return;
    // Freed before the next file is read: never two pieces at once.
    destroy_midi(the_music);
    oldMusic = MusicChoice;
    LoadAndPlay(TrackFile(MusicChoice));
}

void Music_shutdown()
{
    remove_sound();
    destroy_midi(the_music);
}
