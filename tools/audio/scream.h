#pragma once

#include <string>
#include <vector>

// The crash sound: synthesised here, written as 16-bit mono PCM WAV.
namespace crash_sound {

constexpr int sample_rate = 22050;
constexpr double scream_seconds = 0.9;  // played at 1.5x its rate it fills the 600 ms pause

// A falling, wobbling, distorted wail over a noisy crunch. Samples in [-1, 1].
std::vector<float> synthesise_scream();

// A pure sine, for checking the pitch at which the game plays samples.
std::vector<float> sine_tone(double frequency, double seconds);

bool write_wav(const std::string& path, const std::vector<float>& samples);

}  // namespace crash_sound
