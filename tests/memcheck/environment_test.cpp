// The real game where the machine lacks what it asks for: a sound device, or room on
// the display for its 800x600 title. (Without a display at all it exits at once; the
// end-to-end tests of exiting cover that.)
#include "played_game.h"
#include "reference.h"

#include <fstream>
#include <sstream>

namespace memcheck {
namespace {

struct Environment {
    const char *name;
    const char *screen_geometry;
    bool sound_device;  // false: a sound setup that defines no device at all
    const char *standard_output;
    bool sound_library_complains;  // on the error output, in lines of its own
};

void PrintTo(const Environment &environment, std::ostream *out)
{
    *out << environment.name;
}

// Without a device the library's sound driver fails and its MIDI player finds no voices
// to play with: the game says so and plays on in silence. The library's X driver
// centres each mode in a window the size of the root, so on a small root both screens
// are shown centred and cut, and the game plays on.
const Environment kEnvironments[] = {
    {"NoSoundDevice", "1024x768x24", false,
     "Error initialising sound system\nInsufficient digital voices available\n", true},
    {"Display640By480", "640x480x24", true, "", false},
};

bool all_lines_begin_with(const std::string &text, const std::string &start)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        if (line.compare(0, start.size(), start) != 0)
            return false;
    return true;
}

class InEnvironment : public PlayedGame, public ::testing::WithParamInterface<Environment> {
protected:
    void SetUp() override { start_screen(GetParam().screen_geometry); }

    void start_game()
    {
        std::vector<std::string> environment;
        if (!GetParam().sound_device) {
            // The top configuration file, the one that would read the home's own setup
            // too, replaced by one that defines nothing.
            std::ofstream(sound_setup_.file("alsa.conf"));
            environment.push_back("ALSA_CONFIG_PATH=" + sound_setup_.file("alsa.conf"));
        }
        game_ = std::make_unique<e2e::GameProcess>(xvfb_->display(), "", environment);
    }

    e2e::TempDir sound_setup_;
};

TEST_P(InEnvironment, TheGameShowsTheTitlePlaysARoundAndQuits)
{
    std::optional<e2e::Image> title = e2e::picture_as_shown(e2e::media_file("title.pcx"));
    ASSERT_TRUE(title) << "the build's title.pcx cannot be read";
    start_game();

    ::testing::AssertionResult centred = ::testing::AssertionFailure();
    bool title_centred = wait_for([&](const e2e::Image &root) {
        centred = shows_centred(root, *title);
        return static_cast<bool>(centred);
    }, patience_);
    ASSERT_TRUE(title_centred) << centred.message() << "; " << describe_game();

    ASSERT_TRUE(start_first_round()) << describe_game();
    e2e::Point centre{(screen().width() - e2e::kGameWidth) / 2, (screen().height() - e2e::kGameHeight) / 2};
    EXPECT_EQ(origin_, centre);
    ASSERT_TRUE(wait_for_crash()) << describe_game();
    ASSERT_TRUE(start_next_round()) << describe_game();

    std::optional<e2e::ExitStatus> status = quit();
    ASSERT_TRUE(status) << "the game still runs after Q";
    EXPECT_TRUE(status->exited && status->code == 0) << *status << "; " << describe_game();
    EXPECT_EQ(game_->standard_output(), GetParam().standard_output);
    std::string errors = game_->error_output();
    if (GetParam().sound_library_complains)
        EXPECT_TRUE(!errors.empty() && all_lines_begin_with(errors, "ALSA lib ")) << errors;
    else
        EXPECT_EQ(errors, "");
}

INSTANTIATE_TEST_SUITE_P(Machine, InEnvironment, ::testing::ValuesIn(kEnvironments),
                         [](const ::testing::TestParamInfo<Environment> &info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace memcheck
