#pragma once
// Stopping a program at a chosen moment of its work on disk: the kernel reports each name
// created in a watched folder, and the test acts on the first one that matches, while the
// program is still busy right after making it.
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace test_support {

class CreationWatch {
public:
    CreationWatch() : fd_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {}
    ~CreationWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    CreationWatch(const CreationWatch&) = delete;
    CreationWatch& operator=(const CreationWatch&) = delete;

    // Watches `folder` for names created or moved into it.
    bool watch(const std::filesystem::path& folder) {
        return fd_ >= 0 && ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MOVED_TO) >= 0;
    }

    // The next created name for which `wanted` holds, waiting at most `limit`; empty on time-out.
    std::optional<std::string> next(const std::function<bool(const std::string&)>& wanted,
                                    std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        alignas(inotify_event) char buffer[8192];
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd ready{fd_, POLLIN, 0};
            if (::poll(&ready, 1, 10) <= 0) continue;
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if (event->len > 0 && wanted(event->name)) return std::string(event->name);
            }
        }
        return std::nullopt;
    }

private:
    int fd_ = -1;
};

}  // namespace test_support
