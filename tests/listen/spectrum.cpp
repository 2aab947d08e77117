/*
 * Reduces a stretch of a recording to seven octave levels in decibels, so that two sounds can be
 * compared by tone colour and not by loudness. octave_profile averages the power spectra of
 * overlapping windows, sums the bins by octave and removes the mean level; profile_distance then
 * compares two such profiles.
 */
#include "spectrum.h"

#include <cmath>
#include <complex>
#include <cstddef>
#include <utility>

namespace listen {

namespace {

constexpr double pi = 3.14159265358979323846;
// A power of two, as fft needs. At 44100 Hz each bin is about 10.8 Hz wide.
constexpr int window_frames = 4096;
constexpr double lowest_band_hz = 55.0;
constexpr int band_count = 7;

using Complex = std::complex<double>;

// In place, radix 2; the size must be a power of two.
void fft(std::vector<Complex>& values)
{
    const std::size_t n = values.size();
    // Puts the values in bit-reversed order, with j counting upwards from the top bit. For n = 8,
    // index 1 changes places with 4 and 3 with 6; the test i < j keeps a pair from being swapped
    // back.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(values[i], values[j]);
    }
    // Merges transforms of half the length into whole ones. Both inputs are copied out first,
    // because the results overwrite their places.
    for (std::size_t length = 2; length <= n; length <<= 1) {
        Complex step = std::polar(1.0, -2.0 * pi / static_cast<double>(length));
        for (std::size_t start = 0; start < n; start += length) {
            Complex turn = 1.0;
            for (std::size_t k = 0; k < length / 2; ++k) {
                Complex even = values[start + k];
                Complex odd = values[start + k + length / 2] * turn;
                values[start + k] = even + odd;
                values[start + k + length / 2] = even - odd;
                turn *= step;
            }
        }
    }
}

double mixed_sample(const Recording& recording, long frame)
{
    double sum = 0.0;
    // Samples are interleaved: frame 10 of a stereo recording is samples 20 and 21.
    for (int channel = 0; channel < recording.channels; ++channel)
        sum += recording.samples[static_cast<std::size_t>(frame * recording.channels + channel)];
    return sum / recording.channels;
}

// Hann-windowed frames, half overlapping, their power spectra averaged.
std::vector<double> mean_power_spectrum(const Recording& recording, long begin, long end)
{
    // Half the bins are enough, since the spectrum of real samples is mirrored in the other half.
    std::vector<double> power(window_frames / 2, 0.0);
    std::vector<Complex> values(window_frames);
    int windows = 0;
    // A range of 8192 frames gives three windows, starting at 0, 2048 and 4096. One shorter than a
    // window gives none, and the power stays zero.
    for (long start = begin; start + window_frames <= end; start += window_frames / 2, ++windows) {
        for (int i = 0; i < window_frames; ++i) {
            double hann = 0.5 - 0.5 * std::cos(2.0 * pi * i / (window_frames - 1));
            values[static_cast<std::size_t>(i)] = hann * mixed_sample(recording, start + i);
        }
        fft(values);
        for (std::size_t bin = 0; bin < power.size(); ++bin)
            power[bin] += std::norm(values[bin]);
    }
    for (double& p : power)
        p /= windows > 0 ? windows : 1;
    return power;
}

}  // namespace

std::vector<double> octave_profile(const Recording& recording, long begin, long end)
{
    std::vector<double> power = mean_power_spectrum(recording, begin, end);
    // Keeps the logarithm below finite: an empty band comes out at -120 dB.
    std::vector<double> bands(band_count, 1e-12);  // a floor for silence
    for (std::size_t bin = 1; bin < power.size(); ++bin) {
        double hz = static_cast<double>(bin) * recording.rate / window_frames;
        if (hz < lowest_band_hz)
            continue;
        // Each band is one octave: 440 Hz is 8 times 55, so it falls in band 3. The last band ends
        // at 7040 Hz, and higher bins are dropped.
        auto band = static_cast<std::size_t>(std::log2(hz / lowest_band_hz));
        if (band < bands.size())
            bands[band] += power[bin];
    }
    double mean = 0.0;
    for (double& level : bands) {
        level = 10.0 * std::log10(level);
        mean += level / band_count;
    }
    // Doubling the volume raises every band and the mean by about 6 dB, so the profile hardly
    // changes.
    for (double& level : bands)
        level -= mean;
    return bands;
}

// The root mean square difference in decibels: profiles that lie 3 dB apart in every band, up or
// down, give 3.
double profile_distance(const std::vector<double>& a, const std::vector<double>& b)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return a.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(a.size()));
}

}  // namespace listen
