#pragma once
// A FIFO that nothing writes: opening it for reading, or reading it, waits for ever. Tests use
// it to show that something never blocks on such a file. The check has a time limit: a call
// that does block is released by opening and closing the FIFO's write end (its reader then
// sees the end of the file), so the test fails instead of hanging.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>

namespace test_support {

class BlockingFifo {
public:
    explicit BlockingFifo(std::filesystem::path path) : path_(std::move(path)) {
        if (mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed for " + path_.string());
    }
    const std::filesystem::path& path() const { return path_; }

    // Lets a reader that waits in open or read go on: a writer comes and goes at once.
    void release_readers() const {
        int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) close(fd);
    }

    // Runs `call` on a thread of its own; true when it returned within `limit`. A call still
    // running then is released through the FIFO and waited for.
    bool returns_within(std::chrono::seconds limit, const std::function<void()>& call) const {
        std::future<void> done = std::async(std::launch::async, call);
        if (done.wait_for(limit) == std::future_status::ready) return true;
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready &&
               std::chrono::steady_clock::now() < give_up) {
            release_readers();
        }
        return false;
    }

private:
    std::filesystem::path path_;
};

}  // namespace test_support
