// Durable files on POSIX: data goes out with write() and fsync(), names change with rename(),
// which replaces the target atomically on one file system, and the folder is fsync'ed so that
// the new directory entry itself survives a crash.
//
// A large file goes out around the page cache. Written through the cache, each of its pages is
// a fresh page of memory that the system must find and clear first, and on a virtual machine
// that often means asking the host for it: a 128 MiB download took from 75 ms to half a second
// to store, depending on how recently that memory had been handed back. Written directly, the
// data goes from a reused buffer of ours to the disk. Direct writes take whole blocks from
// aligned memory at aligned offsets, so the bytes pass through an aligned buffer and the last
// partial block goes through the cache; a file system that refuses direct writes gets the
// whole file through the cache.
#include "platform/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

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

// Files from this size on are written directly, in pieces of the aligned buffer's size; the
// block is a multiple of every logical block size in common use.
constexpr std::size_t kDirectFileBytes = std::size_t{16} << 20;
constexpr std::size_t kDirectPieceBytes = std::size_t{4} << 20;
constexpr std::size_t kDirectBlockBytes = 4096;

// Writes the whole blocks of `bytes` directly, from the start, and says in `written` how many
// bytes went out; false (with `code`) only on a write error. Where the file system refuses a
// direct write, or one comes back short of a whole block, it stops there and the caller writes
// the rest through the cache.
bool write_blocks_directly(int fd, std::span<const std::uint8_t> bytes, std::size_t* written, int* code) {
    *written = 0;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_DIRECT) != 0) return true;
    const std::unique_ptr<std::uint8_t, decltype(&std::free)> piece(
        static_cast<std::uint8_t*>(std::aligned_alloc(kDirectBlockBytes, kDirectPieceBytes)), &std::free);
    const std::size_t blocks = bytes.size() / kDirectBlockBytes * kDirectBlockBytes;
    // Each turn sends one piece from where the file stands, so a write cut short on a block
    // boundary (or by a signal) is simply taken up again by the next turn.
    bool ok = true;
    while (piece != nullptr && *written < blocks) {
        const std::size_t length = std::min(kDirectPieceBytes, blocks - *written);
        std::memcpy(piece.get(), bytes.data() + *written, length);
        const ssize_t result = ::write(fd, piece.get(), length);
        if (result < 0 && errno == EINTR) continue;
        if (result < 0 && errno != EINVAL) {
            *code = errno;
            ok = false;
        }
        if (result <= 0) break;
        *written += static_cast<std::size_t>(result);
        if (*written % kDirectBlockBytes != 0) break;
    }
    if (::fcntl(fd, F_SETFL, flags) != 0 && ok) {
        *code = errno;
        ok = false;
    }
    return ok;
}

// Writes all of `bytes`: a large file's whole blocks directly, everything else through the cache.
bool write_whole_file(int fd, std::span<const std::uint8_t> bytes, int* code) {
    std::size_t direct = 0;
    if (bytes.size() >= kDirectFileBytes && !write_blocks_directly(fd, bytes, &direct, code)) return false;
    return write_all(fd, bytes.subspan(direct), code);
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
    bool ok = write_whole_file(fd, bytes, &code);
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
