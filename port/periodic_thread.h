#pragma once
// A host thread of the port that runs one step at a fixed interval until it is stopped.
#include <chrono>
#include <functional>
#include <thread>

namespace velkor {

class PeriodicThread {
public:
    // Starts the thread: `step` runs at once and then once per `interval`.
    PeriodicThread(std::chrono::milliseconds interval, std::function<void()> step);
    ~PeriodicThread();  // stops and joins
    PeriodicThread(const PeriodicThread&) = delete;
    PeriodicThread& operator=(const PeriodicThread&) = delete;

    void request_stop_and_join();

private:
    std::jthread thread_;
};

}  // namespace velkor
