#pragma once
// The resource-loading thread (guest thread 8), which reads the slots that resource_load hands
// it one request at a time, the routine that links a slot again after its block moved, and
// the small slot routines: poll, find in any variant, unpin.
#include <cstdint>

#include "game/symbols/boot_segment_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::int32_t kResourceLoaderPriority = 3;

// resource_load_thread: the thread entry; never returns.
void resource_load_thread(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// resource_relink: a0 slot; links its chunks in the moved-block mode.
void resource_relink(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// resource_slot_state_get: a0 slot; v0 its usable flag (signed byte), 0 for no slot.
void resource_slot_state_get(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// resource_find_any: a0 resource id; v0 the first slot holding it in any variant, or -1.
void resource_find_any(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// resource_unpin: a0 slot; lowers its block's reference count and clears its pinned byte.
void resource_unpin(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows resource_loader_rows();

}  // namespace game
