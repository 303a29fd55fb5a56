// Durable files on POSIX: data goes out with write() and fsync(), names change with rename(),
// which replaces the target atomically on one file system, and the folder is fsync'ed so that
// the new directory entry itself survives a crash.
#include "platform/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

void report(std::string* error, const std::string& what, const std::filesystem::path& path, int code) {
    if (error != nullptr) {
        *error = what + " \"" + path.string() + "\": " + std::strerror(code) + ".";
    }
}

std::filesystem::path folder_of(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

bool write_all(int fd, std::span<const std::uint8_t> bytes, int* code) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            *code = errno;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

bool fsync_retrying(int fd, int* code) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR) {
            *code = errno;
            return false;
        }
    }
    return true;
}

bool write_with_flags(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, int flags,
                      std::string* error, NewFileStep* failed_step = nullptr) {
    auto failed = [failed_step](NewFileStep step) {
        if (failed_step != nullptr) *failed_step = step;
    };
    failed(NewFileStep::none);
    int fd = ::open(path.c_str(), flags | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) {
        failed(errno == EEXIST ? NewFileStep::name_taken : NewFileStep::create);
        report(error, "Could not create", path, errno);
        return false;
    }
    int code = 0;
    bool ok = write_all(fd, bytes, &code);
    if (!ok) failed(NewFileStep::write);
    if (ok && !fsync_retrying(fd, &code)) {
        ok = false;
        failed(NewFileStep::flush);
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
        failed(NewFileStep::flush);
    }
    if (!ok) {
        report(error, "Could not write", path, code);
        ::unlink(path.c_str());
    }
    return ok;
}

// After a rename (`moved` is its result): the folder that holds the new name is flushed, and a
// failure says whether the rename or the flush failed, since after the rename the new name is
// what everyone sees already.
bool moved_and_flushed(int moved, const std::filesystem::path& target, const char* move_failure, std::string* error,
                       MoveStep* failed_step) {
    auto failed = [failed_step](MoveStep step) {
        if (failed_step != nullptr) *failed_step = step;
    };
    if (moved != 0) {
        failed(MoveStep::move);
        report(error, move_failure, target, errno);
        return false;
    }
    if (!flush_folder(folder_of(target))) {
        failed(MoveStep::flush);
        report(error, "Moved into place but could not flush the folder of", target, errno);
        return false;
    }
    failed(MoveStep::none);
    return true;
}

}  // namespace

bool write_new_file_durably(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                            std::string* error) {
    return write_with_flags(path, bytes, O_CREAT | O_EXCL, error);
}

bool write_new_file_durably(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string* error,
                            NewFileStep* failed_step) {
    return write_with_flags(path, bytes, O_CREAT | O_EXCL, error, failed_step);
}

bool write_file_durably(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string* error) {
    return write_with_flags(path, bytes, O_CREAT | O_TRUNC, error);
}

bool replace_file_durably(const std::filesystem::path& source, const std::filesystem::path& target,
                          std::string* error) {
    return replace_file_durably(source, target, error, nullptr);
}

bool replace_file_durably(const std::filesystem::path& source, const std::filesystem::path& target, std::string* error,
                          MoveStep* failed_step) {
    const int moved = ::rename(source.c_str(), target.c_str());
    return moved_and_flushed(moved, target, "Could not move a file over", error, failed_step);
}

bool move_without_replacing(const std::filesystem::path& source, const std::filesystem::path& target,
                            std::string* error) {
    return move_without_replacing(source, target, error, nullptr);
}

bool move_without_replacing(const std::filesystem::path& source, const std::filesystem::path& target,
                            std::string* error, MoveStep* failed_step) {
    const int moved = ::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    return moved_and_flushed(moved, target, "Could not move into place", error, failed_step);
}

bool flush_folder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    int code = 0;
    bool ok = fsync_retrying(fd, &code);
    ::close(fd);
    if (!ok) errno = code;
    return ok;
}

}  // namespace platform
