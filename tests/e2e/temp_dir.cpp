/*
 * Creates the directory in the constructor, which throws on failure, and deletes it in the
 * destructor, which does not.
 */
#include "temp_dir.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace e2e {

TempDir::TempDir()
{
    // mkdtemp writes the chosen name over the six Xs, so it needs a writable string, which then
    // holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "trails-e2e-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary directory");
    path_ = pattern;
}

TempDir::~TempDir()
{
    // With an error code remove_all reports failure instead of throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace e2e
