#pragma once
// The heap in guest memory above the game and any mod code: a constant-time allocator whose
// bookkeeping lives inside the heap region itself as 32-bit offsets, so the whole structure is
// guest data.
#include <cstdint>

namespace runtime {

// A heap laid out at the start of its region; a plain host pointer to that region.
struct GuestHeap;

inline constexpr std::uint32_t kGuestHeapHeaderSize = 160;
inline constexpr std::uint32_t kGuestHeapFragmentHeaderSize = 16;
inline constexpr std::uint32_t kGuestHeapMinimumRegion = 192;

// Lays a heap over `region` (16-byte aligned, at least 192 bytes); null when it cannot.
GuestHeap* guest_heap_init(void* region, std::uint64_t size);
// A block of at least `size` bytes, or null (0, or no fragment large enough).
void* guest_heap_alloc(GuestHeap* heap, std::uint32_t size);
// Frees a block of this heap (null: nothing), merging it with free neighbours.
void guest_heap_free(GuestHeap* heap, void* block);

struct GuestHeapStatistics {
    std::uint32_t capacity;
    std::uint32_t allocated;
    std::uint32_t peak_allocated;
    std::uint32_t peak_request;
    std::uint64_t oom_count;
    std::uint32_t nonempty_bins;
};
GuestHeapStatistics guest_heap_statistics(const GuestHeap* heap);

// The runtime heap: from `start_guest_address` (aligned up to 16) to the end of the guest
// read/write window at 0xA0000000.
inline constexpr std::uint32_t kRuntimeHeapEnd = 0xA0000000u;
void init_runtime_heap(std::uint8_t* rdram, std::uint32_t start_guest_address);
void* runtime_heap_alloc(std::uint8_t* rdram, std::uint32_t size);
void runtime_heap_free(std::uint8_t* rdram, void* block);
GuestHeap* runtime_heap();

}  // namespace runtime
