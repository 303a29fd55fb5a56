#pragma once
// Waiting for something a program writes (a record in its output, a pixel of its window, a file)
// while it runs. The wait ends when the thing is there; the time limit is only a backstop for a
// run that went wrong, so a slow machine waits longer and never sees a different verdict.
#include <chrono>
#include <thread>

namespace test_support {

// Asks `arrived` every `interval` until it says yes or `backstop` has passed; whether it did.
// It is asked once more after the backstop, so an answer that came just then still counts.
template <class Arrived>
bool wait_until(Arrived&& arrived, std::chrono::milliseconds backstop,
                std::chrono::milliseconds interval = std::chrono::milliseconds(50)) {
    const auto deadline = std::chrono::steady_clock::now() + backstop;
    while (std::chrono::steady_clock::now() < deadline) {
        if (arrived()) return true;
        std::this_thread::sleep_for(interval);
    }
    return static_cast<bool>(arrived());
}

}  // namespace test_support
