// The heap keeps what the device frees each frame: a block of megabytes comes from the heap
// rather than from a fresh mapping, and freeing it leaves the heap as large as it was.
#include "lantern/src/common/heap_retention.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>

namespace {

TEST(HeapRetention, ABlockOfMegabytesComesFromTheHeapAndStaysAfterItIsFreed) {
    Lantern::keepFreedHeapMemory();
    Lantern::keepFreedHeapMemory();  // a second call changes nothing
    constexpr std::size_t kBytes = 4u << 20;
    const struct mallinfo2 before = mallinfo2();
    void* block = std::malloc(kBytes);
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, kBytes);
    const struct mallinfo2 held = mallinfo2();
    EXPECT_EQ(held.hblks, before.hblks) << "the block was given its own mapping";
    std::free(block);
    const struct mallinfo2 after = mallinfo2();
    EXPECT_EQ(after.arena, held.arena) << "freeing the block gave heap memory back to the system";
}

}  // namespace
