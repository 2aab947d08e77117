#include "music.h"

#include <cstdio>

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

static void LoadAndPlay(const char *file)
{
    the_music = load_midi(file);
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
