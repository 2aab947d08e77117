// Writes small valid files for the fuzz targets to start from:
//   make_seeds DIR   ->  DIR/pcx, DIR/mid, DIR/wav
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Most significant byte first, as MIDI files want: 6 in 4 bytes becomes 00 00 00 06. Bits above
// the given width are dropped.
void put_be(std::string &out, unsigned long value, int bytes)
{
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xff);
}

// Least significant byte first, as RIFF files want: 11025 (0x2b11) in 4 bytes becomes 11 2b 00 00.
void put_le(std::string &out, unsigned long value, int bytes)
{
    for (int shift = 0; shift < 8 * bytes; shift += 8)
        out += static_cast<char>((value >> shift) & 0xff);
}

// Ends the program on a failed open or a short write. The directory must already exist, as fopen
// does not create it.
void write_file(const std::string &path, const std::string &bytes)
{
    FILE *out = std::fopen(path.c_str(), "wb");
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::fclose(out);
}

// At depth 8 the pixel value is a palette index; at 24 it is a colour, whose parts stay within 255
// up to 7 x 5 pixels (6 * 40 = 240, 4 * 60 = 240).
void write_picture(const std::string &path, int depth, int w, int h)
{
    BITMAP *picture = create_bitmap_ex(depth, w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            putpixel(picture, x, y, depth == 8 ? (x * 7 + y * 3) % 256 : makecol_depth(depth, x * 40, y * 60, 128));
    if (save_pcx(path.c_str(), picture, default_palette) != 0) {
        std::fprintf(stderr, "save_pcx %s failed\n", path.c_str());
        std::exit(1);
    }
    destroy_bitmap(picture);
}

// division is the header's last two bytes as they stand: 00 60 means 96 ticks a beat. Lengths and
// the track count are computed here, so tracks hold events alone.
std::string midi_file(int format, const std::string &division, const std::initializer_list<std::string> &tracks)
{
    std::string midi = "MThd";
    put_be(midi, 6, 4);
    put_be(midi, format, 2);
    put_be(midi, tracks.size(), 2);
    midi += division;
    for (const std::string &track : tracks) {
        midi += "MTrk";
        put_be(midi, track.size(), 4);
        midi += track;
    }
    return midi;
}

// The length is given because the leading zero byte would otherwise end the string at once.
const std::string end_of_track("\x00\xff\x2f\x00", 4);

std::string wave_file(int channels, int bits, unsigned rate, const std::string &samples)
{
    std::string wave = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36.
    put_le(wave, 36 + samples.size(), 4);
    wave += "WAVEfmt ";
    put_le(wave, 16, 4);
    put_le(wave, 1, 2);
    put_le(wave, channels, 2);
    put_le(wave, rate, 4);
    // Bytes a second, then bytes a frame: 16-bit stereo at 44100 gives 176400 and 4.
    put_le(wave, rate * channels * bits / 8, 4);
    put_le(wave, channels * bits / 8, 2);
    put_le(wave, bits, 2);
    wave += "data";
    put_le(wave, samples.size(), 4);
    return wave + samples;
}

std::string ramp(int bytes)
{
    std::string samples;
    for (int i = 0; i < bytes; i++)
        samples += static_cast<char>(i * 37);
    return samples;
}

}  // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return 1;
    const std::string dir = argv[1];

    write_picture(dir + "/pcx/small8.pcx", 8, 16, 8);
    write_picture(dir + "/pcx/odd8.pcx", 8, 5, 3);
    write_picture(dir + "/pcx/small24.pcx", 24, 7, 5);
    write_picture(dir + "/pcx/one24.pcx", 24, 1, 1);

    // Note 60 on at tick 0 and off 0x60 = 96 ticks later, which is one beat at the division used
    // for one_note.mid.
    const std::string one_note("\x00\x90\x3c\x40\x60\x80\x3c\x40", 8);
    write_file(dir + "/mid/one_note.mid", midi_file(0, std::string("\x00\x60", 2), {one_note + end_of_track}));
    const std::string tempo_and_program("\x00\xff\x51\x03\x07\xa1\x20\x00\xc0\x18\x00\xf0\x02\x7e\xf7", 15);
    // The second note has no status byte: after its delay of 0x30, 0x26 is below 0x80, so the
    // reader must reuse 0x99.
    const std::string drums_running_status("\x00\x99\x24\x64\x30\x26\x64\x30\xb9\x07\x50\x10\xe9\x00\x40", 15);
    write_file(dir + "/mid/two_tracks.mid",
               midi_file(1, std::string("\x01\xe0", 2),
                         {tempo_and_program + one_note + end_of_track, drums_running_status + end_of_track}));
    write_file(dir + "/mid/rmid.mid", [&] {
        std::string inner = midi_file(0, std::string("\x00\x60", 2), {one_note + end_of_track});
        std::string riff = "RIFF";
        // RMID, data and the inner size field add 12 bytes to the 34 of the inner file, so the
        // size is 46.
        put_le(riff, 12 + inner.size(), 4);
        riff += "RMIDdata";
        put_le(riff, inner.size(), 4);
        return riff + inner;
    }());

    write_file(dir + "/wav/mono8.wav", wave_file(1, 8, 11025, ramp(40)));
    write_file(dir + "/wav/mono16.wav", wave_file(1, 16, 22050, ramp(64)));
    write_file(dir + "/wav/stereo16.wav", wave_file(2, 16, 44100, ramp(64)));
    // 33 bytes at 2 bytes a frame make 16 whole frames and one byte left over.
    write_file(dir + "/wav/stereo8_odd.wav", wave_file(2, 8, 8000, ramp(33)));
    return 0;
}
