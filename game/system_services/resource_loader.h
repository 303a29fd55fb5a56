#pragma once
// The resource-loading thread (guest thread 8), which reads the slots that resource_load hands
// it one request at a time, and the routine that links a slot again after its block moved.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// The loader's own thread record, whose priority it sets.
inline constexpr std::uint32_t kResourceLoaderThreadRecord = 0x80034690u;
inline constexpr std::int32_t kResourceLoaderPriority = 3;

// resource_load_thread: the thread entry; never returns.
void resource_load_thread(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// resource_relink: a0 slot; links its chunks in the moved-block mode.
void resource_relink(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows resource_loader_rows();

}  // namespace game
