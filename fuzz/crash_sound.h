/*
 * Mixes a sample file into memory with no sound card. The first play_crash_sound call replaces the
 * system driver's driver list and lock hooks, after which install_sound finds held_sound, whose
 * start sets up the mixer; later calls reuse that set-up. Each _mix_some_samples call then moves
 * the playing voice on by one buffer. Allegro must be installed beforehand, because the hooks are
 * written through system_driver.
 */
#ifndef CRASH_SOUND_H
#define CRASH_SOUND_H

// load_sample, then the sample played as the game plays its crash sound, through the
// library's own software mixer. A stand-in sound driver hands the voices to the mixer,
// as the library's drivers for real cards do, and the caller pulls the mixed buffers
// itself in place of the card's thread.
#include <allegro.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" {
// C linkage carries no parameter types, so the linker cannot catch a declaration here that differs
// from the library's.
int _mixer_init(int bufsize, int freq, int stereo, int is16bit, int *voices);
void _mixer_exit(void);
void _mix_some_samples(uintptr_t buf, unsigned short seg, int issigned);
void _mixer_init_voice(int voice, const SAMPLE *sample);
void _mixer_release_voice(int voice);
void _mixer_start_voice(int voice);
void _mixer_stop_voice(int voice);
void _mixer_loop_voice(int voice, int loopmode);
int _mixer_get_position(int voice);
void _mixer_set_position(int voice, int position);
int _mixer_get_volume(int voice);
void _mixer_set_volume(int voice, int volume);
void _mixer_ramp_volume(int voice, int tyme, int endvol);
void _mixer_stop_volume_ramp(int voice);
int _mixer_get_frequency(int voice);
void _mixer_set_frequency(int voice, int frequency);
void _mixer_sweep_frequency(int voice, int tyme, int endfreq);
void _mixer_stop_frequency_sweep(int voice);
int _mixer_get_pan(int voice);
void _mixer_set_pan(int voice, int pan);
void _mixer_sweep_pan(int voice, int tyme, int endpan);
void _mixer_stop_pan_sweep(int voice);
void _mixer_set_echo(int voice, int strength, int delay);
void _mixer_set_tremolo(int voice, int rate, int depth);
void _mixer_set_vibrato(int voice, int rate, int depth);
}

namespace crash_sound {

const int output_rate = 44100;
const int frames_per_buffer = 1024;
const int buffers_at_most = 200;  // about 4.6 s of sound
const int held_card = AL_ID('H', 'E', 'L', 'D');

// Two 16-bit values a frame, left and right: 1024 frames take 2048 shorts, the same count that
// start gives _mixer_init.
inline short output[frames_per_buffer * 2];

inline int detect(int input) { return !input; }
inline int set_mixer_volume(int) { return 0; }
inline int get_mixer_volume() { return 255; }
inline int buffer_size() { return frames_per_buffer; }
inline void stop(int) { _mixer_exit(); }
// Declared ahead because held_sound points to start and start in turn uses held_sound.
inline int start(int input, int voices);

inline DIGI_DRIVER held_sound = {
    held_card, "held", "held", "held", 0, 0, 64, 8,
    detect, start, stop, set_mixer_volume, get_mixer_volume,
    nullptr, nullptr, buffer_size,
    _mixer_init_voice, _mixer_release_voice, _mixer_start_voice, _mixer_stop_voice, _mixer_loop_voice,
    _mixer_get_position, _mixer_set_position,
    _mixer_get_volume, _mixer_set_volume, _mixer_ramp_volume, _mixer_stop_volume_ramp,
    _mixer_get_frequency, _mixer_set_frequency, _mixer_sweep_frequency, _mixer_stop_frequency_sweep,
    _mixer_get_pan, _mixer_set_pan, _mixer_sweep_pan, _mixer_stop_pan_sweep,
    _mixer_set_echo, _mixer_set_tremolo, _mixer_set_vibrato,
    0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

inline int start(int input, int voices)
{
    if (input)
        return -1;
    // The mixer gets the address of this field so that it can lower the count to what it supports.
    held_sound.voices = voices;
    return _mixer_init(frames_per_buffer * 2, output_rate, TRUE, TRUE, &held_sound.voices);
}

// The mixer takes a lock that SYSTEM_NONE does not provide; everything here runs on
// one thread.
inline void *new_lock() { return &held_sound; }
inline void no_lock(void *) {}

// The entry with id 0 ends the list.
inline _DRIVER_INFO held_drivers[] = {{held_card, &held_sound, TRUE}, {0, nullptr, 0}};
inline _DRIVER_INFO *sound_drivers() { return held_drivers; }

inline void start_sound()
{
    static bool started = false;
    if (started)
        return;
    // These hooks must be in place before install_sound, which looks up held_card in the list and
    // runs start, where the mixer creates its lock.
    system_driver->digi_drivers = sound_drivers;
    // The handle only has to be non-null; no_lock ignores it.
    system_driver->create_mutex = new_lock;
    system_driver->destroy_mutex = no_lock;
    system_driver->lock_mutex = no_lock;
    system_driver->unlock_mutex = no_lock;
    if (install_sound(held_card, MIDI_NONE, nullptr) != 0) {
        std::fprintf(stderr, "install_sound failed: %s\n", allegro_error);
        std::abort();
    }
    started = true;
}

}  // namespace crash_sound

inline void play_crash_sound(const char *path)
{
    using namespace crash_sound;
    start_sound();
    SAMPLE *sample = load_sample(path);
    if (!sample)
        return;
    // Frequency 1500 is one and a half times the recorded speed: a 3 s sample ends after 2 s. The
    // last argument turns looping off.
    int voice = play_sample(sample, 255, 1000, 1500, 0);
    // voice is negative when none was free, so it is tested before voice_check. A finished voice
    // no longer reports this sample, which ends the loop early.
    for (int i = 0; i < buffers_at_most && voice >= 0 && voice_check(voice) == sample; i++)
        _mix_some_samples(reinterpret_cast<uintptr_t>(output), 0, TRUE);
    // Also stops the voice if the buffer limit cut it short, so nothing still points at the freed
    // sample.
    destroy_sample(sample);
}

#endif
