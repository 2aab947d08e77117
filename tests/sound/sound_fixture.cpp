/*
 * Runs the whole game for one test in a scratch directory and collects what it prints. SetUp
 * generates small media there, moves into the directory and puts the game's globals back to their
 * start-up values; run_game then sends standard output to a file while the tick script plays the
 * program through. The script's result decides whether TearDown still has to free the music and
 * the sample. The byte helpers exist because MIDI files store numbers high byte first and WAVE
 * files low byte first.
 */
#include "sound_fixture.h"

#include "fake_allegro.h"
#include "game.h"
#include "music.h"
#include "sound.h"

#include <allegro.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace sound_test {

namespace {

void put_u16_be(std::string &out, unsigned v)
{
    out += static_cast<char>((v >> 8) & 0xff);
    out += static_cast<char>(v & 0xff);
}

void put_u32_be(std::string &out, unsigned long v)
{
    put_u16_be(out, (v >> 16) & 0xffff);
    put_u16_be(out, v & 0xffff);
}

void put_u16_le(std::string &out, unsigned v)
{
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
}

void put_u32_le(std::string &out, unsigned long v)
{
    put_u16_le(out, v & 0xffff);
    put_u16_le(out, (v >> 16) & 0xffff);
}

std::string read_file(const std::filesystem::path &path)
{
    // A file that cannot be opened reads as an empty string, not as an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const std::filesystem::path &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

void write_title_picture(const std::filesystem::path &path)
{
    // The depth is given outright, so colour 4 is a palette index whatever the current colour
    // depth.
    BITMAP *picture = create_bitmap_ex(8, 800, 600);
    clear_to_color(picture, 4);
    save_pcx(path.c_str(), picture, default_palette);
    destroy_bitmap(picture);
}

// The game's globals as the program starts, taken before any test runs, so that each
// test starts from them and not from values of its own.
const int initial_quit = quit;
const int initial_stop = stop;
const int initial_rest = TheRest;
const Player initial_player1 = player1;
const Player initial_player2 = player2;
const int initial_choice = MusicChoice;
const int initial_old_music = oldMusic;
// Only the pointer is kept; SetUp puts the pointer back, not the data behind it.
MIDI *const initial_music = the_music;
SAMPLE *const initial_death = death;

}  // namespace

std::string one_note_midi()
{
    // Built from a list of chars because a plain string literal would end at the first zero byte.
    // The off event's delay of 0x60 equals the header's ticks per beat, hence one beat.
    const std::string track = {
        0x00, '\x90', 0x3c, 0x40,       // note on, middle C
        0x60, '\x80', 0x3c, 0x40,       // note off a beat later
        0x00, '\xff', 0x2f, 0x00,       // end of track
    };
    std::string midi = "MThd";
    // Length of the header's body: the three 16-bit fields that follow.
    put_u32_be(midi, 6);
    put_u16_be(midi, 0);     // one track
    put_u16_be(midi, 1);
    put_u16_be(midi, 0x60);  // ticks per beat
    midi += "MTrk";
    put_u32_be(midi, track.size());
    return midi + track;
}

std::string short_pcm_wave()
{
    const unsigned rate = 11025;
    std::string samples;
    // A square wave: eight samples at -8192, eight at +8192, and so on, 128 bytes in all.
    for (int i = 0; i < 64; i++)
        put_u16_le(samples, (i / 8) % 2 ? 0x2000 : 0xe000);
    std::string wave = "RIFF";
    // The RIFF size leaves out its own eight-byte header: 4 for "WAVE", 24 for the format chunk
    // and 8 for the data header make 36, so 164 here.
    put_u32_le(wave, 36 + samples.size());
    wave += "WAVEfmt ";
    put_u32_le(wave, 16);
    put_u16_le(wave, 1);  // PCM
    put_u16_le(wave, 1);  // mono
    put_u32_le(wave, rate);
    put_u32_le(wave, rate * 2);
    put_u16_le(wave, 2);
    put_u16_le(wave, 16);
    wave += "data";
    put_u32_le(wave, samples.size());
    return wave + samples;
}

void SoundTest::SetUp()
{
    // Taken before the directory changes, since TearDown returns to it.
    home_ = std::filesystem::current_path();
    // mkdtemp replaces the X's in place, so it needs a writable string and the result is read back
    // from it.
    std::string pattern = (std::filesystem::temp_directory_path() / "trails_sound_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    dir_ = pattern;
    output_file_ = dir_ / "stdout.txt";

    // The library must be up to write the picture; the game's own start-up later
    // finds it so.
    fake::reset();
    ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
    write_title_picture(dir_ / "title.pcx");
    write_media("title.mid", one_note_midi());
    for (int track = 1; track <= 8; track++)
        write_media(std::to_string(track) + ".mid", one_note_midi());
    write_media("scream.wav", short_pcm_wave());
    std::filesystem::current_path(dir_);

    fake::reset();
    quit = initial_quit;
    stop = initial_stop;
    TheRest = initial_rest;
    player1 = initial_player1;
    player2 = initial_player2;
    std::memset(Arena, 0, sizeof Arena);
    MusicChoice = initial_choice;
    oldMusic = initial_old_music;
    the_music = initial_music;
    death = initial_death;
}

void SoundTest::TearDown()
{
    // A run the script cut short never reached the game's own shutdown.
    if (!shut_down_) {
        destroy_midi(the_music);
        destroy_sample(death);
    }
    the_music = nullptr;
    death = nullptr;
    fake::reset();
    // Leave the directory before deleting it, or the process would be left without a valid working
    // directory.
    std::filesystem::current_path(home_);
    std::filesystem::remove_all(dir_);
}

void SoundTest::remove_media(const std::string &name)
{
    // A name that is not there fails the test, but the assertion only returns from this helper and
    // not from its caller.
    ASSERT_TRUE(std::filesystem::remove(dir_ / name)) << name;
}

void SoundTest::write_media(const std::string &name, const std::string &bytes)
{
    write_file(dir_ / name, bytes);
}

int SoundTest::run_game()
{
    // Text still buffered belongs to the old output and must leave before the descriptor is
    // switched.
    std::fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    int file = open(output_file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, STDOUT_FILENO);
    close(file);

    script.on("readkey", [this](const fake::Call &) {
        // Later waits for a key must not overwrite what was captured at the first.
        if (!title_seen_)
            output_at_title_ = output_so_far();
        title_seen_ = true;
    });
    int result = script.run();

    // Flushed while the descriptor still leads to the file; after the switch back the rest would
    // miss it.
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    output_ = read_file(output_file_);
    // A script that ends the program gives -1, which leaves the freeing to TearDown.
    shut_down_ = result == 0;
    return result;
}

std::string SoundTest::output_so_far() const
{
    std::fflush(stdout);
    return read_file(output_file_);
}

}  // namespace sound_test
