/*
 * Checks the crash sound file and the tool that makes such files, by loading WAV files through the
 * library and measuring the samples. The suite starts the library once, without a system driver;
 * each test loads one sample through the fixture, which frees it afterwards. The tests of
 * scream.wav look for it in the working directory.
 */
#include <allegro.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int rate = 22050;

// Allegro keeps 16-bit samples unsigned, centred on 0x8000.
std::vector<double> levels_of(const SAMPLE* sample)
{
    const auto* data = static_cast<const unsigned short*>(sample->data);
    std::vector<double> levels(sample->len);
    // 0 becomes -1.0, 0x8000 becomes 0.0 and 0xffff just under 1.0.
    for (unsigned long i = 0; i < sample->len; ++i)
        levels[i] = (static_cast<int>(data[i]) - 0x8000) / 32768.0;
    return levels;
}

double rms(const std::vector<double>& levels, std::size_t begin, std::size_t end)
{
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i)
        sum += levels[i] * levels[i];
    return std::sqrt(sum / static_cast<double>(end - begin));
}

double frequency_by_zero_crossings(const std::vector<double>& levels)
{
    int rising = 0;
    // A sine rises through zero once per cycle: 1000 rises in 22050 samples give 1000 Hz.
    for (std::size_t i = 1; i < levels.size(); ++i)
        rising += levels[i - 1] < 0.0 && levels[i] >= 0.0;
    return rising * static_cast<double>(rate) / static_cast<double>(levels.size());
}

class CrashSoundFile : public testing::Test {
public:
    static void SetUpTestSuite() { ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0); }

    void TearDown() override { destroy_sample(sample_); }

protected:
    // Call it once per test: the fixture keeps, and frees, only the sample loaded last.
    SAMPLE* load(const std::string& path)
    {
        sample_ = load_sample(path.c_str());
        return sample_;
    }

private:
    SAMPLE* sample_ = nullptr;
};

// Played at 1.5 times its rate it lasts about the game's 600 ms pause.
TEST_F(CrashSoundFile, IsSixteenBitMonoOfAboutNineHundredMilliseconds)
{
    SAMPLE* scream = load("scream.wav");
    ASSERT_NE(scream, nullptr);
    EXPECT_EQ(scream->freq, rate);
    EXPECT_EQ(scream->bits, 16);
    EXPECT_EQ(scream->stereo, 0);
    // The bounds are cut to whole samples: 18742 here and 20947 below.
    EXPECT_GE(scream->len, static_cast<unsigned long>(0.85 * rate));
    EXPECT_LE(scream->len, static_cast<unsigned long>(0.95 * rate));
}

TEST_F(CrashSoundFile, IsLoudAndFadesOutWithoutAClick)
{
    SAMPLE* scream = load("scream.wav");
    ASSERT_NE(scream, nullptr);
    std::vector<double> levels = levels_of(scream);
    EXPECT_GT(rms(levels, 0, levels.size()), 0.2);
    // The last 220 samples, about 10 ms, must be nearly silent.
    EXPECT_LT(rms(levels, levels.size() - rate / 100, levels.size()), 0.01);
}

TEST_F(CrashSoundFile, ToneOptionWritesASineOfTheAskedPitch)
{
    std::string path = (std::filesystem::temp_directory_path() / ("trails_tone_" + std::to_string(getpid()) + ".wav")).string();
    std::string command = std::string(MAKE_SCREAM) + " --tone 1000 " + path;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    SAMPLE* tone = load(path);
    // The sample is in memory by now, so the file goes before a failed assertion can end the test.
    std::filesystem::remove(path);
    ASSERT_NE(tone, nullptr);
    EXPECT_EQ(tone->freq, rate);
    EXPECT_EQ(tone->bits, 16);
    EXPECT_EQ(tone->stereo, 0);
    EXPECT_NEAR(frequency_by_zero_crossings(levels_of(tone)), 1000.0, 5.0);
}

}  // namespace
