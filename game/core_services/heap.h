#pragma once
// The game heap: the guest RAM above the program, and sub-heaps carved out of it, as chains
// of blocks behind 32-byte headers. Blocks are taken first fit from the bottom, from the top
// for long-lived buffers, or through a handle cell for blocks that may move; freed memory is
// filled with a pattern and merged with free neighbours.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_function_row.h"
#include "runtime/base/guest_memory.h"

namespace game {

// A heap end above this means more than 4 MiB of RAM.
inline constexpr std::uint32_t kExpandedRamThreshold = runtime::kGuestMemoryBase + 0x400001u;

inline constexpr std::uint32_t kHeapMagic = 0xFEDCBA98u;
inline constexpr std::uint32_t kHeapFillPattern = 0x7FFF0BADu;
inline constexpr std::uint8_t kHeapTagData = 0;
inline constexpr std::uint8_t kHeapTagBookkeeping = 1;

// Heap, at the start of the memory it manages.
namespace heap_record {
inline constexpr std::uint32_t kMagic = 0x00;
inline constexpr std::uint32_t kNext = 0x04;
inline constexpr std::uint32_t kFirstBlock = 0x08;
inline constexpr std::uint32_t kLastBlock = 0x0C;
inline constexpr std::uint32_t kEnd = 0x10;
inline constexpr std::uint32_t kCellsPerTable = 0x14;  // u16
inline constexpr std::uint32_t kFirstTable = 0x18;     // embedded HeapHandleTable
inline constexpr std::uint32_t kSize = 0x24;
}  // namespace heap_record

// HeapHandleTable: the first lives in the heap record, later ones are 12-byte blocks.
namespace handle_table {
inline constexpr std::uint32_t kCount = 0x0;
inline constexpr std::uint32_t kCells = 0x4;  // 0 = not allocated yet
inline constexpr std::uint32_t kNext = 0x8;
inline constexpr std::uint32_t kSize = 0xC;
}  // namespace handle_table

// HeapBlockHeader, immediately before each block's data.
namespace heap_block {
inline constexpr std::uint32_t kMagic = 0x00;
inline constexpr std::uint32_t kNext = 0x04;
inline constexpr std::uint32_t kPrevious = 0x08;
inline constexpr std::uint32_t kSize = 0x0C;
inline constexpr std::uint32_t kOwnerCell = 0x10;
inline constexpr std::uint32_t kUsed = 0x14;      // u8
inline constexpr std::uint32_t kTag = 0x15;       // u8
inline constexpr std::uint32_t kRefCount = 0x16;  // u8
inline constexpr std::uint32_t kHeaderSize = 0x20;
}  // namespace heap_block

// --- Host-side operations on the heap records (the caller holds g_heap_lock) ---

// The heap a guest routine means: 0 stands for the first heap of g_heap_list.
std::uint32_t heap_or_default(const std::uint8_t* rdram, std::uint32_t heap);
// First fit from the bottom; the data address, or 0 (and a record) when no free block holds
// the request.
std::uint32_t heap_take_first_fit(std::uint8_t* rdram, std::uint32_t heap, std::uint32_t size, std::uint32_t owner_cell,
                                  std::uint8_t tag);
// Last fit from the top; the data address, or 0 (and a record).
std::uint32_t heap_take_from_top(std::uint8_t* rdram, std::uint32_t heap, std::uint32_t size);
// The header of the block with `tag` that holds `address` (or whose handle `address` is), or 0.
std::uint32_t heap_block_of(const std::uint8_t* rdram, std::uint32_t heap, std::uint32_t address, std::uint8_t tag);
// The innermost heap whose range holds `address`, or 0.
std::uint32_t heap_holding(const std::uint8_t* rdram, std::uint32_t address);
// Frees the block with `tag` holding `address` (or whose handle it is); an address in no
// heap or no such block is ignored.
void heap_release_block(std::uint8_t* rdram, std::uint32_t address, std::uint8_t tag);
// Whether a link of `heap`'s block chain may be followed: a whole block header inside guest RAM
// and inside the heap's range. A damaged chain (a block overwritten by a stray writer) can hold
// any value; walkers check each link before they read behind it.
bool heap_link_inside(const std::uint8_t* rdram, std::uint32_t heap, std::uint32_t block);
// The one record of a walk stopped at a bad link: "HEAP_FATAL: heap 0x...: block 0x... links
// to 0x..., outside the heap; the walk stops." (`from` is the heap itself for its first link).
void report_bad_heap_link(std::uint32_t heap, std::uint32_t from, std::uint32_t link);
// Writes the fill pattern over bytes / 4 words (inside guest RAM only).
void heap_fill(std::uint8_t* rdram, std::uint32_t address, std::uint32_t bytes);

// Takes and gives back g_heap_lock.
void take_heap_lock(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void give_heap_lock(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// --- Guest routines ---

// heap_init: a0 cells of the first handle table, a1 cells of each later table (16-bit).
void heap_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// mem_alloc, mem_alloc_top, mem_alloc_handle: a0 heap (0 = default), a1 size; v0 the data
// address (the handle for mem_alloc_handle), 0 when the heap is exhausted.
void mem_alloc(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void mem_alloc_top(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void mem_alloc_handle(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// heap_alloc_first_fit: a0 size, a2 heap, t0 owner cell, t1 tag (low byte); v0 data address.
void heap_alloc_first_fit(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// mem_free: a0 an address inside the block, or its handle.
void mem_free(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// mem_free_block: a1 address or handle, a2 tag; a0 is not read.
void mem_free_block(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// mem_block_ref: a0 address inside a tag-0 block, a1 0 = raise, otherwise lower.
void mem_block_ref(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// heap_block_size: a0 address; v0 the block's size field, 0 when no block holds it.
void heap_block_size(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// heap_find_block: a0 heap, a1 address or handle, a2 tag; v0 header or 0.
void heap_find_block(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// heap_find_by_address: a0 address; v0 heap or 0.
void heap_find_by_address(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// mem_fill_pattern: a0 address, a1 byte count.
void mem_fill_pattern(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows heap_rows();

}  // namespace game
