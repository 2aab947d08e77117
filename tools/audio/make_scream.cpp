// make_scream OUTPUT.wav            the crash sound
// make_scream --tone HZ OUTPUT.wav  a one-second sine, for checking playback pitch
#include "scream.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Prints the two accepted forms and returns 2, which main passes on as the exit status; a failed
// write gives 1 instead.
int usage()
{
    std::fprintf(stderr, "usage: make_scream OUTPUT.wav | make_scream --tone HZ OUTPUT.wav\n");
    return 2;
}

int write(const char* path, const std::vector<float>& samples)
{
    if (crash_sound::write_wav(path, samples))
        return 0;
    std::fprintf(stderr, "make_scream: cannot write %s\n", path);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2)
        return write(argv[1], crash_sound::synthesise_scream());
    if (argc == 4 && std::string(argv[1]) == "--tone") {
        // Text that is not a number becomes 0 and is refused below. The upper limit is half the
        // sample rate, above which a sine cannot be represented.
        double frequency = std::atof(argv[2]);
        if (frequency <= 0.0 || frequency >= crash_sound::sample_rate / 2.0)
            return usage();
        return write(argv[3], crash_sound::sine_tone(frequency, 1.0));
    }
    return usage();
}
