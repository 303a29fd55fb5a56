// Thread and address routines of section 0. The runtime schedules the guest threads itself,
// so the console OS's own "running thread" word is never kept up to date here; the thread id
// query asks the runtime for the calling thread instead.
#include "game/system/scheduler/thread_routines.h"

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/system/c_library/block_memory.h"
#include "game/system/c_library/os_calls.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/os/thread_scheduler.h"

namespace game {

namespace {

constexpr std::uint32_t kOsTaskBytes = 64;
// The OSTask words that hold guest addresses: microcode boot, microcode, microcode data,
// stack, output buffer, its size pointer, data and yield data.
constexpr std::uint32_t kOsTaskPointerWords[] = {0x10, 0x18, 0x20, 0x28, 0x2C, 0x30, 0x38};

std::uint32_t calling_thread(const std::uint8_t* rdram) {
    const std::uint32_t current = guestos::get_current_guest_thread();
    return current != 0 ? current : mem_u32(rdram, g_running_thread.address);
}

std::uint32_t virtual_to_physical(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t address) {
    return GuestCall(rdram, ctx).u32(address).call(os::kVirtualToPhysical);
}

}  // namespace

void thread_get_id(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t thread = runtime::arg_u32(rdram, ctx, 0);
    if (thread == 0) thread = calling_thread(rdram);
    // Outside any guest thread there is no record to read.
    runtime::return_u32(ctx, thread != 0 ? mem_u32(rdram, thread + kOsThreadId) : 0);
}

void thread_exit_current(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).u32(0).call(os::kDestroyThread);
}

void thread_queue_remove(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t thread = runtime::arg_u32(rdram, ctx, 1);
    std::uint32_t link = runtime::arg_u32(rdram, ctx, 0);
    for (std::uint32_t t = mem_u32(rdram, link); t != 0; t = mem_u32(rdram, link)) {
        if (t == thread) {
            runtime::write_u32(rdram, link, mem_u32(rdram, thread + kOsThreadNext));
            return;
        }
        link = t + kOsThreadNext;
    }
}

void physical_to_kseg0(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, runtime::arg_u32(rdram, ctx, 0) | runtime::kGuestMemoryBase);
}

void sp_task_to_physical(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t task = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t copy = g_sp_task_copy.address;
    GuestCall(rdram, ctx).u32(task).u32(copy).u32(kOsTaskBytes).call(block_copy);
    for (std::uint32_t offset : kOsTaskPointerWords) {
        const std::uint32_t pointer = mem_u32(rdram, copy + offset);
        if (pointer != 0) runtime::write_u32(rdram, copy + offset, virtual_to_physical(rdram, ctx, pointer));
    }
    runtime::return_u32(ctx, copy);
}

void func_8000C660(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, mem_u32(rdram, g_library_word_8002C460.address));
}

namespace {

// Section 0; sizes run up to the next routine known in the section.
constexpr runtime::GuestFunctionRow kThreadRoutineRows[] = {
    {routine::thread_get_id, thread_get_id, 0x20},
    {routine::thread_exit_current, thread_exit_current, 0x8},
    {routine::thread_queue_remove, thread_queue_remove, 0x440},
    {routine::physical_to_kseg0, physical_to_kseg0, 0x10},
    {routine::sp_task_to_physical, sp_task_to_physical, 0x10C},
    {routine::func_8000C660, func_8000C660, 0x310},
};

}  // namespace

runtime::GuestFunctionRows thread_routine_rows() { return kThreadRoutineRows; }

}  // namespace game
