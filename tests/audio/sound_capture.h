#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// What lets a test hear the game's sound without a sound card: Allegro's ALSA
// driver writes into a WAV file, and a private X server stands in for the
// display that Allegro's sound drivers need.

// An Xvfb of the test's own, on a display number that Xvfb picks itself.
class PrivateDisplay {
public:
    PrivateDisplay();
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // Empty when the server did not start.
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// An ALSA configuration whose default PCM is a file; no card is ever opened.
class CaptureFile {
public:
    CaptureFile();
    ~CaptureFile();
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;

    const std::string& config_path() const { return config_path_; }
    const std::string& wav_path() const { return wav_path_; }

    // Bytes written so far, header included.
    long size() const;
    void remove_wav() const;

private:
    std::string directory_;
    std::string config_path_;
    std::string wav_path_;
};

struct Recording {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved
    long header_bytes = 0;

    long frames() const { return channels ? static_cast<long>(samples.size()) / channels : 0; }
    long frame_at_byte(long byte) const { return byte <= header_bytes ? 0 : (byte - header_bytes) / (2 * channels); }
};

// Reads the finished WAV (after the PCM is closed, so its header is complete).
Recording read_recording(const std::string& path);

// Root mean square of one channel over frames [begin, end).
double channel_rms(const Recording& recording, int channel, long begin, long end);

// The first frame at or after `from`, and the last one, where the channel's level
// passes `level`; frames() when there is none.
long first_sounding_frame(const Recording& recording, long from, int channel, float level = 0.01f);
long last_sounding_frame(const Recording& recording, long from, int channel, float level = 0.01f);

// The pitch of a pure tone in one channel over frames [begin, end), from how often it
// rises through zero.
double tone_frequency(const Recording& recording, int channel, long begin, long end);
