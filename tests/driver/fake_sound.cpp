// Stand-ins for the library's sound calls: they record what the game asks for and
// read the real files, but nothing plays. Piece and sample names are remembered so
// that a test can say which piece was started or freed.
#include "fake_allegro.h"

#include <allegro.h>
#include <dlfcn.h>

#include <cstring>
#include <map>
#include <string>

namespace {

std::map<const void *, std::string> loaded_names;

std::string name_of(const void *media)
{
    if (!media)
        return "null";
    auto found = loaded_names.find(media);
    return found == loaded_names.end() ? "unknown" : found->second;
}

template <typename F>
F real(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int install_sound(int digi, int midi, const char *)
{
    fake::record_call("install_sound", std::to_string(digi) + "," + std::to_string(midi));
    if (fake::install_sound_result != 0)
        std::strcpy(allegro_error, fake::install_sound_error.c_str());
    return fake::install_sound_result;
}

void remove_sound(void)
{
    fake::record_call("remove_sound", "");
}

void set_volume(int digi_volume, int midi_volume)
{
    fake::record_call("set_volume", std::to_string(digi_volume) + "," + std::to_string(midi_volume));
}

MIDI *load_midi(const char *filename)
{
    MIDI *piece = real<MIDI *(*)(const char *)>("load_midi")(filename);
    if (piece)
        loaded_names[piece] = filename;
    fake::record_call("load_midi", std::string(filename) + (piece ? "" : " (failed)"));
    return piece;
}

int play_midi(MIDI *piece, int loop)
{
    fake::record_call("play_midi", name_of(piece) + (loop ? " looped" : ""));
    return 0;
}

void destroy_midi(MIDI *piece)
{
    fake::record_call("destroy_midi", name_of(piece));
    loaded_names.erase(piece);
    real<void (*)(MIDI *)>("destroy_midi")(piece);
}

// The library's destroy_midi stops the piece it takes for the one playing, and nothing
// plays here: a null piece (after a failed load) is taken for it. Recorded as a stop,
// so that it is not mistaken for a play_midi of the game's.
void stop_midi(void)
{
    fake::record_call("stop_midi", "");
}

SAMPLE *load_sample(const char *filename)
{
    SAMPLE *sample = real<SAMPLE *(*)(const char *)>("load_sample")(filename);
    if (sample)
        loaded_names[sample] = filename;
    fake::record_call("load_sample", std::string(filename) + (sample ? "" : " (failed)"));
    return sample;
}

int play_sample(const SAMPLE *sample, int vol, int pan, int freq, int loop)
{
    fake::record_call("play_sample", name_of(sample) + " " + std::to_string(vol) + "," + std::to_string(pan) +
                                         "," + std::to_string(freq) + "," + std::to_string(loop));
    return 0;
}

void destroy_sample(SAMPLE *sample)
{
    fake::record_call("destroy_sample", name_of(sample));
    loaded_names.erase(sample);
    real<void (*)(SAMPLE *)>("destroy_sample")(sample);
}

}  // extern "C"
