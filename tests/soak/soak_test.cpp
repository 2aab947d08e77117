// Random keys, held for stretches and changing between ticks, for a million ticks of
// one program run over thousands of rounds: whatever the players press, the game's
// state stays in bounds. A failure names its seed; TRAILS_SOAK_SEED=<seed> replays it.
#include "round_driver.h"

#include "game.h"
#include "music.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const int soak_ticks = 1000000;
const std::uint64_t default_seed = 271828;

std::uint64_t soak_seed()
{
    const char *given = std::getenv("TRAILS_SOAK_SEED");
    return given ? std::strtoull(given, nullptr, 10) : default_seed;
}

struct ChurnedKey {
    int code;
    double press;    // chance per tick that the key goes down while it is up
    double release;  // chance per tick that it comes up while it is down
};

// Every key the game reads, and the ones next to them that it must ignore. Q is not
// among them: it ends the run.
std::vector<ChurnedKey> soak_keys()
{
    std::vector<ChurnedKey> keys = {
        {KEY_A, 0.03, 0.15},
        {KEY_D, 0.03, 0.15},
        {KEY_LEFT, 0.03, 0.15},
        {KEY_RIGHT, 0.03, 0.15},
        // Held for a stretch, either one runs the speed into its limit.
        {KEY_EQUALS, 0.004, 0.05},
        {KEY_MINUS, 0.004, 0.05},
        {KEY_0, 0.01, 0.1},
        {KEY_MINUS_PAD, 0.02, 0.1},
        {KEY_PLUS_PAD, 0.02, 0.1},
    };
    // Rare, so that a track plays for a while between changes.
    for (int code = KEY_1; code <= KEY_9; code++)
        keys.push_back({code, 0.0005, 0.05});
    for (int code = KEY_0_PAD; code <= KEY_9_PAD; code++)
        keys.push_back({code, 0.02, 0.1});
    return keys;
}

// Each key flips with its own chances, all drawn from one seeded generator.
class KeyChurn {
public:
    KeyChurn(const std::vector<ChurnedKey> &keys, std::uint64_t seed) : random_(seed)
    {
        for (const ChurnedKey &k : keys)
            keys_.push_back({k.code, threshold(k.press), threshold(k.release), false});
    }

    // One tick's flips. Every key is written, so the key array follows the churn even
    // after the fakes have been reset.
    void step()
    {
        for (Churned &k : keys_) {
            if (random_() < (k.down ? k.release : k.press))
                k.down = !k.down;
            fake::hold_key(k.code, k.down);
        }
    }

private:
    struct Churned {
        int code;
        std::uint64_t press;
        std::uint64_t release;
        bool down;
    };

    static std::uint64_t threshold(double chance) { return static_cast<std::uint64_t>(std::ldexp(chance, 64)); }

    std::vector<Churned> keys_;
    std::mt19937_64 random_;
};

bool is_heading(char c)
{
    return c == 'U' || c == 'D' || c == 'L' || c == 'R';
}

// Cell (i, j) is pixel (i + 50, j + 50).
bool on_grid(int x, int y)
{
    return x >= 50 && x < 50 + 540 && y >= 50 && y < 50 + 380;
}

// A head that has just crashed into a wall stands one pixel beyond the grid, on the
// grey frame; never further.
bool within_frame(int x, int y)
{
    return x >= 49 && x <= 590 && y >= 49 && y <= 430;
}

std::string heading_text(char c)
{
    std::ostringstream out;
    out << '\'' << (c >= ' ' && c <= '~' ? c : '?') << "' (" << static_cast<int>(c) << ")";
    return out.str();
}

std::string describe(const Player &p)
{
    std::ostringstream out;
    out << "at (" << p.PosX << "," << p.PosY << "), heading " << heading_text(p.NextMove) << ", last "
        << heading_text(p.LastMove) << ", turning left " << p.theKeys.MoveLeft << " right " << p.theKeys.MoveRight
        << ", score " << p.Score;
    return out.str();
}

// The head just drawn, and the one cell of the grid that its step touched.
std::string head_fault(const Player &p)
{
    if (!is_heading(p.NextMove) || !is_heading(p.LastMove))
        return "a heading is not U, D, L or R";
    if (p.theKeys.MoveLeft && p.theKeys.MoveRight)
        return "it turns left and right at once";
    if (!within_frame(p.PosX, p.PosY))
        return "the head is drawn beyond the frame";
    if (on_grid(p.PosX, p.PosY) && Arena[p.PosX - 50][p.PosY - 50] != 1)
        return "the head's cell holds " + std::to_string(Arena[p.PosX - 50][p.PosY - 50]);
    return "";
}

struct Sweep {
    int marked = 0;
    int other = 0;  // cells holding neither 0 nor 1
};

Sweep sweep_arena()
{
    Sweep sweep;
    for (int i = 0; i < 540; i++)
        for (int j = 0; j < 380; j++) {
            if (Arena[i][j] == 1)
                sweep.marked++;
            else if (Arena[i][j] != 0)
                sweep.other++;
        }
    return sweep;
}

const char *track_file(int track)
{
    static const char *const files[] = {"", "1.mid", "2.mid", "3.mid", "4.mid", "5.mid",
                                        "6.mid", "7.mid", "8.mid", "title.mid"};
    return files[track];
}

// One run of the game, checked tick by tick, that the quit key ends after the soak's
// ticks.
class Soak {
public:
    explicit Soak(std::uint64_t seed) : seed_(seed), churn_(soak_keys(), seed) {}

    // False once a check has failed; the failure has been reported.
    bool run();

    int ticks() const { return ticks_; }
    int rounds() const { return rounds_; }
    const std::set<int> &tracks_played() const { return tracks_played_; }
    const std::set<int> &tick_pauses() const { return tick_pauses_; }
    int crashes(int player) const { return crashes_[player - 1]; }

private:
    void check_round_start(int round);
    void check_tick(int round, int tick);
    void check_round_end(int round);
    std::string tick_fault();
    std::string score_fault();
    std::string music_fault() const;
    [[noreturn]] void fail(int round, int tick, const std::string &fault);

    const std::uint64_t seed_;
    KeyChurn churn_;
    bool quit_key_down_ = false;
    int ticks_ = 0;
    int rounds_ = 0;
    int round_ticks_ = 0;
    int scores_[2] = {0, 0};
    int crashes_[2] = {0, 0};
    std::string loaded_;  // the piece read last, as load_midi's call names it
    std::set<int> tracks_played_;
    std::set<int> tick_pauses_;
    bool failed_ = false;
};

bool Soak::run()
{
    driver::Script script;
    // Every round lasts at least a tick: with this many the quit key is always reached.
    script.rounds = soak_ticks;
    script.keep_calls = false;
    script.round_start = [this](int round) { check_round_start(round); };
    script.before_tick = [this](int, int) {
        churn_.step();
        quit_key_down_ = ticks_ == soak_ticks;
        fake::hold_key(KEY_Q, quit_key_down_);
    };
    script.after_tick = [this](int round, int tick) { check_tick(round, tick); };
    script.round_end = [this](int round) { check_round_end(round); };
    script.on_call = [this](const fake::Call &call) {
        if (call.name == "load_midi")
            loaded_ = call.arg;
    };
    driver::Run result = driver::run(script);
    if (failed_)
        return false;

    EXPECT_TRUE(result.returned) << "seed " << seed_ << ": the quit key did not end the run";
    EXPECT_EQ(result.exit_code, 0) << "seed " << seed_;
    EXPECT_EQ(ticks_, soak_ticks + 1) << "seed " << seed_ << ": the run ended before the quit key";
    return !::testing::Test::HasFailure();
}

void Soak::check_round_start(int round)
{
    rounds_++;
    round_ticks_ = 0;
    Sweep sweep = sweep_arena();
    if (sweep.other || sweep.marked != 2)
        fail(round, 0, "the new round's grid has " + std::to_string(sweep.marked) + " marked cells and " +
                           std::to_string(sweep.other) + " others, not just the two first steps");
    for (const Player *p : {&player1, &player2}) {
        std::string fault = head_fault(*p);
        if (!fault.empty())
            fail(round, 0, (p == &player1 ? "player 1: " : "player 2: ") + fault);
    }
    if (player1.Score != scores_[0] || player2.Score != scores_[1])
        fail(round, 0, "the scores changed between rounds");
}

void Soak::check_tick(int round, int tick)
{
    ticks_++;
    round_ticks_ = tick;
    std::string fault = tick_fault();
    if (!fault.empty())
        fail(round, tick, fault);
    tracks_played_.insert(oldMusic);
    tick_pauses_.insert(TheRest);
}

void Soak::check_round_end(int round)
{
    Sweep sweep = sweep_arena();
    if (sweep.other)
        fail(round, round_ticks_, std::to_string(sweep.other) + " cells of the grid hold neither 0 nor 1");
    // Two first steps and at most one cell per head and tick.
    if (sweep.marked > 2 * (round_ticks_ + 1))
        fail(round, round_ticks_, std::to_string(sweep.marked) + " cells marked in " + std::to_string(round_ticks_) +
                                      " ticks");
}

std::string Soak::tick_fault()
{
    std::string fault = head_fault(player1);
    if (!fault.empty())
        return "player 1: " + fault;
    fault = head_fault(player2);
    if (!fault.empty())
        return "player 2: " + fault;
    if (TheRest < 1 || TheRest > 30)
        return "the tick pause is " + std::to_string(TheRest) + " ms";
    if (quit != quit_key_down_)
        return quit_key_down_ ? "the quit key was not seen" : "the game quits with the quit key up";
    fault = score_fault();
    if (!fault.empty())
        return fault;
    return music_fault();
}

// Until the quit key, a round stops exactly when a head crashes; each crash counts once.
std::string Soak::score_fault()
{
    bool crashed = false;
    const Player *players[2] = {&player1, &player2};
    for (int k = 0; k < 2; k++) {
        int rise = players[k]->Score - scores_[k];
        if (rise < 0 || rise > 1)
            return "player " + std::to_string(k + 1) + "'s score went from " + std::to_string(scores_[k]) + " to " +
                   std::to_string(players[k]->Score);
        scores_[k] = players[k]->Score;
        crashes_[k] += rise;
        crashed = crashed || rise;
    }
    if (crashed && !stop)
        return "a crash did not stop the round";
    if (stop && !crashed && !quit)
        return "the round stopped without a crash";
    return "";
}

// Every piece is there, so the piece read last is always the track chosen last.
std::string Soak::music_fault() const
{
    if (MusicChoice < 1 || MusicChoice > 9)
        return "the music choice is " + std::to_string(MusicChoice);
    if (oldMusic < 1 || oldMusic > 9)
        return "the track acted on is " + std::to_string(oldMusic);
    if (!the_music)
        return "no piece loaded";
    if (loaded_ != track_file(oldMusic))
        return "track " + std::to_string(oldMusic) + " is on, but the piece read last is \"" + loaded_ + "\"";
    return "";
}

void Soak::fail(int round, int tick, const std::string &fault)
{
    failed_ = true;
    ADD_FAILURE() << "seed " << seed_ << " (TRAILS_SOAK_SEED=" << seed_ << " replays it), round " << round
                  << ", tick " << tick << ": " << fault << "\n  player 1 " << describe(player1) << "\n  player 2 "
                  << describe(player2) << "\n  tick pause " << TheRest << " ms, music choice " << MusicChoice
                  << ", track on " << oldMusic << ", stop " << stop << ", quit " << quit;
    throw fake::ScriptEnd();
}

// Each test runs in a directory of its own with the media the build made.
class SoakTest : public driver::DriverTest {
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        home_ = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "trails_soak_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        dir_ = pattern;
        const char *const media[] = {"title.pcx", "title.mid", "1.mid", "2.mid", "3.mid", "4.mid",
                                     "5.mid",     "6.mid",     "7.mid", "8.mid", "scream.wav"};
        for (const char *name : media) {
            fs::path from = fs::path(TRAILS_MEDIA_DIR) / name;
            ASSERT_TRUE(fs::exists(from)) << from << " is missing: the build makes it";
            fs::copy_file(from, dir_ / name);
        }
        fs::current_path(dir_);
    }

    void TearDown() override
    {
        DriverTest::TearDown();
        fs::current_path(home_);
        if (!dir_.empty())
            fs::remove_all(dir_);
    }

private:
    fs::path home_;
    fs::path dir_;
};

TEST_F(SoakTest, AMillionTicksOfRandomKeysKeepTheGameInBounds)
{
    const std::uint64_t seed = soak_seed();
    RecordProperty("seed", std::to_string(seed));
    Soak soak(seed);
    if (!soak.run())
        return;
    std::cout << "soak: seed " << seed << ", " << soak.ticks() << " ticks in " << soak.rounds() << " rounds\n";

    // The keys reached every track, both speed limits and both players' crashes.
    EXPECT_EQ(soak.tracks_played(), (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9})) << "seed " << seed;
    EXPECT_TRUE(soak.tick_pauses().count(1)) << "seed " << seed;
    EXPECT_TRUE(soak.tick_pauses().count(30)) << "seed " << seed;
    EXPECT_GT(soak.crashes(1), 0) << "seed " << seed;
    EXPECT_GT(soak.crashes(2), 0) << "seed " << seed;
}

struct QuitCase {
    const char *name;
    std::uint64_t seed;
    // The quit key is down from this tick on in every round from this one on, so the
    // first of those rounds to last that long is the last.
    int from_tick;
    int from_round;
};

void PrintTo(const QuitCase &c, std::ostream *os)
{
    *os << c.name << " (seed " << c.seed << ")";
}

class QuitAmidRandomKeys : public SoakTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuitAmidRandomKeys, EndsTheRunAtTheTickItGoesDown)
{
    const QuitCase c = GetParam();
    KeyChurn churn(soak_keys(), c.seed);
    driver::Script script;
    // Enough rounds that one of them lasts until the quit key.
    script.rounds = c.from_round + 50;
    size_t calls_before_quit = 0;
    script.before_tick = [&](int round, int tick) {
        churn.step();
        bool down = round >= c.from_round && tick >= c.from_tick;
        fake::hold_key(KEY_Q, down);
        if (down && !calls_before_quit)
            calls_before_quit = fake::calls.size();
    };
    driver::Run run = driver::run(script);

    ASSERT_TRUE(run.returned) << "no round from round " << c.from_round << " on lasted " << c.from_tick << " ticks";
    EXPECT_EQ(run.exit_code, 0);
    ASSERT_GE(run.ticks.size(), static_cast<size_t>(c.from_round));
    EXPECT_EQ(run.ticks.back(), c.from_tick);
    for (size_t round = c.from_round; round < run.ticks.size(); round++)
        EXPECT_LT(run.ticks[round - 1], c.from_tick) << "round " << round << " outlasted the quit key's tick";

    int after_quit = 0;
    for (size_t i = calls_before_quit; i < fake::calls.size(); i++) {
        const fake::Call &call = fake::calls[i];
        if (call.name == "readkey" || call.name == "play_sample" || (call.name == "rest" && call.arg == "600"))
            ADD_FAILURE() << call.name << "(" << call.arg << ") after the quit key, call " << ++after_quit;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, QuitAmidRandomKeys,
                         ::testing::Values(QuitCase{"AtTheFirstTick", 11, 1, 1},
                                           QuitCase{"MidRound", 12, 60, 2},
                                           QuitCase{"SeveralRoundsIn", 13, 150, 6}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
