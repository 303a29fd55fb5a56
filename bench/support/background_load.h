#pragma once
// A busy machine for the benchmarks' loaded variants: threads that do nothing but compute,
// pinned to the processors the benchmark was given, as a build sharing those processors
// would be. They run at the ordinary priority from construction to destruction.
#include <atomic>
#include <thread>
#include <vector>

namespace bench_support {

class BackgroundLoad {
public:
    // Starts `threads_per_processor` busy threads on each processor of the calling thread's
    // affinity mask, each pinned to its processor.
    explicit BackgroundLoad(int threads_per_processor = 1);
    ~BackgroundLoad();
    BackgroundLoad(const BackgroundLoad&) = delete;
    BackgroundLoad& operator=(const BackgroundLoad&) = delete;

    int thread_count() const { return static_cast<int>(threads_.size()); }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

}  // namespace bench_support
