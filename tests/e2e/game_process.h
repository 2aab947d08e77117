#ifndef E2E_GAME_PROCESS_H
#define E2E_GAME_PROCESS_H

#include "child_process.h"
#include "temp_dir.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// Where the build puts the game's media.
inline std::string media_file(const std::string &name)
{
    return std::string(TRAILS_MEDIA_DIR) + "/" + name;
}

// The real game binary, run from a directory of the test's choice (by default the one
// with the media, as the game expects).
class GameProcess {
public:
    // No display: DISPLAY is left out of the game's environment. `extra_environment`
    // ("NAME=value", other than HOME and DISPLAY) is added to it, e.g. a sound setup
    // in place of the silent one. A `command_prefix` runs the game under another
    // program, e.g. a memory checker, with the game's command line after it.
    GameProcess(const std::optional<std::string> &display, const std::string &working_dir = "",
                const std::vector<std::string> &extra_environment = {},
                const std::vector<std::string> &command_prefix = {});
    ~GameProcess();

    bool running() { return process_->running(); }
    std::optional<ExitStatus> wait_for_exit(std::chrono::milliseconds deadline)
    {
        return process_->wait_for_exit(deadline);
    }
    void stop() { process_->stop(); }
    std::string error_output() const;
    std::string standard_output() const;

private:
    TempDir home_;
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace e2e

#endif
