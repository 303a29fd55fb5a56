#pragma once
// Moving a relocatable heap block (one whose owner cell is the only way to it) down into free
// space below it, as the heap compaction between modes and the trimming of a loaded recording
// both do. The caller holds g_heap_lock.
#include <cstdint>

#include "runtime/base/guest_cpu_context.h"

namespace game {

// A new block header at `at` linked between `previous` and `next` (or made the heap's last
// block): the magic, `size`, `used`, no owner cell, tag or references.
void heap_header_insert(std::uint8_t* rdram, std::uint32_t heap, std::uint32_t at, std::uint32_t previous,
                        std::uint32_t next, std::uint32_t size, bool used);

// Where `block` of `heap` would move: the first free block below it that is at least as large,
// or the free block right below it however small (the two then share the room); 0 when there
// is none. Headers are addresses of HeapBlockHeaders.
std::uint32_t heap_move_target(const std::uint8_t* rdram, std::uint32_t heap, std::uint32_t block);

// Moves `block` into `target` (from heap_move_target): the target takes the block's owner
// cell, tag and reference count, the owner cell gets the new data address, the data is copied
// with the game's memmove, what the target does not need is split off, and the old place is
// freed and merged with its free neighbours.
void heap_block_move(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t heap, std::uint32_t block,
                     std::uint32_t target);

}  // namespace game
