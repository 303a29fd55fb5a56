#pragma once
// Reading a small file that something else rewrites, without ever blocking the caller. Only a
// regular file is read: a FIFO, a device or a socket could keep an open or a read waiting
// for a peer for ever, so such a path is refused unread.
#include <cstddef>
#include <filesystem>
#include <string>

namespace platform {

enum class SmallFileStatus {
    Read,            // `content` holds the file's first bytes, up to the limit
    Missing,         // nothing at the path
    NotRegularFile,  // a FIFO, device, socket or folder: refused unread
    Unreadable,      // it exists but cannot be opened or inspected
    ReadFailed,      // a regular file whose read failed
};

struct SmallFileRead {
    SmallFileStatus status = SmallFileStatus::Missing;
    std::string content;
};

// Reads at most `limit` bytes from the start of `path`. A caller with a size cap asks for one
// byte more than the cap: content longer than the cap shows a file over it.
SmallFileRead read_small_file(const std::filesystem::path& path, std::size_t limit);

}  // namespace platform
