// The real binary under the memory checker, played through several rounds with the
// music on: no error, no block lost, and every picture, piece and sample it loaded
// freed by the time it exits.
#include "file_opens.h"
#include "memcheck_log.h"
#include "played_game.h"

#include <X11/keysym.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

namespace memcheck {
namespace {

// The checker exits with this when it found an error, so that it cannot pass for the
// game's own exit status.
constexpr int kErrorExitCode = 42;

// Copies, not links: the game's opens are watched in its working directory.
const char *const kMedia[] = {"title.pcx", "title.mid", "1.mid", "2.mid", "3.mid", "4.mid", "5.mid",
                              "6.mid",     "7.mid",     "8.mid", "scream.wav"};

// The library's loaders that the game calls: a block allocated under one of them and
// still there at exit, lost or not, is a picture, piece or sample the game kept.
const char *const kLoaders[] = {"load_bitmap", "load_midi", "load_sample"};

std::string describe(const std::vector<Report> &reports)
{
    std::ostringstream text;
    for (const Report &report : reports)
        text << report.text << "\n";
    return text.str();
}

std::string read_text(const std::string &path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool checker_installed()
{
    e2e::Launch launch;
    launch.argv = {"valgrind", "--version"};
    launch.environment = e2e::environment_with({}, {});
    e2e::ChildProcess version(launch);
    std::optional<e2e::ExitStatus> status = version.wait_for_exit(30s);
    return status && status->exited && status->code == 0;
}

class UnderMemcheck : public PlayedGame {
protected:
    void SetUp() override
    {
        // Each step runs many times slower under the checker, the more so beside
        // other tests.
        patience_ = 120s;
        ASSERT_TRUE(checker_installed()) << "no valgrind to run the game under (scripts/install-deps.sh test)";
        start_screen("1024x768x24");
        for (const char *name : kMedia)
            std::filesystem::copy_file(e2e::media_file(name), dir_.file(name));
        // Watched from here on: the copies above are opens too.
        opens_ = std::make_unique<FileOpens>(dir_.path().string());
    }

    void start_game()
    {
        game_ = std::make_unique<e2e::GameProcess>(
            xvfb_->display(), dir_.path().string(), std::vector<std::string>{},
            std::vector<std::string>{
                "valgrind", "--tool=memcheck", "--error-exitcode=" + std::to_string(kErrorExitCode),
                "--leak-check=full", "--errors-for-leak-kinds=definite",
                // All kinds: a block the game still points at is shown too.
                "--show-leak-kinds=all", "--track-origins=no",
                // The library unloads its sound driver at exit, before the leak check:
                // without this, the driver's frames would have no name to suppress by.
                "--keep-debuginfo=yes", "--suppressions=" MEMCHECK_SUPPRESSIONS,
                "--suppressions=" MEMCHECK_GAME_SUPPRESSIONS,
                "--log-file=" + logs_.file("memcheck.log")});
    }

    // Presses the digit until the game has opened the track's file again.
    bool change_track(unsigned long digit_keysym, const std::string &file)
    {
        int before = opens_->times_opened(file);
        auto until = std::chrono::steady_clock::now() + patience_;
        while (std::chrono::steady_clock::now() < until && game_->running()) {
            x_->tap_key(digit_keysym);
            auto settle = std::chrono::steady_clock::now() + 1s;
            while (std::chrono::steady_clock::now() < settle) {
                if (opens_->times_opened(file) > before)
                    return true;
                std::this_thread::sleep_for(20ms);
            }
        }
        return false;
    }

    std::string opened_files()
    {
        std::string all;
        for (const std::string &name : opens_->names())
            all += " " + name;
        return all;
    }

    e2e::TempDir dir_;
    e2e::TempDir logs_;
    std::unique_ptr<FileOpens> opens_;
};

TEST_F(UnderMemcheck, SeveralRoundsWithTrackChangesLeaveNoErrorAndNoMediaBehind)
{
    ASSERT_TRUE(opens_->watching()) << "cannot watch " << dir_.path();
    start_game();
    ASSERT_TRUE(title_shown()) << describe_game();
    ASSERT_TRUE(start_first_round()) << describe_game();
    // One track change in each of the first two rounds, the third left alone.
    const std::pair<unsigned long, const char *> changes[] = {{XK_2, "2.mid"}, {XK_3, "3.mid"}};
    for (int round = 1; round <= 3; round++) {
        if (round <= 2) {
            ASSERT_TRUE(change_track(changes[round - 1].first, changes[round - 1].second))
                << "round " << round << ": opened" << opened_files() << "; " << describe_game();
        }
        ASSERT_TRUE(wait_for_crash()) << "round " << round << "; " << describe_game();
        ASSERT_TRUE(start_next_round()) << "after round " << round << "; " << describe_game();
    }
    std::optional<e2e::ExitStatus> status = quit();
    ASSERT_TRUE(status) << "the game still runs after Q";

    std::string log_text = read_text(logs_.file("memcheck.log"));
    MemcheckLog log = parse_memcheck_log(log_text);
    ASSERT_TRUE(log.error_count) << "the checker's log has no closing summary; the run ended with "
                                 << *status << ", its log:\n" << log_text;
    EXPECT_TRUE(status->exited && status->code == 0)
        << *status << (status->exited && status->code == kErrorExitCode ? ", the checker's: see below" : "")
        << "; " << describe_game();
    EXPECT_EQ(game_->standard_output(), "");
    EXPECT_EQ(game_->error_output(), "");
    EXPECT_TRUE(log.errors.empty()) << describe(log.errors);

    std::vector<Report> lost, kept;
    for (const LossRecord &record : log.blocks_left) {
        if (record.kind == LeakKind::Definite)
            lost.push_back(record.report);
        for (const char *loader : kLoaders)
            if (record.report.passes_through(loader)) {
                kept.push_back(record.report);
                break;
            }
    }
    EXPECT_TRUE(lost.empty()) << "lost, outside the suppressions:\n" << describe(lost);
    EXPECT_TRUE(kept.empty()) << "media still allocated at exit:\n" << describe(kept);
    // The checks above mean something only if the loaders ran.
    for (const char *file : {"title.pcx", "title.mid", "1.mid", "scream.wav"})
        EXPECT_GT(opens_->times_opened(file), 0) << file << " never opened; opened" << opened_files();
}

}  // namespace
}  // namespace memcheck
