// Start-up, the title screen, and the fatal reports.
#include "round_driver.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using driver::DriverTest;

// A directory of its own to run the game in, for a missing or replaced title picture.
class ScratchDir {
public:
    // home_ is read before the body changes directory, so the destructor knows where to return.
    ScratchDir() : home_(fs::current_path())
    {
        // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and
        // not a pointer to a literal.
        char name[] = "/tmp/trails-driver-XXXXXX";
        if (!mkdtemp(name))
            throw std::runtime_error("mkdtemp failed");
        path_ = name;
        fs::current_path(path_);
    }
    ~ScratchDir()
    {
        // Step out before deleting, or the process would be left in a directory that no longer
        // exists.
        fs::current_path(home_);
        fs::remove_all(path_);
    }
    // A copy's destructor would change directory and delete the same path a second time.
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;

private:
    fs::path home_;
    fs::path path_;
};

// The line of the first error_x call at or after the first line of src/title.cpp that
// holds `marker`, so the tests follow the source as it moves.
int title_error_line(const std::string &marker)
{
    // The missing-picture test calls this from inside a ScratchDir, so TRAILS_SOURCE_DIR has to be
    // an absolute path. If the file can't be opened, the loop doesn't run and the result is -1,
    // which makes the expected report match nothing.
    std::ifstream source(TRAILS_SOURCE_DIR "/src/title.cpp");
    std::string line;
    bool seen = false;
    for (int number = 1; std::getline(source, line); number++) {
        seen = seen || line.find(marker) != std::string::npos;
        if (seen && line.find("error_x(") != std::string::npos)
            return number;
    }
    return -1;
}

// The death tests compare this with the whole of stderr by Eq, so the closing newline matters and
// one extra line of output fails them.
std::string report(const std::string &marker, const std::string &message)
{
    return "Critical error:\nsrc/title.cpp:" + std::to_string(title_error_line(marker)) + ": " + message + "\n";
}

// Filters the call log down to the wanted names, in order. Calls under other names are skipped, so
// the test doesn't pin them.
std::vector<std::string> start_up_calls()
{
    static const std::set<std::string> wanted = {
        "install_allegro", "install_timer", "install_int_ex", "install_keyboard", "initialise_joystick",
        "install_mouse",   "set_gfx_mode",  "readkey",        "create_sub_bitmap", "rest",
    };
    std::vector<std::string> seen;
    for (const fake::Call &call : fake::calls) {
        if (!wanted.count(call.name))
            continue;
        seen.push_back(call.name + "(" + call.arg + ")");
        // The break comes after the push, so the opening pause is itself the last entry.
        if (call.name == "rest")
            break;
    }
    return seen;
}

TEST_F(DriverTest, StartUpCallsTheLibraryInOrderUpToTheFirstRound)
{
    driver::Script script;
    // Tick 1 starts after the opening pause, so rest(1000) is already logged when the run ends.
    script.tick_limit = 1;
    driver::run(script);

    std::vector<std::string> expected = {
        "install_allegro(" + std::to_string(SYSTEM_AUTODETECT) + ")",
        "install_timer()",
        "install_int_ex(" + std::to_string(MSEC_TO_TIMER(1)) + ")",
        "install_keyboard()",
        "initialise_joystick()",
        "install_mouse()",
        "set_gfx_mode(800x600)",
        "readkey()",
        "set_gfx_mode(640x480)",
        "create_sub_bitmap(640x20)",
        "rest(1000)",
    };
    EXPECT_EQ(start_up_calls(), expected);
}

class TitleKey : public DriverTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(TitleKey, TakesAKeyPressedAnyTimeAfterTheKeyboardStarts)
{
    const std::string pressed_after = GetParam();
    bool pressed = false;
    driver::Script script;
    // With the driver's own key left in, the title would give way even if the key under test had
    // been lost.
    script.press_key_for_title = false;
    script.tick_limit = 1;
    script.on_call = [&](const fake::Call &call) {
        if (!pressed && call.name + "(" + call.arg + ")" == pressed_after) {
            fake::press_key(KEY_ENTER);
            pressed = true;
        }
    };
    driver::Run run = driver::run(script);

    ASSERT_TRUE(pressed);
    // One round cut off at the tick limit gives {1}. A lost key would end the run at the title's
    // readkey, with no round started.
    EXPECT_EQ(run.ticks, std::vector<int>{1}) << "the title did not give way to the first round";
}

INSTANTIATE_TEST_SUITE_P(Moments, TitleKey,
                         ::testing::Values("install_keyboard()", "initialise_joystick()", "install_mouse()",
                                           "set_gfx_mode(800x600)"),
                         [](const auto &info) {
                             // GoogleTest takes letters, digits and underscores in a parameter's
                             // name, so "set_gfx_mode(800x600)" becomes "set_gfx_mode800x600".
                             std::string name;
                             for (char ch : info.param)
                                 if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_')
                                     name += ch;
                             return name;
                         });

struct TitleScreenShot {
    driver::Snapshot screen;
    PALETTE palette;
};

// The screen and palette at the title's wait for a key; the run ends there.
TitleScreenShot title_at_its_wait()
{
    // Starts out empty, so if the wait is never reached the callers' size checks fail on a width
    // of 0.
    TitleScreenShot shot{};
    driver::Script script;
    script.on_call = [&](const fake::Call &call) {
        // The title's readkey is the first of the run, before the change to 640x480, so the screen
        // still holds the title here.
        if (call.name == "readkey") {
            shot.screen = driver::snapshot(screen);
            get_palette(shot.palette);
            throw fake::ScriptEnd();
        }
    };
    driver::run(script);
    return shot;
}

// Compares field by field, leaving out the filler byte. A failed ASSERT returns from this function
// alone, so one bad entry is reported and the calling test goes on.
void expect_same_palette(const PALETTE actual, const PALETTE expected)
{
    for (int i = 0; i < PAL_SIZE; i++) {
        ASSERT_EQ(actual[i].r, expected[i].r) << "entry " << i;
        ASSERT_EQ(actual[i].g, expected[i].g) << "entry " << i;
        ASSERT_EQ(actual[i].b, expected[i].b) << "entry " << i;
    }
}

TEST_F(DriverTest, TitleShowsTheTitlePictureOneToOneInItsOwnPalette)
{
    TitleScreenShot shown = title_at_its_wait();

    PALETTE palette;
    BITMAP *picture = load_pcx("title.pcx", palette);
    ASSERT_NE(picture, nullptr) << "no title.pcx in the build directory";
    driver::Snapshot expected = driver::snapshot(picture);
    destroy_bitmap(picture);

    ASSERT_EQ(expected.w, 800);
    ASSERT_EQ(expected.h, 600);
    // Snapshots hold palette indices, not colours, so equal pixels could still look wrong; the
    // palette needs its own check.
    EXPECT_TRUE(shown.screen == expected) << "the screen is not the title picture";
    expect_same_palette(shown.palette, palette);
}

TEST_F(DriverTest, TitleSmallerThanTheScreenLeavesTheRestInTheNearestBlackAfterEntryZero)
{
    // Entry 0 is exact black, entry 3 the nearest to black among the others.
    PALETTE palette;
    // Palette channels run from 0 to 63, hence i % 64: entry 64 becomes (63, 0, 63). Red and blue
    // at 63 keep these entries far from black, so entry 3 at (1, 0, 0) is the clear nearest.
    for (int i = 0; i < PAL_SIZE; i++)
        palette[i] = RGB{63, static_cast<unsigned char>(i % 64), 63, 0};
    palette[0] = RGB{0, 0, 0, 0};
    palette[3] = RGB{1, 0, 0, 0};
    const int w = 120;
    const int h = 70;

    // The picture is built before the game runs, so the library has to be started here first.
    ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
    ScratchDir dir;
    BITMAP *picture = create_bitmap_ex(8, w, h);
    // Each row is shifted by three, so a misplaced row shows up, and the indices cover 0 to 255:
    // (119, 69) gives 326 % 256 = 70. Pixel (0, 0) has index 0, which a masked draw would skip,
    // leaving the background's 3.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            putpixel(picture, x, y, (x + 3 * y) % PAL_SIZE);
    ASSERT_EQ(save_pcx("title.pcx", picture, palette), 0);
    driver::Snapshot drawn = driver::snapshot(picture);
    destroy_bitmap(picture);
    fake::calls.clear();

    TitleScreenShot shown = title_at_its_wait();

    ASSERT_EQ(shown.screen.w, 800);
    ASSERT_EQ(shown.screen.h, 600);
    int wrong = 0;
    for (int y = 0; y < 600; y++)
        for (int x = 0; x < 800; x++) {
            int expected = x < w && y < h ? drawn.at(x, y) : 3;
            // wrong++ is reached on a mismatch alone, so wrong counts them in full while the first
            // five are printed.
            if (shown.screen.at(x, y) != expected && wrong++ < 5)
                ADD_FAILURE() << "(" << x << "," << y << ") is " << shown.screen.at(x, y) << ", not " << expected;
        }
    EXPECT_EQ(wrong, 0);
    expect_same_palette(shown.palette, palette);
}

using DriverDeathTest = DriverTest;

// The statement for EXPECT_EXIT. If no fatal report comes, the tick limit lets it return, and the
// death test fails because nothing exited.
void run_to_the_end()
{
    driver::Script script;
    script.tick_limit = 1;
    driver::run(script);
}

TEST_F(DriverDeathTest, VideoModeFailureIsReportedWithTheLibrarysReason)
{
    struct Case {
        int failing_width;
        const char *marker;  // the mode call whose report it is
    };
    // The game exits in a child process, so this loop goes on to the next case. At 640 the title's
    // mode still succeeds, and the failure comes from the second mode call.
    for (const Case &c : {Case{800, "800, 600"}, Case{640, "640, 480"}}) {
        SCOPED_TRACE(c.failing_width);
        fake::gfx_mode_fails_for_width = c.failing_width;
        fake::gfx_mode_error = "no such mode on this card";
        EXPECT_EXIT(run_to_the_end(), ::testing::ExitedWithCode(1),
                    ::testing::Eq(report(c.marker, "Unable to set video mode (no such mode on this card)")));
    }
}

TEST_F(DriverDeathTest, MissingOrUnreadableTitlePictureIsReported)
{
    struct Case {
        const char *name;
        const char *content;  // null: no file at all
    };
    const Case cases[] = {
        {"missing", nullptr},
        {"empty", ""},
        {"not a picture", "this is a text file, not a PCX picture\n"},
        {"a header only", "\x0a\x05\x01\x08"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The child leaves through exit, which doesn't unwind the stack, so the directory is
        // removed here in the parent, at the end of each case.
        ScratchDir dir;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the game starts. An empty string still creates a file, unlike null.
        if (c.content)
            std::ofstream("title.pcx", std::ios::binary) << c.content;
        EXPECT_EXIT(run_to_the_end(), ::testing::ExitedWithCode(1),
                    ::testing::Eq(report("title.pcx", "Unable to load title graphic")));
    }
}

TEST_F(DriverDeathTest, ScoreBarFailureIsReported)
{
    fake::sub_bitmap_fails = true;
    EXPECT_EXIT(run_to_the_end(), ::testing::ExitedWithCode(1),
                ::testing::Eq(report("create_sub_bitmap", "Unable to create the score bar")));
}

TEST_F(DriverDeathTest, LibraryThatCannotStartIsReportedBeforeAnyOtherCall)
{
    fake::install_allegro_fails = true;
    // EXPECT_EXIT matches stderr, so the hook prints there; it is set inside the lambda and thus
    // acts in the child.
    auto run_reporting_calls = [] {
        driver::Script script;
        script.tick_limit = 1;
        // Any later call shows up in the report, which then fails to match.
        script.on_call = [](const fake::Call &call) {
            if (call.name != "install_allegro" && call.name != "allegro_exit")
                std::fprintf(stderr, "called %s\n", call.name.c_str());
        };
        driver::run(script);
    };
    EXPECT_EXIT(run_reporting_calls(), ::testing::ExitedWithCode(1),
                ::testing::Eq(std::string("Unable to start the Allegro library: no display (is DISPLAY set?)\n")));
}

}  // namespace
