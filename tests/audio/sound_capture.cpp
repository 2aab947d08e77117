/*
 * Gives audio tests a private X server and a file in place of a sound card, then measures what was
 * played into it. The display lives as long as its object, and the capture object writes an ALSA
 * configuration that sends playback to a WAV file in a temporary directory. Once playing is over,
 * that file is loaded as interleaved float samples, on which the remaining functions measure
 * level, onset and pitch one channel at a time. A server that does not start shows as an empty
 * name, and an unreadable recording as an empty one.
 */
#include "sound_capture.h"

#include <sndfile.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string read_line_from(int fd)
{
    std::string line;
    char c;
    while (read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

void silence_output()
{
    int null_device = open("/dev/null", O_WRONLY);
    dup2(null_device, STDOUT_FILENO);
    dup2(null_device, STDERR_FILENO);
}

std::string make_temporary_directory()
{
    std::string pattern = (fs::temp_directory_path() / "trails_capture_XXXXXX").string();
    // mkdtemp replaces the X's inside pattern itself, so on success pattern holds the real path.
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// The plug converts Allegro's unsigned 16-bit output, which the file PCM would
// otherwise store as it is under a signed WAV header.
std::string alsa_config(const std::string& wav_path)
{
    return "pcm.!default {\n"
           "  type plug\n"
           "  slave { pcm \"capture\" format S16_LE }\n"
           "}\n"
           "pcm.capture {\n"
           "  type file\n"
           "  slave.pcm \"discard\"\n"
           "  file \"" + wav_path + "\"\n"
           "  format \"wav\"\n"
           "}\n"
           "pcm.discard { type null }\n"
           "ctl.!default { type hw card \"trails_no_such_card\" }\n"
           "rawmidi.!default { type hw card \"trails_no_such_card\" }\n";
}

}  // namespace

PrivateDisplay::PrivateDisplay()
{
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0)
        return;
    pid_ = fork();
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);  // a crashed test must not leave its server running
        close(pipe_ends[0]);
        silence_output();
        // The write end stays open across exec, and Xvfb reports the display number it picked by
        // writing it there.
        std::string fd = std::to_string(pipe_ends[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset", "-screen", "0",
               "320x240x24", static_cast<char*>(nullptr));
        // Reached only if Xvfb could not be run; _exit keeps the child from running the exit
        // handlers inherited from the test process.
        _exit(127);
    }
    // While the parent held its own copy of the write end, a server that died without a word would
    // never cause end of file, and the read below would hang.
    close(pipe_ends[1]);
    std::string number = pid_ > 0 ? read_line_from(pipe_ends[0]) : std::string();
    close(pipe_ends[0]);
    if (!number.empty())
        name_ = ":" + number;
}

PrivateDisplay::~PrivateDisplay()
{
    // To kill, 0 means the whole process group and -1 every process it may signal, so only a real
    // child id may go further.
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

CaptureFile::CaptureFile() : directory_(make_temporary_directory())
{
    config_path_ = directory_ + "/asound.conf";
    wav_path_ = directory_ + "/captured.wav";
    std::ofstream(config_path_) << alsa_config(wav_path_);
}

CaptureFile::~CaptureFile()
{
    std::error_code ignored;
    if (!directory_.empty())
        fs::remove_all(directory_, ignored);
}

// Counts the WAV header too, and gives 0 while the file does not exist, so it can be polled before
// the first write.
long CaptureFile::size() const
{
    std::error_code error;
    auto bytes = fs::file_size(wav_path_, error);
    return error ? 0 : static_cast<long>(bytes);
}

void CaptureFile::remove_wav() const
{
    std::error_code ignored;
    fs::remove(wav_path_, ignored);
}

Recording read_recording(const std::string& path)
{
    Recording recording;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return recording;
    recording.rate = info.samplerate;
    recording.channels = info.channels;
    recording.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(file, recording.samples.data(), info.frames);
    sf_close(file);
    std::error_code error;
    long bytes = static_cast<long>(fs::file_size(path, error));
    // Taking off two bytes for each 16-bit sample leaves the header: 176444 bytes with 44100
    // stereo frames give 176444 - 176400 = 44.
    recording.header_bytes = bytes - static_cast<long>(info.frames) * 2 * info.channels;
    return recording;
}

double channel_rms(const Recording& recording, int channel, long begin, long end)
{
    if (end <= begin)
        return 0.0;
    double sum = 0.0;
    for (long frame = begin; frame < end; ++frame) {
        // Channels alternate within a frame, so frame 10 of channel 1 in stereo is sample 21.
        double level = recording.samples[static_cast<std::size_t>(frame * recording.channels + channel)];
        sum += level * level;
    }
    return std::sqrt(sum / static_cast<double>(end - begin));
}

namespace {

float sample_at(const Recording& recording, long frame, int channel)
{
    return recording.samples[static_cast<std::size_t>(frame * recording.channels + channel)];
}

}  // namespace

long first_sounding_frame(const Recording& recording, long from, int channel, float level)
{
    for (long frame = from; frame < recording.frames(); ++frame)
        if (std::abs(sample_at(recording, frame, channel)) > level)
            return frame;
    // The frame count, one past the last valid frame, means that nothing was louder than level.
    return recording.frames();
}

long last_sounding_frame(const Recording& recording, long from, int channel, float level)
{
    for (long frame = recording.frames() - 1; frame >= from; --frame)
        if (std::abs(sample_at(recording, frame, channel)) > level)
            return frame;
    return recording.frames();
}

// Counts upward zero crossings, one for each cycle of a plain tone, and divides by the window's
// duration: 375 crossings in 11025 frames at 44100 a second give 1500 Hz. One crossing more or
// less shifts that result by 4 Hz, and a longer window makes the step finer.
double tone_frequency(const Recording& recording, int channel, long begin, long end)
{
    if (end <= begin)
        return 0.0;
    int rising = 0;
    for (long frame = begin + 1; frame < end; ++frame)
        rising += sample_at(recording, frame - 1, channel) < 0.0f && sample_at(recording, frame, channel) >= 0.0f;
    return rising * static_cast<double>(recording.rate) / static_cast<double>(end - begin);
}
