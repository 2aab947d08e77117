// What is heard at the title screen, before any key.
#include "heard_game.h"

namespace listen {
namespace {

constexpr double kAudible = 0.02;  // RMS of a channel, full scale 1
constexpr double kSilent = 0.001;

struct TitleCase {
    const char *name;
    bool title_music_given;
};

void PrintTo(const TitleCase &c, std::ostream *out)
{
    *out << c.name;
}

class TitleScreenSound : public HeardGame, public ::testing::WithParamInterface<TitleCase> {};

// Without the file the same measure finds silence: the level comes from the music.
TEST_P(TitleScreenSound, PlaysTheTitleMusicFromStartUp)
{
    give_media("title.pcx");
    if (GetParam().title_music_given)
        give_media("title.mid");
    start_game();
    ASSERT_TRUE(wait_for_capture(bytes_of(3.0))) << describe_game();
    long before_any_key = captured();
    Recording recording;
    ASSERT_TRUE(quit_and_read(recording));

    long end = recording.frame_at_byte(before_any_key);
    for (int channel : {0, 1}) {
        double level = channel_rms(recording, channel, 0, end);
        RecordProperty(channel ? "right_rms" : "left_rms", std::to_string(level));
        if (GetParam().title_music_given)
            EXPECT_GT(level, kAudible) << "channel " << channel << "\n" << describe_game();
        else
            EXPECT_LT(level, kSilent) << "channel " << channel;
    }
}

INSTANTIATE_TEST_SUITE_P(Media, TitleScreenSound,
                         ::testing::Values(TitleCase{"WithTitleMusic", true}, TitleCase{"WithoutTitleMusic", false}),
                         [](const ::testing::TestParamInfo<TitleCase> &info) { return info.param.name; });

}  // namespace
}  // namespace listen
