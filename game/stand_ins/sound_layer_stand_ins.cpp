// Stands in for the game's sound layer: its command pool, command server thread and bank unload.
// The command server only hands each command node back, the command pool hands out free nodes,
// and the bank unload has no bank to unload.
#include <cstdint>

#include "game/flow/sound_start_up.h"
#include "game/stand_ins/stand_ins.h"
#include "game/system/os_call_addresses.h"
#include "game/system_services/game_sound_start.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

using runtime::GuestCall;
using runtime::GuestCpuContext;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u16;
using runtime::write_u8;

constexpr std::uint32_t kSoundCmdQueueBuffer = 0x80142B70u;
constexpr std::uint32_t kSoundCmdQueueSlots = 128;

}  // namespace

void sound_cmd_alloc(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (std::uint32_t i = 0; i < kSoundCommandCount; ++i) {
        const std::uint32_t node = g_sound_cmd_pool.address + kSoundCommandSize * i;
        if (mem_u8(rdram, node + kSoundCommandInUse) != 0) continue;
        write_u8(rdram, node + kSoundCommandInUse, 1);
        write_u16(rdram, node, 0xFFFF);
        runtime::return_u32(ctx, node);
        return;
    }
    runtime::return_u32(ctx, 0);
}

void sound_bank_unload(std::uint8_t*, GuestCpuContext*) {}

void sound_command_server(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx)
        .u32(g_sound_cmd_queue.address)
        .u32(kSoundCmdQueueBuffer)
        .u32(kSoundCmdQueueSlots)
        .call(os::kCreateMesgQueue);
    runtime::GuestStackFrame slot(ctx, 8);
    for (;;) {
        GuestCall(rdram, ctx).u32(g_sound_cmd_queue.address).u32(slot.address()).s32(os::kBlock).call(os::kRecvMesg);
        const std::uint32_t node = mem_u32(rdram, slot.address());
        if (runtime::mem_s16(rdram, node) != -1) continue;
        GuestCall(rdram, ctx).u32(g_sound_lock.address).u32(0).s32(os::kBlock).call(os::kRecvMesg);
        write_u8(rdram, node + kSoundCommandInUse, 0);
        GuestCall(rdram, ctx).u32(g_sound_lock.address).u32(0).s32(os::kNoBlock).call(os::kSendMesg);
    }
}

namespace {

constexpr runtime::GuestFunctionRow kSoundLayerStandInRows[] = {
    {kSoundCmdAlloc, sound_cmd_alloc, 0},
    {kSoundBankUnload, sound_bank_unload, 0},
    {kSoundCommandServer, sound_command_server, 0},
};

}  // namespace

runtime::GuestFunctionRows sound_layer_stand_in_rows() { return kSoundLayerStandInRows; }

}  // namespace game
