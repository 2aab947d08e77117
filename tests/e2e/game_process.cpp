#include "game_process.h"

#include <fstream>
#include <sstream>

namespace e2e {

namespace {

// The test machines have no sound card. A home of the game's own points the sound
// library at a silent device, so that the runs make no noise and the library's
// complaints about a missing card do not mix into the game's own report.
void write_silent_sound_setup(const TempDir &home)
{
    std::ofstream(home.file(".asoundrc")) << "pcm.!default { type null }\n"
                                             "ctl.!default { type hw card -1 }\n"
                                             "rawmidi.!default { type hw card -1 }\n";
}

std::string read_file(const std::string &path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

GameProcess::GameProcess(const std::optional<std::string> &display, const std::string &working_dir,
                         const std::vector<std::string> &extra_environment,
                         const std::vector<std::string> &command_prefix)
{
    write_silent_sound_setup(home_);
    Launch launch;
    launch.argv = command_prefix;
    launch.argv.push_back(TRAILS_BINARY);
    std::vector<std::string> add = {"HOME=" + home_.path().string()};
    if (display)
        add.push_back("DISPLAY=" + *display);
    add.insert(add.end(), extra_environment.begin(), extra_environment.end());
    launch.environment = environment_with({"DISPLAY"}, add);
    launch.working_dir = working_dir.empty() ? std::string(TRAILS_MEDIA_DIR) : working_dir;
    launch.stdout_file = home_.file("stdout.txt");
    launch.stderr_file = home_.file("stderr.txt");
    process_ = std::make_unique<ChildProcess>(launch);
}

GameProcess::~GameProcess()
{
    process_->stop();
}

std::string GameProcess::error_output() const
{
    return read_file(home_.file("stderr.txt"));
}

std::string GameProcess::standard_output() const
{
    return read_file(home_.file("stdout.txt"));
}

}  // namespace e2e
