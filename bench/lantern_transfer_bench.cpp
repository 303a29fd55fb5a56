// The renderer's buffer transfer queue moving one frame's lists (about 4 MiB in 23 lists),
// from `submit` to `waitForIdle`, against the least the same hand-off can cost: a worker
// thread woken through a condition variable that copies the same bytes with memcpy and
// signals back. Both run in the same process on the same lists; the ratio is of wall-clock
// time, since the copying happens on another thread.

#include "bench/support/ratio_report.h"
#include "lantern/src/common/buffer_transfer_queue.h"
#include "lantern/src/common/command_worker.h"
#include "render-interface/vulkan/vulkan_interface.h"

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr size_t ListCount = 23;
constexpr size_t FrameBytes = 4u << 20;

// Lists of a frame: a few large vertex lists and many small ones, 4 MiB in all.
std::vector<std::vector<uint8_t>> frameLists() {
    std::vector<size_t> sizes(ListCount, 16 * 1024);
    size_t small = 16 * 1024 * (ListCount - 4);
    for (size_t i = 0; i < 4; i++) sizes[i] = (FrameBytes - small) / 4;
    std::vector<std::vector<uint8_t>> lists;
    for (size_t i = 0; i < ListCount; i++) lists.emplace_back(sizes[i], uint8_t(i));
    return lists;
}

struct Gpu {
    std::unique_ptr<rhi::RenderInterface> renderInterface;
    std::unique_ptr<rhi::RenderDevice> device;
    std::unique_ptr<Lantern::CommandWorker> worker;

    bool open() {
        renderInterface = rhi::CreateVulkanInterface();
        if (renderInterface == nullptr) return false;
        device = renderInterface->createDevice("");
        if (device == nullptr) return false;
        worker = std::make_unique<Lantern::CommandWorker>(device.get(), "Bench", rhi::RenderCommandListType::DIRECT);
        return true;
    }
};

void BM_TransferQueue(benchmark::State& state) {
    Gpu gpu;
    if (!gpu.open()) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    const auto lists = frameLists();
    std::vector<Lantern::UploadDestination> destinations(ListCount);
    std::vector<Lantern::UploadRecord> batch(ListCount);
    for (size_t i = 0; i < ListCount; i++) {
        batch[i].data = lists[i].data();
        batch[i].end = lists[i].size();
        batch[i].elementSize = 1;
        batch[i].flags = rhi::RenderBufferFlag::STORAGE;
        batch[i].destination = &destinations[i];
    }
    {
        Lantern::BufferTransferQueue queue(gpu.device.get());
        queue.submit(gpu.worker.get(), batch);  // grows every buffer once
        queue.waitForIdle();
        for (auto _ : state) {
            queue.submit(gpu.worker.get(), batch);
            queue.waitForIdle();
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(FrameBytes));
}
BENCHMARK(BM_TransferQueue)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The reference: the same bytes into plain memory, handed over to a thread and back.
void BM_MemcpyHandOff(benchmark::State& state) {
    const auto lists = frameLists();
    std::vector<std::vector<uint8_t>> targets;
    for (const auto& list : lists) targets.emplace_back(list.size());
    std::mutex mutex;
    std::condition_variable work, idle;
    bool pending = false;
    bool running = true;
    std::thread copier([&] {
        std::unique_lock lock(mutex);
        while (true) {
            work.wait(lock, [&] { return pending || !running; });
            if (!running) break;
            for (size_t i = 0; i < ListCount; i++) std::memcpy(targets[i].data(), lists[i].data(), lists[i].size());
            pending = false;
            idle.notify_all();
        }
    });
    for (auto _ : state) {
        {
            std::lock_guard lock(mutex);
            pending = true;
        }
        work.notify_all();
        std::unique_lock lock(mutex);
        idle.wait(lock, [&] { return !pending; });
    }
    {
        std::lock_guard lock(mutex);
        running = false;
    }
    work.notify_all();
    copier.join();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(FrameBytes));
}
BENCHMARK(BM_MemcpyHandOff)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bench_support::RatioReport report;
    report.label = "transfer queue / memcpy hand-off";
    report.ours = "BM_TransferQueue";
    report.reference = "BM_MemcpyHandOff";
    report.figure = bench_support::Figure::real_time;
    return bench_support::run_with_ratios(argc, argv, {report});
}
