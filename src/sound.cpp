#include "sound.h"

#include <cstdio>
#include <cstring>
#include <vector>

SAMPLE *death = nullptr;

static bool ReadWholeFile(const char *filename, std::vector<unsigned char> &bytes)
{
    std::FILE *in = std::fopen(filename, "rb");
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

static long LittleEndian(const unsigned char *at, int bytes)
{
    unsigned long value = 0;
    for (int i = bytes - 1; i >= 0; i--)
        value = value << 8 | at[i];
    return static_cast<long>(value);
}

static bool ChunksAreSound(const std::vector<unsigned char> &bytes)
{
    const long size = static_cast<long>(bytes.size());
    long channels = 1;
    long bits = 8;
    bool have_data = false;
    for (long at = 12; at + 4 <= size;) {
        const unsigned char *chunk = bytes.data() + at;
        bool data = std::memcmp(chunk, "data", 4) == 0;
        if (data && have_data)  // even cut short, the reader makes a second sample of it
            return false;
        if (at + 8 > size)
            break;
        long length = LittleEndian(chunk + 4, 4);
        at += 8;
        if (length > size - at)
            return false;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (at + 16 > size)
                return false;
            channels = LittleEndian(chunk + 10, 2);
            bits = LittleEndian(chunk + 22, 2);
            if (length < 16)
                length = 16;
        } else if (data) {
            have_data = true;
            if (bits == 16)  // the reader takes whole samples only
                length = (channels == 2 ? (length + 1) / 2 : length) / 2 * 2 * channels;
        }
        at += length;
    }
    return true;
}

// The library trusts chunk lengths and leaks every data chunk but the last.
static bool IsUnsafeSound(const char *filename)
{
    std::vector<unsigned char> bytes;
    return ReadWholeFile(filename, bytes) && !ChunksAreSound(bytes);
}

void Sound_Init()
{
    death = IsUnsafeSound("scream.wav") ? nullptr : load_sample("scream.wav");
}

// Pan 1000 lies beyond the right end of the scale: the mixer clamps it, so the crash
// sounds from the right speaker only. The pause holds even when there is no sample.
void PlayDeath()
{
    if (death)
        play_sample(death, 255, 1000, 1500, 0);
    rest(600);
}

void Sound_shutdown()
{
    destroy_sample(death);
}
