#pragma once
// Resource slots: the 64 places a numbered ROM resource is loaded into. A slot takes a heap
// block, its bytes come from the ROM plain, LZSS or DEFLATE, in the calling thread or in the
// resource-loading thread, and a resource with a chunk directory is then linked in place.
#include <cstdint>
#include <optional>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kResourceSlotCount = 64;
inline constexpr std::uint32_t kResourceSlotSize = 20;

// Per-id tables of the game's data, indexed by resource id.
inline constexpr std::uint32_t kResourceKindPlain = 0;
inline constexpr std::uint32_t kResourceKindLzss = 1;
inline constexpr std::uint32_t kResourceIdLimit = 256;

namespace resource_slot {
inline constexpr std::uint32_t kReadDone = 0x00;
inline constexpr std::uint32_t kLinked = 0x01;
inline constexpr std::uint32_t kPinned = 0x02;
inline constexpr std::uint32_t kHasChunks = 0x03;
inline constexpr std::uint32_t kMirrorState = 0x04;
inline constexpr std::uint32_t kRelocatable = 0x05;  // s8
inline constexpr std::uint32_t kId = 0x06;
inline constexpr std::uint32_t kBlockSize = 0x08;
inline constexpr std::uint32_t kData = 0x0C;  // data address, or the handle when relocatable; 0 = free
inline constexpr std::uint32_t kLinkedAddress = 0x10;
}  // namespace resource_slot

inline constexpr std::uint32_t resource_slot_address(std::uint32_t slot) {
    return g_resource_slots.address + kResourceSlotSize * slot;
}

// The slot's data address (read through the handle cell when relocatable).
std::uint32_t resource_data_address(const std::uint8_t* rdram, std::uint32_t slot);

// The size of the loaded resource whose data starts at `data` (the ROM's size table's word for
// its id), or nothing when no slot holds data there.
std::optional<std::uint32_t> resource_bytes_at(const std::uint8_t* rdram, std::uint32_t data);

// For resident code: resource_read with its slot put in s8 (s8 itself is preserved).
void call_resource_read(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t slot);

// resource_load: a0 id, a1 non-zero = always a new slot, a2 non-zero = read in the
// resource-loading thread, a3 relocatable (s8), sp+16 heap (0 = default); v0 slot or -1.
void resource_load(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// resource_read: the slot in s8.
void resource_read(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// resource_mark_ready: a0 slot.
void resource_mark_ready(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// resource_find: a0 id, a1 relocatable (s8; negative = any); v0 slot or -1.
void resource_find(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// resource_unload, resource_pin: a0 slot.
void resource_unload(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void resource_pin(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// resource_slot_ready: a0 slot; v0 the has-chunks byte (signed) when the slot has data and
// is linked, else 0.
void resource_slot_ready(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// resource_get_data: a0 slot; v0 the data word. resource_touch_stub: does nothing.
void resource_get_data(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void resource_touch_stub(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For resident code calling them directly.
std::int32_t guest_resource_slot_ready(const std::uint8_t* rdram, std::uint32_t slot);

runtime::GuestFunctionRows resource_slot_rows();

// The widths in the address home, checked against the layouts here.
static_assert(g_resource_slots.width == kResourceSlotSize * kResourceSlotCount);

}  // namespace game
