#pragma once
// Thread and address routines of the console library in section 0: the thread id query (the
// one of them the game calls), ending the calling thread, unlinking a thread from a list,
// and the address conversions of signal-processor tasks.
#include <cstdint>

#include "game/symbols/boot_segment_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// Thread record fields read here.
inline constexpr std::uint32_t kOsThreadNext = 0x00;
inline constexpr std::uint32_t kOsThreadId = 0x14;

// thread_get_id: a0 thread record, or 0 for the calling thread; v0 its id.
void thread_get_id(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// thread_exit_current: ends the calling thread.
void thread_exit_current(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// thread_queue_remove: a0 address of a list head word, a1 thread record.
void thread_queue_remove(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// physical_to_kseg0: a0 physical address; v0 the cached-window address.
void physical_to_kseg0(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sp_task_to_physical: a0 OSTask; v0 g_sp_task_copy with its pointers made physical.
void sp_task_to_physical(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// func_8000C660: v0 the word g_library_word_8002C460.
void func_8000C660(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows thread_routine_rows();

}  // namespace game
