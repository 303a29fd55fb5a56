/*
 * Checks a heap that lives inside a caller-supplied region and hands out fragments, each with a
 * 16-byte header in front of the block the caller gets. Small tests pin down the size rules, the
 * failure counters and the merging of free neighbours, and a long random run compares the heap
 * with a model of the live blocks. The tests read fragment sizes straight from the header, so they
 * depend on its layout as well as on the heap's functions. The region has to outlive the heap,
 * because the heap's state is stored in it.
 */
#include "runtime/base/runtime_heap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <random>

#include "runtime/base/guest_memory.h"

namespace {

using runtime::GuestHeap;

// Owns 16-byte aligned memory for a heap. The allocation is rounded up to a multiple of 16 (200
// becomes 208), while size keeps the requested number.
struct AlignedRegion {
    explicit AlignedRegion(std::size_t size)
        : bytes(static_cast<std::uint8_t*>(::operator new ((size + 15) & ~std::size_t{15}, std::align_val_t{16}))),
          size(size) {}
    // Memory from an aligned new must be released with the same alignment.
    ~AlignedRegion() { ::operator delete (bytes, std::align_val_t{16}); }
    std::uint8_t* bytes;
    std::size_t size;
};

// Reads the fragment size from the block's header: the header starts 16 bytes before the block and
// the size is at offset 8 in it, so it is read at block - 8. The size counts the header too.
std::uint32_t fragment_size_of(const void* block) {
    std::uint32_t size;
    std::memcpy(&size, static_cast<const std::uint8_t*>(block) - 16 + 8, sizeof(size));
    return size;
}

TEST(GuestHeap, RefusesUnusableRegions) {
    AlignedRegion region(256);
    EXPECT_EQ(runtime::guest_heap_init(nullptr, 256), nullptr);
    // The heap's own header takes 160 bytes and the smallest fragment 32, so 192 is the least that
    // works; 191 leaves 31.
    EXPECT_EQ(runtime::guest_heap_init(region.bytes, 191), nullptr);
    // 200 bytes would be enough, so the refusal comes from the start address, which is not a
    // multiple of 16.
    EXPECT_EQ(runtime::guest_heap_init(region.bytes + 8, 200), nullptr);
    EXPECT_NE(runtime::guest_heap_init(region.bytes, 192), nullptr);
}

TEST(GuestHeap, CapacityIsTheRegionAfterTheHeaderInWholeFragments) {
    AlignedRegion region(0x10000);
    GuestHeap* heap = runtime::guest_heap_init(region.bytes, 0x10000 - 7);
    // 65536 - 7 - 160 = 65369, of which 2042 whole fragments of 32 bytes, or 65344 bytes, are
    // usable.
    EXPECT_EQ(runtime::guest_heap_statistics(heap).capacity, ((0x10000u - 7u - 160u) / 32u) * 32u);
}

TEST(GuestHeap, RequestsRoundUpToPowerOfTwoFragments) {
    AlignedRegion region(0x10000);
    GuestHeap* heap = runtime::guest_heap_init(region.bytes, region.size);
    // The fragment is the request plus the 16-byte header, rounded up to a power of two: 16 + 16 =
    // 32 fits exactly, while 17 + 16 = 33 needs 64.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {{1, 32},  {16, 32},  {17, 64},
                                                             {48, 64}, {49, 128}, {1000, 1024}};
    for (auto [request, fragment] : cases) {
        SCOPED_TRACE(request);
        void* block = runtime::guest_heap_alloc(heap, request);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
        EXPECT_EQ(fragment_size_of(block), fragment);
    }
}

TEST(GuestHeap, FailedRequestsAreCountedAndTheLargestRequestIsKept) {
    AlignedRegion region(0x1000);
    GuestHeap* heap = runtime::guest_heap_init(region.bytes, region.size);
    std::uint32_t capacity = runtime::guest_heap_statistics(heap).capacity;
    EXPECT_EQ(runtime::guest_heap_alloc(heap, 0), nullptr);
    // With the header this is capacity + 1, one byte more than an empty heap can give.
    EXPECT_EQ(runtime::guest_heap_alloc(heap, capacity - 15), nullptr);
    // Adding the header in 32 bits would wrap round to 15, which must not pass for a small
    // request.
    EXPECT_EQ(runtime::guest_heap_alloc(heap, 0xFFFFFFFFu), nullptr);
    auto stats = runtime::guest_heap_statistics(heap);
    // Two and not three: the request for 0 bytes returns null without counting as out of memory.
    EXPECT_EQ(stats.oom_count, 2u);
    EXPECT_EQ(stats.peak_request, 0xFFFFFFFFu);
    EXPECT_EQ(stats.allocated, 0u);
}

TEST(GuestHeap, FreeingNeighboursInEitherOrderLeavesOneFreeFragment) {
    for (bool first_then_second : {true, false}) {
        SCOPED_TRACE(first_then_second);
        AlignedRegion region(0x1000);
        GuestHeap* heap = runtime::guest_heap_init(region.bytes, region.size);
        std::uint32_t capacity = runtime::guest_heap_statistics(heap).capacity;
        // 100 + 16 = 116 rounds up to a fragment of 128, so a and b together make 256.
        void* a = runtime::guest_heap_alloc(heap, 100);
        void* b = runtime::guest_heap_alloc(heap, 100);
        void* c = runtime::guest_heap_alloc(heap, 100);
        runtime::guest_heap_free(heap, first_then_second ? a : b);
        runtime::guest_heap_free(heap, first_then_second ? b : a);
        // The merged fragment keeps the header at the lower address, so the size is read through a
        // in both orders, even though a has been freed.
        EXPECT_EQ(fragment_size_of(a), 256u) << "a and b merge while c stays in use";
        EXPECT_EQ(runtime::guest_heap_statistics(heap).allocated, 128u);

        runtime::guest_heap_free(heap, c);
        EXPECT_EQ(fragment_size_of(a), capacity) << "freeing c joins both sides into one fragment";
        EXPECT_EQ(runtime::guest_heap_statistics(heap).allocated, 0u);
        // With one free fragment left, the next block starts at the front of the region again.
        EXPECT_EQ(runtime::guest_heap_alloc(heap, 100), a);
    }
}

// Random allocations and frees checked against a model of which bytes are owned: blocks never
// overlap, stay inside the region, and the accounting matches.
TEST(GuestHeap, RandomUseKeepsBlocksDisjointAndAccountingExact) {
    constexpr std::size_t kRegion = 1 << 20;
    AlignedRegion region(kRegion);
    GuestHeap* heap = runtime::guest_heap_init(region.bytes, kRegion);
    // A fixed seed, so a failing step can be reproduced.
    std::mt19937 random(1234);
    std::map<std::uint8_t*, std::uint32_t> live;  // block -> fragment size
    std::uint64_t expected_allocated = 0;
    for (int step = 0; step < 20000; ++step) {
        if (live.empty() || random() % 3 != 0) {
            std::uint32_t request = 1 + random() % 3000;
            auto* block = static_cast<std::uint8_t*>(runtime::guest_heap_alloc(heap, request));
            // A full heap is a normal outcome here; the model stays as it is and a later step
            // frees something.
            if (block == nullptr) continue;
            // The first possible block follows the 160-byte heap header and its own 16-byte
            // fragment header.
            ASSERT_GE(block, region.bytes + 176);
            ASSERT_LE(block + request, region.bytes + kRegion);
            // Finds the first live block at or after the new one. If the heap handed out a live
            // block again, it would find itself here and fail the next check.
            auto next = live.lower_bound(block);
            if (next != live.end()) {
                ASSERT_LE(block + request, next->first - 16);
            }
            if (next != live.begin()) {
                auto previous = std::prev(next);
                // The previous fragment starts 16 bytes before its block and must end, over its
                // full rounded size, no later than the new block's header.
                ASSERT_LE(previous->first - 16 + previous->second, block - 16);
            }
            // Writes over the whole request, so that any heap bookkeeping lying inside it would be
            // destroyed and show up in later steps.
            std::memset(block, 0xA5, request);
            live[block] = fragment_size_of(block);
            expected_allocated += fragment_size_of(block);
        } else {
            auto victim = live.begin();
            std::advance(victim, random() % live.size());
            // Must happen before the erase, which invalidates the iterator.
            expected_allocated -= victim->second;
            runtime::guest_heap_free(heap, victim->first);
            live.erase(victim);
        }
        ASSERT_EQ(runtime::guest_heap_statistics(heap).allocated, expected_allocated);
    }
    for (auto& [block, size] : live) runtime::guest_heap_free(heap, block);
    EXPECT_EQ(runtime::guest_heap_statistics(heap).allocated, 0u);
    // Half the capacity is 524208 bytes; with the header it rounds up to a 524288-byte fragment,
    // which free memory left in small pieces could not supply.
    EXPECT_NE(runtime::guest_heap_alloc(heap, runtime::guest_heap_statistics(heap).capacity / 2), nullptr)
        << "everything freed must merge back into one fragment";
}

}  // namespace
