// The debugger reads tile copies as copies made under the render-target mutex, the lock the
// workload thread changes them under; a reader and a writer at once stay apart.
#include "lantern/src/inspector/inspection_adapters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "lantern/src/gpu/queues/frame_shared_state.h"

namespace Lantern {
namespace {

TEST(SharedTileCopies, ACopyIsFoundByIdAndReadWhileTheWorkloadThreadChangesTheCopies) {
    FrameSharedState shared;
    {
        std::lock_guard lock(shared.renderTargetMutex);
        TileCopy& copy = shared.framebufferManager.tileCopies[5];
        copy.id = 5;
        copy.address = 0x400000;
        copy.left = 8;
        copy.top = 16;
        copy.width = 32;
        copy.height = 24;
    }
    SharedTileCopies copies(shared);
    const std::optional<TileCopySummary> found = copies.findTileCopy(5);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->address, 0x400000u);
    EXPECT_EQ(found->width, 32u);
    EXPECT_FALSE(copies.findTileCopy(6));

    std::atomic<bool> done{false};
    std::thread workloadThread([&] {
        for (std::uint64_t id = 100; !done.load(); ++id) {
            std::lock_guard lock(shared.renderTargetMutex);
            std::unordered_map<std::uint64_t, TileCopy>& map = shared.framebufferManager.tileCopies;
            map[id].id = id;
            if (map.size() > 64) map.erase(id - 60);
        }
    });
    for (int i = 0; i < 20000; ++i) {
        const std::optional<TileCopySummary> read = copies.findTileCopy(5);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->id, 5u);
        copies.findTileCopy(std::uint64_t(100 + i % 200));
    }
    done = true;
    workloadThread.join();
}

}  // namespace
}  // namespace Lantern
