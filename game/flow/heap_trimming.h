#pragma once
// Cutting a heap block down to a new size, and moving a relocatable block as low as it can go,
// as the opening of a recording does with the note's data and the inflated body. Both take
// the heap lock and accept any address inside the block's data or the handle cell that owns
// it.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// heap_block_resize: a0 address or handle cell, a1 new size in bytes.
void heap_block_resize(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// heap_block_move_down: a0 the handle cell (or an address) of a block with an owner cell.
void heap_block_move_down(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows heap_trimming_rows();

}  // namespace game
