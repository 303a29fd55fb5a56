// Device registers of the console sit in its uncached window from 0xA0000000 up, which guest
// memory does not back in this program: the runtime serves cartridge DMA, the serial
// interface, the signal processor and the audio interface itself. The console library's
// register routines therefore see an idle device when they ask for a status, and refuse a
// transfer (kDeviceUnavailable, nothing written) instead of reporting one that never
// happened. The interrupt mask and the cartridge-bus lock are ordinary guest memory and work
// as on the console.
#include "game/system/scheduler/device_registers.h"

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/system/c_library/os_calls.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kDeviceIdle = 0;
constexpr std::uint32_t kLockToken = 0;

void create_pi_lock(std::uint8_t* rdram, GuestCpuContext* ctx) {
    write_u32(rdram, g_pi_lock_created.address, 1);
    GuestCall(rdram, ctx).u32(g_pi_lock_queue.address).u32(g_pi_lock_buffer.address).u32(1).call(os::kCreateMesgQueue);
    GuestCall(rdram, ctx).u32(g_pi_lock_queue.address).u32(kLockToken).s32(os::kNoBlock).call(os::kSendMesg);
}

void refuse_transfer(std::uint8_t*, GuestCpuContext* ctx) { runtime::return_s32(ctx, kDeviceUnavailable); }
void report_idle(std::uint8_t*, GuestCpuContext* ctx) { runtime::return_u32(ctx, kDeviceIdle); }

}  // namespace

void pi_lock_create(std::uint8_t* rdram, GuestCpuContext* ctx) { create_pi_lock(rdram, ctx); }

void pi_lock_take(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (mem_u32(rdram, g_pi_lock_created.address) == 0) create_pi_lock(rdram, ctx);
    runtime::GuestStackFrame scratch(ctx, 8);
    GuestCall(rdram, ctx).u32(g_pi_lock_queue.address).u32(scratch.address()).s32(os::kBlock).call(os::kRecvMesg);
}

void pi_lock_give(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).u32(g_pi_lock_queue.address).u32(kLockToken).s32(os::kNoBlock).call(os::kSendMesg);
}

void pi_command_queue_get(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const bool active = mem_u32(rdram, g_pi_manager.address + kPiManagerActive) != 0;
    runtime::return_u32(ctx, active ? mem_u32(rdram, g_pi_manager.address + kPiManagerCommandQueue) : 0);
}

void global_int_mask_clear(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t mask = runtime::arg_u32(rdram, ctx, 0) & ~kIntMaskKeptBits;
    write_u32(rdram, g_global_int_mask.address, mem_u32(rdram, g_global_int_mask.address) & ~mask);
}

void global_int_mask_set(std::uint8_t* rdram, GuestCpuContext* ctx) {
    write_u32(rdram, g_global_int_mask.address,
              mem_u32(rdram, g_global_int_mask.address) | runtime::arg_u32(rdram, ctx, 0));
}

void pi_raw_read_io(std::uint8_t* rdram, GuestCpuContext* ctx) { refuse_transfer(rdram, ctx); }
void pi_raw_dma(std::uint8_t* rdram, GuestCpuContext* ctx) { refuse_transfer(rdram, ctx); }
void pi_handle_raw_dma(std::uint8_t* rdram, GuestCpuContext* ctx) { refuse_transfer(rdram, ctx); }
void pi_handle_raw_write_io(std::uint8_t* rdram, GuestCpuContext* ctx) { refuse_transfer(rdram, ctx); }
void pi_handle_raw_read_io(std::uint8_t* rdram, GuestCpuContext* ctx) { refuse_transfer(rdram, ctx); }
void si_raw_write_io(std::uint8_t* rdram, GuestCpuContext* ctx) { refuse_transfer(rdram, ctx); }
void si_device_busy(std::uint8_t* rdram, GuestCpuContext* ctx) { report_idle(rdram, ctx); }
void sp_status_read(std::uint8_t* rdram, GuestCpuContext* ctx) { report_idle(rdram, ctx); }
void dp_dma_busy(std::uint8_t* rdram, GuestCpuContext* ctx) { report_idle(rdram, ctx); }
void ai_fifo_full(std::uint8_t* rdram, GuestCpuContext* ctx) { report_idle(rdram, ctx); }

namespace {

// Section 0; sizes run up to the next routine known in the section.
constexpr runtime::GuestFunctionRow kDeviceRegisterRows[] = {
    {routine::pi_lock_create, pi_lock_create, 0x50},
    {routine::pi_lock_take, pi_lock_take, 0x44},
    {routine::pi_lock_give, pi_lock_give, 0x2C},
    {routine::pi_command_queue_get, pi_command_queue_get, 0x30},
    {routine::global_int_mask_clear, global_int_mask_clear, 0x60},
    {routine::global_int_mask_set, global_int_mask_set, 0xA0},
    {routine::pi_raw_read_io, pi_raw_read_io, 0x50},
    {routine::pi_raw_dma, pi_raw_dma, 0xD0},
    {routine::pi_handle_raw_dma, pi_handle_raw_dma, 0x5F0},
    {routine::pi_handle_raw_write_io, pi_handle_raw_write_io, 0x160},
    {routine::pi_handle_raw_read_io, pi_handle_raw_read_io, 0x160},
    {routine::si_device_busy, si_device_busy, 0x30},
    {routine::si_raw_write_io, si_raw_write_io, 0x100},
    {routine::sp_status_read, sp_status_read, 0x10},
    {routine::dp_dma_busy, dp_dma_busy, 0x50},
    {routine::ai_fifo_full, ai_fifo_full, 0x40},
};

}  // namespace

runtime::GuestFunctionRows device_register_rows() { return kDeviceRegisterRows; }

}  // namespace game
