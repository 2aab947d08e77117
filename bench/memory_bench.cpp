// Resident memory of the game over many rounds, played to their crashes on the test
// harness's virtual clock. Run it from a directory that holds the game's media.
//
//   memory_bench [ROUNDS]    (default 1001: round 1, then 1000 more)
//
// Prints VmRSS at round 1's opening pause and after rounds 1, 10, 100, ... and ROUNDS.
#include "fake_allegro.h"
#include "round_driver.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

long resident_kib()
{
    std::ifstream status("/proc/self/status");
    std::string field;
    while (status >> field) {
        if (field == "VmRSS:") {
            long kib = -1;
            status >> kib;
            return kib;
        }
        status.ignore(4096, '\n');
    }
    return -1;
}

std::set<int> sampled_rounds(int rounds)
{
    std::set<int> sampled{rounds};
    for (int round = 1; round < rounds; round *= 10)
        sampled.insert(round);
    return sampled;
}

}  // namespace

int main(int argc, char *argv[])
{
    int rounds = argc > 1 ? std::atoi(argv[1]) : 1001;
    if (rounds < 1) {
        std::fprintf(stderr, "usage: memory_bench [ROUNDS]\n");
        return 2;
    }
    std::set<int> sampled = sampled_rounds(rounds);
    std::vector<std::pair<int, long>> after_round;
    long at_opening = -1;

    driver::reset_game();
    driver::Script script;
    // The harness quits the run at the wait after the last round: there is no key left.
    script.rounds = rounds;
    script.round_start = [&](int round) {
        if (round == 1)
            at_opening = resident_kib();
    };
    script.round_end = [&](int round) {
        if (sampled.count(round))
            after_round.emplace_back(round, resident_kib());
    };
    // The harness keeps a record of every call; it is the harness's memory, not the game's.
    script.on_call = [](const fake::Call &) { fake::calls.clear(); };

    auto started = std::chrono::steady_clock::now();
    driver::Run run = driver::run(script);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    driver::reset_game();

    long ticks = std::accumulate(run.ticks.begin(), run.ticks.end(), 0L);
    std::printf("%zu rounds, %ld ticks on the virtual clock in %.1f s of real time\n", run.ticks.size(), ticks,
                seconds);
    std::printf("  at round 1's opening   %7ld kB\n", at_opening);
    for (const auto &[round, kib] : after_round)
        std::printf("  after round %-10d %7ld kB\n", round, kib);
    if (static_cast<int>(run.ticks.size()) != rounds || after_round.empty() || after_round.back().first != rounds) {
        std::fprintf(stderr, "memory_bench: the run ended after %zu of %d rounds\n", run.ticks.size(), rounds);
        return 1;
    }
    return 0;
}
