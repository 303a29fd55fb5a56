#pragma once
// Pool lists: fixed-capacity allocators over an array of equal items (the header is the
// PoolList of the core services' guest lists). Creating a pool, emptying it, and giving an
// item back; items are taken with pool_take.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// pool_list_init: a0 header, a1 storage, a2 item size, a3 item count, sp+16 doubly linked
// flag (low byte).
void pool_list_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// pool_list_rebuild: a0 header; every item free again, chained in storage order.
void pool_list_rebuild(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// pool_list_remove: a0 header, a1 item (0 = nothing).
void pool_list_remove(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For resident code calling them directly.
void guest_pool_rebuild(std::uint8_t* rdram, std::uint32_t pool);
void guest_pool_remove(std::uint8_t* rdram, std::uint32_t pool, std::uint32_t item);

runtime::GuestFunctionRows pool_list_rows();

}  // namespace game
