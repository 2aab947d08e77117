/*
 * Computes the sound sample by sample as floats and stores it through libsndfile. For each sample
 * a sawtooth wail passes through two resonators, is mixed with the impact, bent by tanh and faded;
 * the finished buffer is then scaled to a fixed peak. The noise source, the filters and both
 * phases keep state between samples, so samples must be computed in order, with one step of each
 * per sample.
 */
#include "scream.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace crash_sound {

namespace {

constexpr double pi = 3.14159265358979323846;

// A fixed-seed generator: the build makes the same sound every time.
class Noise {
public:
    double next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The state runs from 1 to 2^32 - 1, so the result lies strictly between -1 and 1.
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    // Must not be zero: shifts and exclusive-ors of zero stay zero, and the noise would be
    // constant.
    std::uint32_t state_ = 0x2545F491u;
};

// A two-pole resonator: gives the wail a voice-like vowel.
class Resonator {
public:
    Resonator(double centre, double bandwidth)
    {
        // A positive bandwidth keeps the radius below 1, so the ringing dies away; 160 Hz gives
        // about 0.977, and a wider band gives less.
        double radius = std::exp(-pi * bandwidth / sample_rate);
        a1_ = 2.0 * radius * std::cos(2.0 * pi * centre / sample_rate);
        a2_ = -radius * radius;
        gain_ = 1.0 - radius;
    }

    double filter(double input)
    {
        double output = gain_ * input + a1_ * y1_ + a2_ * y2_;
        // The older output must be saved before y1_ is overwritten.
        y2_ = y1_;
        y1_ = output;
        return output;
    }

private:
    double a1_, a2_, gain_;
    double y1_ = 0.0, y2_ = 0.0;
};

double wail_pitch(double t)
{
    // Falls by equal ratios in equal times: 1150 Hz at the start, about 415 Hz halfway and 150 Hz
    // at the end.
    double fall = 1150.0 * std::pow(150.0 / 1150.0, t / scream_seconds);
    // The wobble is 7 percent either way and speeds up: the phase (5 + 9t)t has the rate 5 + 18t,
    // from 5 Hz to 21.2 Hz at 0.9 s.
    double wobble = 1.0 + 0.07 * std::sin(2.0 * pi * (5.0 + 9.0 * t) * t);
    return fall * wobble;
}

// The wail rises out of the impact rather than starting with it.
double wail_envelope(double t)
{
    return std::clamp((t - 0.02) / 0.06, 0.0, 1.0);
}

double overall_envelope(double t)
{
    double attack = std::min(1.0, t / 0.004);
    double fade_start = 0.5;
    // Half a cosine takes the level smoothly from 1 at 0.5 s to 0 at the end, so the sound does
    // not stop with a click.
    double fade = t < fade_start ? 1.0 : 0.5 + 0.5 * std::cos(pi * (t - fade_start) / (scream_seconds - fade_start));
    return attack * fade;
}

// The impact at the start: a noise burst with a falling low thump.
double crunch(double t, double noise, double& thump_phase)
{
    // Adding up the phase keeps the sine continuous while its frequency drops from 90 Hz to 40 Hz
    // over 0.15 s.
    thump_phase += 2.0 * pi * (90.0 - 50.0 * std::min(1.0, t / 0.15)) / sample_rate;
    double burst = noise * std::exp(-t / 0.045);
    double thump = std::sin(thump_phase) * std::exp(-t / 0.09);
    return 0.9 * burst + 0.8 * thump;
}

void normalise(std::vector<float>& samples, double peak)
{
    float loudest = 0.0f;
    for (float sample : samples)
        loudest = std::max(loudest, std::fabs(sample));
    // A silent buffer is left alone, which avoids dividing by zero.
    if (loudest > 0.0f)
        for (float& sample : samples)
            sample = static_cast<float>(sample * peak / loudest);
}

}  // namespace

std::vector<float> synthesise_scream()
{
    const int count = static_cast<int>(scream_seconds * sample_rate);
    std::vector<float> samples(static_cast<std::size_t>(count));
    Noise noise;
    Resonator low_formant(750.0, 160.0), high_formant(1250.0, 220.0);
    double phase = 0.0, thump_phase = 0.0;
    for (int i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / sample_rate;
        phase += wail_pitch(t) / sample_rate;
        // The phase counts cycles; keeping its fraction makes the saw below run from -1 up to 1.
        phase -= std::floor(phase);
        double saw = 2.0 * phase - 1.0;
        // Drawn once and used twice, in the wail's breath and in the impact.
        double hiss = noise.next();
        double voice = 1.0 * (low_formant.filter(saw) + 0.7 * high_formant.filter(saw)) + 0.35 * saw;
        double wail = voice + 0.2 * hiss * (0.3 + t);
        double mixed = 0.6 * wail * wail_envelope(t) + crunch(t, hiss, thump_phase);
        double distorted = std::tanh(2.6 * mixed);
        samples[static_cast<std::size_t>(i)] = static_cast<float>(distorted * overall_envelope(t));
    }
    normalise(samples, 0.89);
    return samples;
}

std::vector<float> sine_tone(double frequency, double seconds)
{
    const int count = static_cast<int>(seconds * sample_rate);
    // 220 samples, about 10 ms, ramp each end of the tone from or to zero.
    const int fade = sample_rate / 100;
    std::vector<float> samples(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        double edge = std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(count - 1 - i) / fade});
        samples[static_cast<std::size_t>(i)] =
            static_cast<float>(0.5 * edge * std::sin(2.0 * pi * frequency * i / sample_rate));
    }
    return samples;
}

bool write_wav(const std::string& path, const std::vector<float>& samples)
{
    SF_INFO info{};
    info.samplerate = sample_rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    sf_count_t written = sf_write_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    // Closing comes first in the condition, so the file is closed even after a short write.
    return sf_close(file) == 0 && written == static_cast<sf_count_t>(samples.size());
}

}  // namespace crash_sound
