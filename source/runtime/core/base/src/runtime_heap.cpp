// The guest heap: a two-level segregated allocator with 32 power-of-two bins. Every free
// fragment sits in the bin of its size class; a request is rounded up to a power of two, so
// any fragment of the lowest non-empty bin at or above its class fits, and allocation and
// release are a few bit scans with no list searching. Fragments are chained in address order
// so a freed block merges with free neighbours. All links are 32-bit offsets from the region
// start, 0 meaning none, which keeps the whole structure valid guest data.
#include "runtime/base/runtime_heap.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "runtime/base/guest_memory.h"

namespace runtime {

namespace {

// A free fragment's fields, free links included, take 24 bytes, so the smallest fragment can hold
// them. Fragment sizes are all multiples of this value.
constexpr std::uint32_t kMinimumFragment = 32;
constexpr std::uint64_t kCapacityLimit = std::uint64_t{1} << 31;

// Header field offsets.
constexpr std::uint32_t kBins = 0;
// Bit n is set exactly while bin n has a fragment; insert_free and unlink_free keep the two in
// step.
constexpr std::uint32_t kNonemptyBins = 128;
constexpr std::uint32_t kCapacity = 132;
constexpr std::uint32_t kAllocated = 136;
constexpr std::uint32_t kPeakAllocated = 140;
constexpr std::uint32_t kPeakRequest = 144;
constexpr std::uint32_t kOomCount = 148;

// Fragment field offsets.
constexpr std::uint32_t kNext = 0;
constexpr std::uint32_t kPrev = 4;
constexpr std::uint32_t kSize = 8;
constexpr std::uint32_t kUsed = 12;
// The free links mean something only while the fragment sits in a bin.
constexpr std::uint32_t kNextFree = 16;
constexpr std::uint32_t kPrevFree = 20;

// Typed access to a heap through offsets from its start. It holds nothing but the base pointer, so
// each call makes its own. Offset 0 is the heap header, which is why it can stand for no fragment.
class HeapView {
public:
    explicit HeapView(const GuestHeap* heap) : base_(reinterpret_cast<std::uint8_t*>(const_cast<GuestHeap*>(heap))) {}

    std::uint32_t u32(std::uint32_t offset) const {
        std::uint32_t value;
        std::memcpy(&value, base_ + offset, sizeof(value));
        return value;
    }
    void set_u32(std::uint32_t offset, std::uint32_t value) { std::memcpy(base_ + offset, &value, sizeof(value)); }
    // Copied bytewise because the 64-bit counter at offset 148 is not 8-byte aligned.
    std::uint64_t u64(std::uint32_t offset) const {
        std::uint64_t value;
        std::memcpy(&value, base_ + offset, sizeof(value));
        return value;
    }
    void set_u64(std::uint32_t offset, std::uint64_t value) { std::memcpy(base_ + offset, &value, sizeof(value)); }
    bool used(std::uint32_t fragment) const { return base_[fragment + kUsed] != 0; }
    void set_used(std::uint32_t fragment, bool used) { base_[fragment + kUsed] = used ? 1 : 0; }

    // The reverse of payload_of; it gives a real fragment only for a payload pointer of this same
    // heap.
    std::uint32_t offset_of(const void* payload) const {
        return static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(payload) - base_) -
               kGuestHeapFragmentHeaderSize;
    }
    void* payload_of(std::uint32_t fragment) const { return base_ + fragment + kGuestHeapFragmentHeaderSize; }

    std::uint32_t bin_head(int bin) const { return u32(kBins + 4u * static_cast<std::uint32_t>(bin)); }
    void set_bin_head(int bin, std::uint32_t fragment) {
        set_u32(kBins + 4u * static_cast<std::uint32_t>(bin), fragment);
    }

    // Puts the fragment at the front of its bin. Its size must already be final, since the bin is
    // derived from it.
    void insert_free(std::uint32_t fragment) {
        int bin = bin_of_size(u32(fragment + kSize));
        std::uint32_t head = bin_head(bin);
        set_u32(fragment + kNextFree, head);
        set_u32(fragment + kPrevFree, 0);
        if (head != 0) set_u32(head + kPrevFree, fragment);
        set_bin_head(bin, fragment);
        set_u32(kNonemptyBins, u32(kNonemptyBins) | (1u << bin));
    }

    // Must run before the fragment's size changes, or it would look in the wrong bin.
    void unlink_free(std::uint32_t fragment) {
        int bin = bin_of_size(u32(fragment + kSize));
        std::uint32_t next = u32(fragment + kNextFree);
        std::uint32_t prev = u32(fragment + kPrevFree);
        if (prev != 0)
            set_u32(prev + kNextFree, next);
        else
            set_bin_head(bin, next);
        if (next != 0) set_u32(next + kPrevFree, prev);
        if (bin_head(bin) == 0) set_u32(kNonemptyBins, u32(kNonemptyBins) & ~(1u << bin));
    }

    // Makes the bytes of `fragment` beyond `size` a free fragment of their own, when they are
    // large enough to be one.
    void split(std::uint32_t fragment, std::uint32_t size) {
        std::uint32_t leftover = u32(fragment + kSize) - size;
        // Sizes are multiples of 32, so a leftover below 32 is 0 and the fragment already fits
        // exactly.
        if (leftover < kMinimumFragment) return;
        std::uint32_t rest = fragment + size;
        std::uint32_t next = u32(fragment + kNext);
        set_u32(rest + kNext, next);
        set_u32(rest + kPrev, fragment);
        set_u32(rest + kSize, leftover);
        set_used(rest, false);
        if (next != 0) set_u32(next + kPrev, rest);
        set_u32(fragment + kNext, rest);
        set_u32(fragment + kSize, size);
        insert_free(rest);
    }

    // Appends the fragment after `fragment` to it.
    void absorb_next(std::uint32_t fragment) {
        std::uint32_t next = u32(fragment + kNext);
        std::uint32_t after = u32(next + kNext);
        set_u32(fragment + kSize, u32(fragment + kSize) + u32(next + kSize));
        set_u32(fragment + kNext, after);
        if (after != 0) set_u32(after + kPrev, fragment);
    }

    // Bin n holds sizes from 32 * 2^n up to just below twice that: 32 gives 0, 96 gives 1, 1024
    // gives 5. A size below 32 would give -1.
    static int bin_of_size(std::uint32_t size) { return std::bit_width(size / kMinimumFragment) - 1; }

private:
    std::uint8_t* base_;
};

// Request and header together are rounded up, so a sum of 100 takes 128 and a sum of 128 stays.
// The caller must keep the sum within 2^31, as bit_ceil has no 32-bit result beyond it.
std::uint32_t fragment_size_for(std::uint32_t request) {
    return std::max(kMinimumFragment, std::bit_ceil(request + kGuestHeapFragmentHeaderSize));
}

// Masks off the smaller bins and takes the lowest bit left: with bins 3 and 5 filled, a search
// from 4 gives 5, and one from 6 gives -1.
int lowest_nonempty_bin_from(std::uint32_t nonempty_bins, int bin) {
    std::uint32_t candidates = nonempty_bins & ~((1u << bin) - 1u);
    return candidates == 0 ? -1 : std::countr_zero(candidates);
}

struct RuntimeHeapState {
    GuestHeap* heap = nullptr;
};

RuntimeHeapState& runtime_heap_state() {
    static RuntimeHeapState instance;
    return instance;
}

}  // namespace

// Builds the heap inside the region itself: the header, then one free fragment spanning the whole
// capacity. Returns null for a region that is null, not 16-byte aligned or too small.
GuestHeap* guest_heap_init(void* region, std::uint64_t size) {
    if (region == nullptr || reinterpret_cast<std::uintptr_t>(region) % 16 != 0 || size < kGuestHeapMinimumRegion) {
        return nullptr;
    }
    GuestHeap* heap = static_cast<GuestHeap*>(region);
    HeapView view(heap);
    // Empties the bins and zeroes the counters, which insert_free below reads.
    std::memset(region, 0, kGuestHeapHeaderSize);
    std::uint64_t capacity = std::min<std::uint64_t>(size - kGuestHeapHeaderSize, kCapacityLimit);
    // Rounding down to whole minimum fragments is what keeps later split sizes multiples of 32.
    capacity -= capacity % kMinimumFragment;
    view.set_u32(kCapacity, static_cast<std::uint32_t>(capacity));

    constexpr std::uint32_t first = kGuestHeapHeaderSize;
    view.set_u32(first + kNext, 0);
    view.set_u32(first + kPrev, 0);
    view.set_u32(first + kSize, static_cast<std::uint32_t>(capacity));
    view.set_used(first, false);
    view.insert_free(first);
    return heap;
}

void* guest_heap_alloc(GuestHeap* heap, std::uint32_t size) {
    HeapView view(heap);
    // Recorded before any check, so zero-sized and failed requests count towards the peak too.
    view.set_u32(kPeakRequest, std::max(view.u32(kPeakRequest), size));
    if (size == 0) return nullptr;

    std::uint32_t capacity = view.u32(kCapacity);
    int bin = -1;
    std::uint32_t fragment_size = 0;
    // The header is subtracted from the capacity instead of added to the size, because a size near
    // 2^32 would wrap and seem to fit.
    if (size <= capacity - kGuestHeapFragmentHeaderSize) {
        fragment_size = fragment_size_for(size);
        bin = lowest_nonempty_bin_from(view.u32(kNonemptyBins), HeapView::bin_of_size(fragment_size));
    }
    // Reached both by a request larger than the heap and by one for which no bin has a fragment.
    if (bin < 0) {
        view.set_u64(kOomCount, view.u64(kOomCount) + 1);
        return nullptr;
    }

    std::uint32_t fragment = view.bin_head(bin);
    view.unlink_free(fragment);
    view.split(fragment, fragment_size);
    view.set_used(fragment, true);
    // After the split the fragment is exactly fragment_size long, so guest_heap_free later
    // subtracts the same amount.
    std::uint32_t allocated = view.u32(kAllocated) + fragment_size;
    view.set_u32(kAllocated, allocated);
    view.set_u32(kPeakAllocated, std::max(view.u32(kPeakAllocated), allocated));
    return view.payload_of(fragment);
}

// The block must be a live payload of this heap. Merging with both neighbours means two free
// fragments never lie side by side, so one step each way is enough. Freeing 32 bytes between free
// fragments of 64 and 96 leaves one of 192, in bin 2.
void guest_heap_free(GuestHeap* heap, void* block) {
    if (block == nullptr) return;
    HeapView view(heap);
    std::uint32_t fragment = view.offset_of(block);
    view.set_used(fragment, false);
    view.set_u32(kAllocated, view.u32(kAllocated) - view.u32(fragment + kSize));

    std::uint32_t prev = view.u32(fragment + kPrev);
    std::uint32_t next = view.u32(fragment + kNext);
    if (next != 0 && !view.used(next)) {
        // Neighbours leave their bins at their old size, before absorb_next changes it.
        view.unlink_free(next);
        view.absorb_next(fragment);
    }
    if (prev != 0 && !view.used(prev)) {
        view.unlink_free(prev);
        view.absorb_next(prev);
        // The merged fragment starts at the previous one's header, so that is what goes into a
        // bin.
        fragment = prev;
    }
    view.insert_free(fragment);
}

GuestHeapStatistics guest_heap_statistics(const GuestHeap* heap) {
    HeapView view(heap);
    return {view.u32(kCapacity),    view.u32(kAllocated), view.u32(kPeakAllocated),
            view.u32(kPeakRequest), view.u64(kOomCount),  view.u32(kNonemptyBins)};
}

// The start is rounded up to 16 bytes, as guest_heap_init demands: 0x80100004 becomes 0x80100010.
// It must lie below kRuntimeHeapEnd, since the size is an unsigned difference. If the region is
// refused, the stored heap is null and later allocations return null.
void init_runtime_heap(std::uint8_t* rdram, std::uint32_t start_guest_address) {
    std::uint32_t start = (start_guest_address + 15u) & ~15u;
    std::uint32_t size = kRuntimeHeapEnd - start;
    std::printf("Initializing runtime heap at offset 0x%08X with size 0x%08X\n", host_offset(start), size);
    runtime_heap_state().heap = guest_heap_init(rdram + host_offset(start), size);
}

void* runtime_heap_alloc(std::uint8_t* rdram, std::uint32_t size) {
    (void)rdram;
    GuestHeap* heap = runtime_heap_state().heap;
    return heap != nullptr ? guest_heap_alloc(heap, size) : nullptr;
}

// Does nothing while there is no heap; a null block is ignored as well.
void runtime_heap_free(std::uint8_t* rdram, void* block) {
    (void)rdram;
    GuestHeap* heap = runtime_heap_state().heap;
    if (heap != nullptr) guest_heap_free(heap, block);
}

GuestHeap* runtime_heap() { return runtime_heap_state().heap; }

}  // namespace runtime
