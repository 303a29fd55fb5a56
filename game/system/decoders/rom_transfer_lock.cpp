// The ROM-transfer lock and the locked decoder entries that the game's resource and overlay
// loaders call. The lock is created on first use by testing and setting a flag byte without
// a lock of its own: only one guest thread runs at a time, and nothing between the test and
// the creation hands the processor to another thread.
#include "game/system/decoders/rom_transfer_lock.h"

#include <array>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/system/decoders/lzss_decoder.h"
#include "game/system/decoders/rom_decoder_memory.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

void create_lock(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::write_u8(rdram, kRomLockCreated, 1);
    runtime::GuestCall(rdram, ctx).u32(kRomLockQueue).u32(kRomLockMessage).s32(1).call(os::kCreateMesgQueue);
    runtime::GuestCall(rdram, ctx).u32(kRomLockQueue).u32(0).s32(os::kNoBlock).call(os::kSendMesg);
}

bool take_lock(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, bool wait) {
    if (runtime::mem_u8(rdram, kRomLockCreated) == 0) create_lock(rdram, ctx);
    runtime::GuestStackFrame local(ctx, 8);
    std::int32_t received = static_cast<std::int32_t>(runtime::GuestCall(rdram, ctx)
                                                          .u32(kRomLockQueue)
                                                          .u32(local.address())
                                                          .s32(wait ? os::kBlock : os::kNoBlock)
                                                          .call(os::kRecvMesg));
    return wait || received != os::kQueueEmpty;
}

void give_lock(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::GuestCall(rdram, ctx).u32(kRomLockQueue).u32(0).s32(os::kNoBlock).call(os::kSendMesg);
}

}  // namespace

void rom_lock_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) { create_lock(rdram, ctx); }

void rom_lock_take(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_u32(ctx, take_lock(rdram, ctx, runtime::arg_u32(rdram, ctx, 0) != 0) ? 1 : 0);
}

void rom_lock_give(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) { give_lock(rdram, ctx); }

void rom_lzss_unpack_locked(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    std::uint32_t rom_address = runtime::arg_u32(rdram, ctx, 0);
    std::uint32_t destination = runtime::arg_u32(rdram, ctx, 1);
    if (!take_lock(rdram, ctx, true)) {
        runtime::return_u32(ctx, 0);
        return;
    }
    std::uint32_t written = runtime::GuestCall(rdram, ctx).u32(rom_address).u32(destination).call(rom_lzss_unpack);
    give_lock(rdram, ctx);
    runtime::return_u32(ctx, written);
}

void rom_inflate_locked(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    std::uint32_t rom_address = runtime::arg_u32(rdram, ctx, 0);
    std::uint32_t destination = runtime::arg_u32(rdram, ctx, 1);
    std::uint32_t work_choice = runtime::arg_u32(rdram, ctx, 2);
    if (!take_lock(rdram, ctx, true)) {
        runtime::return_u32(ctx, 0);
        return;
    }
    // Through the table: the code loader's entry checks what was loaded.
    std::uint32_t written =
        runtime::GuestCall(rdram, ctx).u32(rom_address).u32(destination).u32(work_choice).call(routine::rom_inflate);
    give_lock(rdram, ctx);
    runtime::return_u32(ctx, written);
}

namespace {

// Sizes are the extent of each routine up to the next one in section 0.
constexpr std::array<runtime::GuestFunctionRow, 5> kRomTransferLockRows{{
    {routine::rom_lock_create, rom_lock_create, 0x58},
    {routine::rom_lock_take, rom_lock_take, 0x94},
    {routine::rom_lock_give, rom_lock_give, 0x34},
    {routine::rom_lzss_unpack_locked, rom_lzss_unpack_locked, 0x60},
    {routine::rom_inflate_locked, rom_inflate_locked, 0x70},
}};

}  // namespace

runtime::GuestFunctionRows rom_transfer_lock_rows() { return kRomTransferLockRows; }

}  // namespace game
