// Loaded benchmark variants need a load that is the same from run to run and stays on the
// processors under test: a machine-wide build would land anywhere and come and go. Each busy
// thread is pinned before it starts computing and keeps computing without ever sleeping, so
// every processor given to the benchmark always has one more thread wanting it.
#include "bench/support/background_load.h"

#include <cstdint>

#include "platform/processors.h"

namespace bench_support {

namespace {

void keep_busy(const std::atomic<bool>& stop, int processor) {
    platform::pin_current_thread_to_processor(processor);
    std::uint64_t state = static_cast<std::uint64_t>(processor) + 1;
    while (!stop.load(std::memory_order_relaxed)) {
        for (int step = 0; step < 1000; ++step) state = state * 6364136223846793005ull + 1442695040888963407ull;
    }
    // Keeps the arithmetic from being optimised away.
    static std::atomic<std::uint64_t> sink;
    sink.fetch_xor(state, std::memory_order_relaxed);
}

}  // namespace

BackgroundLoad::BackgroundLoad(int threads_per_processor) {
    for (int processor : platform::usable_processors()) {
        for (int copy = 0; copy < threads_per_processor; ++copy) {
            threads_.emplace_back(keep_busy, std::cref(stop_), processor);
        }
    }
}

BackgroundLoad::~BackgroundLoad() {
    stop_.store(true, std::memory_order_relaxed);
    for (std::thread& thread : threads_) thread.join();
}

}  // namespace bench_support
