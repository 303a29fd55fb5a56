// The controller I/O lock is made by whoever takes it first. The test of its creation byte
// and the creation itself happen without a thread switch in between, because guest threads
// change only inside queue and thread calls.
#include "game/core_services/pak_port_records.h"
#include "game/core_services/queue_lock.h"
#include "game/core_services/service_threads.h"
#include "game/symbols/main_section_globals.h"
#include "game/system/c_library/os_calls.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

void take_controller_io_lock(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    if (runtime::mem_u8(rdram, g_controller_io_lock_created.address) == 0) {
        runtime::write_u8(rdram, g_controller_io_lock_created.address, 1);
        create_queue_lock(rdram, ctx, g_controller_io_lock.address, g_controller_io_lock_message.address);
    }
    runtime::GuestStackFrame token(ctx, 8);
    runtime::GuestCall(rdram, ctx)
        .u32(g_controller_io_lock.address)
        .u32(token.address())
        .s32(os::kBlock)
        .call(os::kRecvMesg);
}

void give_controller_io_lock(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    give_queue_lock(rdram, ctx, g_controller_io_lock.address);
}

void controller_io_lock(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) { take_controller_io_lock(rdram, ctx); }

void controller_io_unlock(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) { give_controller_io_lock(rdram, ctx); }

void pak_port_rumble_flag(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t port = runtime::arg_u32(rdram, ctx, 0);
    if (port >= kPakPorts) {
        runtime::return_s32(ctx, 0);
        return;
    }
    runtime::return_s32(ctx, runtime::mem_s8(rdram, port_record(port) + port_field::kRumblePak));
}

}  // namespace game
