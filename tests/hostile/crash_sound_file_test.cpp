/*
 * Plays a round with a damaged or an unusual but valid crash sound and checks, from the recorded
 * library calls, whether the crash is heard. A damaged file must leave the crash silent, with
 * nothing printed and the game going on as usual. The valid files are put together by small
 * helpers or taken from the build, and must be played. scream.wav has to be in place before
 * run_game, and the recorded calls are examined once it returns.
 */
#include "fake_allegro.h"
#include "game.h"
#include "hostile_media.h"
#include "sound_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace hostile_test {
namespace {

using sound_test::Calls;
using sound_test::calls_in_ticks;
using sound_test::SoundTest;

// The crash calls are looked for in the tick after the plain round's last one.
const int after_crash = sound_test::last_tick_of_a_plain_round + 1;
// These names pick calls out of the record; the expected lists also give the arguments.
const Calls after_round_calls = {"play_sample", "rest", "clear_keybuf", "readkey"};
// The same calls as after an audible crash, less play_sample: the pause and the wait for a key
// must not depend on the sound.
const Calls silent_crash = {"rest 600", "clear_keybuf", "readkey"};

class BadCrashSound : public SoundTest, public testing::WithParamInterface<Damage> {};

// The fixture's sound: RIFF and WAVE, a format chunk with its length at 16, the format
// at 20, the channels at 22 and the bits per sample at 34, then the data chunk with its
// length at 40 and 128 bytes of 16-bit samples from 44 on.
TEST_P(BadCrashSound, LeavesTheCrashSilentWithoutAMessage)
{
    // The path is relative to the current directory, where the fixture's good sound must already
    // be, as apply starts from that file.
    if (!apply(GetParam(), "scream.wav"))
        GTEST_SKIP() << "root reads a file of mode 000; the link to itself stands for a path that cannot be opened";
    EXPECT_EQ(run_game(), -1);  // no key for a second round

    EXPECT_EQ(player2.Score, 1);
    EXPECT_EQ(calls_in_ticks(after_round_calls, after_crash, after_crash), silent_crash);
    // The check above sees one tick only; this one covers the whole run.
    EXPECT_TRUE(fake::calls_named("play_sample").empty());
    EXPECT_EQ(output(), "");
}

// The cuts fall around the boundaries of the layout above: 11 ends inside WAVE and 12 just after
// it, 44 leaves a header without samples, 45 half a 16-bit sample, and 171 is one byte short of
// the full 172. 0x7ffffffe is close to the largest signed 32-bit length, and 0x80000000 is
// negative when read as signed.
INSTANTIATE_TEST_SUITE_P(
    Damage, BadCrashSound,
    testing::ValuesIn(std::vector<Damage>{
                          missing(),
                          cut_to(4),
                          cut_to(11),
                          cut_to(12),
                          cut_to(20),
                          cut_to(36),
                          cut_to(44),
                          cut_to(45),
                          cut_to(171),
                          patched("WrongMagic", 0, "X"),
                          patched("NotWave", 8, "WAVX"),
                          patched("NotPcm", 20, u16_le(3)),
                          patched("NoChannels", 22, u16_le(0)),
                          patched("ThreeChannels", 22, u16_le(3)),
                          patched("TwentyFourBits", 34, u16_le(24)),
                          patched("FormatLengthPastTheFile", 16, u32_le(0x10000)),
                          patched("DataLengthPastTheFile", 40, u32_le(1000)),
                          patched("HugeSampleCount", 40, u32_le(0x7ffffffe)),
                          patched("NegativeDataLength", 40, u32_le(0x80000000)),
                          fixture_file("wav_two_data_chunks.wav"),
                          fixture_file("wav_cut_second_data.wav"),
                          fixture_file("wav_data_length_huge.wav"),
                      } +
                      file_system_damage()),
    [](const testing::TestParamInfo<Damage> &info) { return test_name(info.param.name); });

// The RIFF length counts what follows it. A 16-byte format and a data chunk of 64 bytes make a
// body of 8 + 4 + 16 + 72 = 100, and a file of 108.
std::string wave(const std::string &format, const std::string &chunks)
{
    const std::string body = "WAVEfmt " + u32_le(format.size()) + format + chunks;
    return "RIFF" + u32_le(body.size()) + body;
}

// Gives the 16 bytes of a plain PCM format. Two channels of 16 bits at 22050 make 88200 bytes a
// second and 4 bytes a frame.
std::string pcm_format(unsigned channels, unsigned bits, unsigned rate)
{
    return u16_le(1) + u16_le(channels) + u32_le(rate) + u32_le(rate * channels * bits / 8) +
           u16_le(channels * bits / 8) + u16_le(bits);
}

// The length covers `bytes` alone, not the eight bytes of id and length before them.
std::string chunk(const std::string &id, const std::string &bytes)
{
    return id + u32_le(bytes.size()) + bytes;
}

// The 4 in the length is for the word WAVE.
std::string without_format(const std::string &chunks)
{
    return "RIFF" + u32_le(4 + chunks.size()) + "WAVE" + chunks;
}

// `file` holds the bytes of the whole sound file, not a path.
struct GoodSound {
    const char *name;
    std::string file;
};

class GoodCrashSound : public SoundTest, public testing::WithParamInterface<GoodSound> {};

TEST_P(GoodCrashSound, SoundsAtTheCrash)
{
    write_media("scream.wav", GetParam().file);
    EXPECT_EQ(run_game(), -1);

    // The same call is expected for every sound, whatever its rate, width or channels.
    EXPECT_EQ(calls_in_ticks(after_round_calls, after_crash, after_crash),
              (Calls{"play_sample scream.wav 255,1000,1500,0", "rest 600", "clear_keybuf", "readkey"}));
    EXPECT_EQ(output(), "");
}

// 64 bytes are 64 samples in 8-bit mono, which is the count the fact chunk below gives, but only
// 16 frames in 16-bit stereo.
const std::string samples(64, '\x40');

// Besides the sample formats, these cover chunks to be passed over before and after the data, a
// format chunk of 18 bytes instead of 16, and 65 bytes of 8-bit stereo, which is 32 frames and one
// byte over.
INSTANTIATE_TEST_SUITE_P(
    Sounds, GoodCrashSound,
    testing::Values(GoodSound{"SixteenBitMono", sound_test::short_pcm_wave()},
                    GoodSound{"SixteenBitStereo", wave(pcm_format(2, 16, 22050), chunk("data", samples))},
                    GoodSound{"EightBitStereoOddLength", wave(pcm_format(2, 8, 8000), chunk("data", samples + "x"))},
                    GoodSound{"ListChunkAfterTheData", wave(pcm_format(1, 16, 11025), chunk("data", samples) +
                                                                                          chunk("LIST", "INFOtest"))},
                    GoodSound{"FactChunkBeforeTheData", wave(pcm_format(1, 8, 11025), chunk("fact", u32_le(64)) +
                                                                                          chunk("data", samples))},
                    GoodSound{"LongerFormatChunk", wave(pcm_format(1, 16, 44100) + u16_le(0), chunk("data", samples))},
                    GoodSound{"NoFormatChunkSoEightBitMono", without_format(chunk("data", samples))}),
    [](const testing::TestParamInfo<GoodSound> &info) { return std::string(info.param.name); });

TEST_F(SoundTest, TheBuildsOwnCrashSoundSounds)
{
    // Tests the sound the build made, not one put together here, and is skipped where the build
    // has none.
    const std::string built = std::string(TRAILS_MEDIA_DIR_FOR_TESTS) + "/scream.wav";
    if (!std::filesystem::exists(built))
        GTEST_SKIP() << "no crash sound built in " << TRAILS_MEDIA_DIR_FOR_TESTS;
    write_media("scream.wav", read_file(built));
    EXPECT_EQ(run_game(), -1);

    EXPECT_EQ(fake::calls_named("play_sample").size(), 1u);
}

}  // namespace
}  // namespace hostile_test
