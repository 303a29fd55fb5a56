#pragma once
// Reading a small configuration file without ever blocking on it: only a regular file is read,
// so a FIFO or a device named as the configuration is refused instead of holding the start.
#include <cstddef>
#include <filesystem>
#include <string>

namespace velkor::input {

enum class ConfigFileStatus {
    read,              // `bytes` holds the whole file
    cannot_open,       // missing, or the open failed
    not_regular_file,  // a FIFO, device, socket or folder: refused unread
    too_large,         // more than the limit, by its size or by reading
    read_failed,
};

struct ConfigFileRead {
    ConfigFileStatus status = ConfigFileStatus::cannot_open;
    std::string bytes;
};

// Opened close-on-exec and non-blocking; a read interrupted by a signal is retried.
ConfigFileRead read_config_file(const std::filesystem::path& path, std::size_t limit);

}  // namespace velkor::input
