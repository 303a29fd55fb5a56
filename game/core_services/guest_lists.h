#pragma once
// Intrusive lists in guest memory. A GuestList is a 16-byte header over elements that carry
// their own links (or, in the indirect form, point to a separate link record); a PoolList is
// a 24-byte header over a fixed array of equal items with a free chain and a used chain.
// Neither takes a lock: callers hold whatever guards the records.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// GuestList header.
namespace guest_list {
inline constexpr std::uint32_t kIndirect = 0x0;  // u8
inline constexpr std::uint32_t kDoubly = 0x1;    // u8
inline constexpr std::uint32_t kCount = 0x4;     // s32
inline constexpr std::uint32_t kHead = 0x8;
inline constexpr std::uint32_t kTail = 0xC;
inline constexpr std::uint32_t kSize = 0x10;
// Link words of an element (or of its link record).
inline constexpr std::uint32_t kNext = 0x0;
inline constexpr std::uint32_t kPrevious = 0x4;
}  // namespace guest_list

// PoolList header.
namespace pool_list {
inline constexpr std::uint32_t kDoubly = 0x00;  // u8
inline constexpr std::uint32_t kItemCount = 0x04;
inline constexpr std::uint32_t kItemSize = 0x08;
inline constexpr std::uint32_t kStorage = 0x0C;
inline constexpr std::uint32_t kFirstUsed = 0x10;
inline constexpr std::uint32_t kFirstFree = 0x14;
inline constexpr std::uint32_t kSize = 0x18;
// Item links.
inline constexpr std::uint32_t kNext = 0x0;
inline constexpr std::uint32_t kPrevious = 0x4;
}  // namespace pool_list

// For resident code calling them directly.
void guest_list_insert(std::uint8_t* rdram, std::uint32_t list, std::uint32_t element, std::uint32_t before);
void guest_list_remove(std::uint8_t* rdram, std::uint32_t list, std::uint32_t element);
std::uint32_t guest_pool_take(std::uint8_t* rdram, std::uint32_t pool);

// list_insert: a0 list, a1 element (0 = nothing), a2 element to insert before (0 = append).
void list_insert(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// list_remove: a0 list, a1 element (0 = nothing).
void list_remove(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// pool_take: a0 pool; v0 the item, 0 when the pool is exhausted.
void pool_take(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows guest_list_rows();

}  // namespace game
