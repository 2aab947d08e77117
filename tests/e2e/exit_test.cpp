// How the real game ends: by the quit key, or at start-up with a report.
#include "e2e_fixture.h"

#include <X11/keysym.h>
#include <filesystem>
#include <fstream>

namespace e2e {
namespace {

class Quitting : public GameOnScreen {};

TEST_F(Quitting, QDuringARoundEndsTheGameWithStatusZero)
{
    ASSERT_TRUE(start_first_round()) << game_state();
    // Q is tapped only after ten pixels of trail, which shows that the round is under way.
    ASSERT_TRUE(wait_for_trail(kPlayer1Start, 10)) << game_state();
    x_->tap_key(XK_q);
    std::optional<ExitStatus> status = game_->wait_for_exit(20s);
    ASSERT_TRUE(status) << "the game still runs after Q";
    // A process killed by a signal also has code 0, so `exited` has to be checked with it.
    EXPECT_TRUE(status->exited && status->code == 0) << *status;
    EXPECT_EQ(game_->error_output(), "");
}

// Each prepares the game's working directory, where the title picture should be.
struct BadTitle {
    const char *name;
    void (*prepare)(const TempDir &dir);
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const BadTitle &bad, std::ostream *out)
{
    *out << bad.name;
}

void write_bytes(const std::string &path, const std::string &bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the game starts. An empty string still creates the file.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The build's own picture with its header claiming one bit per plane, which the game
// library does not read.
void copy_title_with_one_bit_planes(const TempDir &dir)
{
    std::filesystem::copy_file(media_file("title.pcx"), dir.file("title.pcx"));
    // Opened for both reading and writing to keep the copied bytes; `out` alone would truncate the
    // file.
    std::fstream file(dir.file("title.pcx"), std::ios::in | std::ios::out | std::ios::binary);
    // The PCX header holds the bits per plane in the byte at offset 3.
    file.seekp(3);
    file.put(1);
}

const BadTitle kBadTitles[] = {
    {"Missing", [](const TempDir &) {}},
    {"Empty", [](const TempDir &dir) { write_bytes(dir.file("title.pcx"), ""); }},
    {"NotAPicture", [](const TempDir &dir) { write_bytes(dir.file("title.pcx"), "not a picture\n"); }},
    {"UnreadableHeader", copy_title_with_one_bit_planes},
    {"ADirectory", [](const TempDir &dir) { std::filesystem::create_directory(dir.file("title.pcx")); }},
};

// "Critical error:\nsrc/title.cpp:N: Unable to load title graphic\n", with N a line number.
bool IsTitleReport(const std::string &text)
{
    const std::string head = "Critical error:\nsrc/title.cpp:";
    const std::string tail = ": Unable to load title graphic\n";
    // `<=` demands at least one character between head and tail and keeps the two from
    // overlapping. A report with `title.cpp:41:` leaves "41", which passes; one with `title.cpp::`
    // is already refused here by its size.
    if (text.size() <= head.size() + tail.size() || text.compare(0, head.size(), head) != 0 ||
        text.compare(text.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    std::string line = text.substr(head.size(), text.size() - head.size() - tail.size());
    return line.find_first_not_of("0123456789") == std::string::npos;
}

class BadTitlePicture : public ::testing::TestWithParam<BadTitle> {};

TEST_P(BadTitlePicture, EndsTheGameWithTheTwoLineReport)
{
    // Locals are destroyed in reverse, so the game is stopped before its directory and X server
    // go.
    Xvfb xvfb;
    ASSERT_TRUE(xvfb.started()) << "no X server could be started (is Xvfb installed?)";
    TempDir dir;
    GetParam().prepare(dir);
    GameProcess game(xvfb.display(), dir.path().string());
    std::optional<ExitStatus> status = game.wait_for_exit(20s);
    ASSERT_TRUE(status) << "the game still runs";
    EXPECT_TRUE(status->exited && status->code == 1) << *status;
    EXPECT_TRUE(IsTitleReport(game.error_output())) << game.error_output();
}

INSTANTIATE_TEST_SUITE_P(TitleFile, BadTitlePicture, ::testing::ValuesIn(kBadTitles),
                         [](const ::testing::TestParamInfo<BadTitle> &info) {
                             // This becomes the end of the test's name, so each `name` must be
                             // unique and made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

// Each gives the game's DISPLAY: none, or one where no server answers.
struct NoDisplay {
    const char *name;
    std::optional<std::string> (*display)();
};

void PrintTo(const NoDisplay &none, std::ostream *out)
{
    *out << none.name;
}

// A missing value leaves DISPLAY out of the environment, while an empty string passes on
// `DISPLAY=`; the game is expected to answer both alike.
const NoDisplay kNoDisplays[] = {
    {"Unset", []() -> std::optional<std::string> { return std::nullopt; }},
    {"Empty", []() -> std::optional<std::string> { return std::string(); }},
    {"NoServerThere", []() -> std::optional<std::string> { return unused_display(); }},
};

class WithoutADisplay : public ::testing::TestWithParam<NoDisplay> {};

TEST_P(WithoutADisplay, TheGameSaysSoAndExitsWithStatusOne)
{
    // No working directory is given, so the game has its usual media and only the display is
    // wrong.
    GameProcess game(GetParam().display());
    std::optional<ExitStatus> status = game.wait_for_exit(20s);
    ASSERT_TRUE(status) << "the game still runs";
    EXPECT_TRUE(status->exited && status->code == 1) << *status;
    // Compared whole, so any further line on the error output fails the test.
    EXPECT_EQ(game.error_output(), "Unable to start the Allegro library: no display (is DISPLAY set?)\n");
}

INSTANTIATE_TEST_SUITE_P(Display, WithoutADisplay, ::testing::ValuesIn(kNoDisplays),
                         [](const ::testing::TestParamInfo<NoDisplay> &info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace e2e
