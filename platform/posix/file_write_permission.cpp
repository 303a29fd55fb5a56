// Write permission on POSIX: the file's mode bits, then the kernel's own answer for this
// process's effective user and groups (which for the superuser ignores the bits).
#include "platform/file_write_permission.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool file_write_permitted(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return false;
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

bool folder_write_permitted(const std::filesystem::path& folder) { return file_write_permitted(folder); }

}  // namespace platform
