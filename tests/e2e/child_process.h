#ifndef E2E_CHILD_PROCESS_H
#define E2E_CHILD_PROCESS_H

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace e2e {

struct ExitStatus {
    bool exited = false;  // false: ended by a signal
    int code = 0;         // exit code, when exited
    int signal = 0;       // signal number, when not exited
};

std::ostream &operator<<(std::ostream &out, const ExitStatus &status);

struct Launch {
    std::vector<std::string> argv;
    std::vector<std::string> environment;  // "NAME=value" entries, the whole environment
    std::string working_dir;
    std::string stdout_file;  // "" for /dev/null
    std::string stderr_file;
};

// A process of the test's own. It is told to end (SIGTERM, then SIGKILL) and reaped
// when the object goes, and gets SIGTERM if the test process dies first.
class ChildProcess {
public:
    explicit ChildProcess(const Launch &launch);
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    int pid() const { return pid_; }
    bool running();
    // The exit status, once the process has ended within the deadline.
    std::optional<ExitStatus> wait_for_exit(std::chrono::milliseconds deadline);
    void stop();

private:
    bool reap(bool block);

    int pid_ = -1;
    std::optional<ExitStatus> status_;
};

// The test process's environment without the entries named in `drop`, with those in
// `add` ("NAME=value") in place of any of the same name.
std::vector<std::string> environment_with(const std::vector<std::string> &drop,
                                          const std::vector<std::string> &add);

}  // namespace e2e

#endif
