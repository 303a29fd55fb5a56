#pragma once
// Services on the game heap's records kept with the vehicle simulation's code: formatting a
// range as a heap, sub-heaps made inside a block of another heap and removed again, the
// largest free block, and plain reference-count steps.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// heap_format: t2 heap record (its end already stored), a0 identifier (the cells of each
// later handle table), a1 handle count (both 16-bit). The caller holds g_heap_lock or is
// alone.
void heap_format(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// heap_create: a0 parent (0 = the game heap), a1 size, a2 handle count, a3 identifier; v0 the
// new heap, 0 when the parent cannot hold it.
void heap_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// heap_destroy: a0 a heap made by heap_create.
void heap_destroy(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// heap_largest_free: a0 heap (0 = the game heap); v0 the largest free block's size.
void heap_largest_free(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// heap_block_retain, heap_block_release: a0 an address inside a tag-0 block.
void heap_block_retain(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void heap_block_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows heap_management_rows();

}  // namespace game
