#ifndef MEMCHECK_FILE_OPENS_H
#define MEMCHECK_FILE_OPENS_H

#include <string>
#include <vector>

namespace memcheck {

// The names of the files opened in one directory since the object was made, in the
// order they were opened, as the kernel reports them. Files reached through a
// symbolic link are reported in the link target's directory, not here.
class FileOpens {
public:
    explicit FileOpens(const std::string &directory);
    ~FileOpens();
    FileOpens(const FileOpens &) = delete;
    FileOpens &operator=(const FileOpens &) = delete;

    bool watching() const { return watch_ >= 0; }
    const std::vector<std::string> &names();
    int times_opened(const std::string &name);

private:
    int inotify_ = -1;
    int watch_ = -1;
    std::vector<std::string> names_;
};

}  // namespace memcheck

#endif
