/*
 * Launches a program by fork and exec with its output sent to files, and follows it until its exit
 * status has been collected. The parent side turns on reap(), which collects the status once and
 * keeps it in status_; running(), wait_for_exit() and stop() all go through it. environment_with()
 * builds an entry list of the kind a Launch takes.
 */
#include "child_process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace e2e {

std::ostream &operator<<(std::ostream &out, const ExitStatus &status)
{
    if (status.exited)
        return out << "exit status " << status.code;
    return out << "killed by signal " << status.signal;
}

namespace {

// The pointers lead into the strings' own buffers, so `strings` must outlive the result and stay
// unchanged. exec needs the closing null to find the end.
std::vector<char *> c_strings(std::vector<std::string> &strings)
{
    std::vector<char *> pointers;
    for (std::string &s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Between fork and exec only async-signal-safe calls are allowed.
[[noreturn]] void become(const Launch &launch, char *const argv[], char *const envp[],
                         pid_t parent)
{
    // The death signal is asked for first and the parent checked after: had the parent died
    // between fork and prctl, no signal would come, but getppid() would already differ.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        _exit(127);
    if (!launch.working_dir.empty() && chdir(launch.working_dir.c_str()) != 0)
        _exit(127);
    int in = open("/dev/null", O_RDONLY);
    const char *out_name = launch.stdout_file.empty() ? "/dev/null" : launch.stdout_file.c_str();
    const char *err_name = launch.stderr_file.empty() ? "/dev/null" : launch.stderr_file.c_str();
    int out = open(out_name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(err_name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0)
        _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // execvpe returns only on failure, so a program that cannot be started looks to the parent
    // like one that exited with 127.
    execvpe(argv[0], argv, envp);
    _exit(127);
}

}  // namespace

ChildProcess::ChildProcess(const Launch &launch)
{
    // Copies and pointer lists are made before fork, since the child may not allocate memory.
    std::vector<std::string> argv_strings = launch.argv;
    std::vector<std::string> env_strings = launch.environment;
    std::vector<char *> argv = c_strings(argv_strings);
    std::vector<char *> envp = c_strings(env_strings);
    pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0)
        become(launch, argv.data(), envp.data(), parent);
}

ChildProcess::~ChildProcess()
{
    stop();
}

bool ChildProcess::reap(bool block)
{
    if (status_)
        return true;
    int raw = 0;
    pid_t got;
    do {
        got = waitpid(pid_, &raw, block ? 0 : WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got != pid_)
        return false;
    ExitStatus status;
    status.exited = WIFEXITED(raw);
    status.code = status.exited ? WEXITSTATUS(raw) : 0;
    status.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    status_ = status;
    return true;
}

bool ChildProcess::running()
{
    return !reap(false);
}

std::optional<ExitStatus> ChildProcess::wait_for_exit(std::chrono::milliseconds deadline)
{
    auto until = std::chrono::steady_clock::now() + deadline;
    // The status is polled before the clock is read, so a deadline of zero still makes one check.
    while (!reap(false)) {
        if (std::chrono::steady_clock::now() >= until)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status_;
}

void ChildProcess::stop()
{
    // A reaped pid may already belong to another process, so it must not be signalled.
    if (pid_ <= 0 || status_)
        return;
    kill(pid_, SIGTERM);
    if (!wait_for_exit(std::chrono::seconds(3))) {
        kill(pid_, SIGKILL);
        reap(true);
    }
}

std::vector<std::string> environment_with(const std::vector<std::string> &drop,
                                          const std::vector<std::string> &add)
{
    std::vector<std::string> result;
    for (char **entry = environ; *entry; ++entry) {
        std::string text = *entry;
        std::string name = text.substr(0, text.find('='));
        bool dropped = false;
        for (const std::string &d : drop)
            dropped = dropped || name == d;
        // An entry that `add` replaces goes too: with HOME=/root inherited and HOME=/tmp/a added,
        // only the second is kept.
        for (const std::string &a : add)
            dropped = dropped || a.substr(0, a.find('=')) == name;
        if (!dropped)
            result.push_back(text);
    }
    result.insert(result.end(), add.begin(), add.end());
    return result;
}

}  // namespace e2e
