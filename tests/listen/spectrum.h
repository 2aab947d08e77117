#pragma once

#include "sound_capture.h"

#include <vector>

namespace listen {

// The shape of a stretch's long-term spectrum, both channels mixed: the power in each
// octave band from 55 Hz to 7 kHz, in dB above the bands' mean. Volume and panning
// do not change it; the instruments and the register they play in do.
std::vector<double> octave_profile(const Recording& recording, long begin, long end);

// How far apart two shapes lie: the root mean square of the bands' differences, in dB.
double profile_distance(const std::vector<double>& a, const std::vector<double>& b);

}  // namespace listen
