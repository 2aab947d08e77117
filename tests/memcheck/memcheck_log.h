#ifndef MEMCHECK_MEMCHECK_LOG_H
#define MEMCHECK_MEMCHECK_LOG_H

#include <optional>
#include <string>
#include <vector>

namespace memcheck {

// One report in the checker's log: an error, or a block (or blocks) left at exit.
struct Report {
    std::string headline;             // "8 bytes in 1 blocks are definitely lost in loss record 3 of 9"
    std::vector<std::string> frames;  // "malloc (in /usr/...)", "MusicInit() (music.cpp:179)", ...
    std::string text;                 // as the log has it, for failure messages

    bool passes_through(const std::string &function) const;
};

enum class LeakKind { Definite, Indirect, Possible, Reachable };

struct LossRecord {
    LeakKind kind;
    Report report;
};

struct MemcheckLog {
    std::vector<Report> errors;  // everything but the blocks left at exit
    std::vector<LossRecord> blocks_left;
    std::optional<int> error_count;  // from the closing summary, once the run finished
};

// The text log of a run with --leak-check=full. Suppressed reports are not in it.
MemcheckLog parse_memcheck_log(const std::string &text);

}  // namespace memcheck

#endif
