/*
 * Keeps a non-blocking inotify queue on one directory and drains it into a growing list whenever
 * the names or a count are asked for.
 */
#include "file_opens.h"

#include <algorithm>
#include <sys/inotify.h>
#include <unistd.h>

namespace memcheck {

FileOpens::FileOpens(const std::string &directory)
{
    inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ >= 0)
        watch_ = inotify_add_watch(inotify_, directory.c_str(), IN_OPEN);
}

FileOpens::~FileOpens()
{
    if (inotify_ >= 0)
        close(inotify_);
}

const std::vector<std::string> &FileOpens::names()
{
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        ssize_t got = read(inotify_, buffer, sizeof buffer);
        // With nothing queued the read fails at once, which ends the loop.
        if (got <= 0)
            break;
        for (char *at = buffer; at < buffer + got;) {
            const inotify_event *event = reinterpret_cast<const inotify_event *>(at);
            // An open of the watched directory itself carries no name.
            if (event->len > 0)
                names_.emplace_back(event->name);
            // Events vary in size: len counts the name with its padding.
            at += sizeof(inotify_event) + event->len;
        }
    }
    return names_;
}

int FileOpens::times_opened(const std::string &name)
{
    const std::vector<std::string> &all = names();
    return static_cast<int>(std::count(all.begin(), all.end(), name));
}

}  // namespace memcheck
