#pragma once
// Runs a test body on a thread of its own and waits for it to end. For settings that belong
// to the calling thread (priority, affinity, timer slack, scheduling slice): a test changes
// them on its own thread and leaves the test runner's as they were.
#include <thread>
#include <utility>

namespace test_support {

template <typename Body>
void on_fresh_thread(Body body) {
    std::thread(std::move(body)).join();
}

}  // namespace test_support
