// Stands in for the sound engine's instances, faders, controllers, handles, allocation and API entries.
// Each body is the least its callers rely on: the instance and positional updates and the
// fader ramps do nothing, a note start starts nothing (-1), the handle routines look at the
// instances' handle words only, the controller routines keep the controller table, the
// allocator hands out the first instance that carries no handle, and the binary search is
// the engine's. The driver, sequencer and stream player call them by guest address.
#include <cstdint>

#include "game/core_services/service_threads.h"
#include "game/sound/sound_address_map.h"
#include "game/stand_ins/stand_ins.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

using runtime::arg_u32;
using runtime::GuestCall;
using runtime::GuestCpuContext;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u32;
using runtime::write_u8;
using I = SoundEngineInstance;

constexpr std::uint32_t kSynthVoiceIsActive = 0x8001467Cu;
constexpr std::uint32_t kSynthVoiceKeyOff = 0x80014B3Cu;
constexpr std::uint32_t kSoundHaltFlagSet = 0x80014D1Cu;
constexpr std::uint32_t kSoundPlayersStopAll = 0x80018E6Cu;
constexpr std::uint32_t kStopRequestByte = 0x27;
constexpr std::uint8_t kStopRequest = 0x08;
constexpr std::uint32_t kControllers = 134;
constexpr std::uint32_t kGlideTable = 0x800560C0u;
constexpr std::uint32_t kOwnerTable = 0x80056160u;
constexpr std::uint32_t kOwnerTableEnd = 0x80056200u;

std::uint32_t instance(std::uint32_t index) { return g_sound_engine_instances.address + I::kSize * index; }

// Calls `visit` with the index of every instance that carries `handle`; true when one did.
template <typename Visit>
bool for_each_instance_of(const std::uint8_t* rdram, std::uint32_t handle, Visit visit) {
    bool found = false;
    for (std::uint32_t i = 0; i < I::kCount; ++i) {
        if (mem_u32(rdram, instance(i) + I::kHandle) != handle) continue;
        found = true;
        visit(i);
    }
    return found;
}

// The controller table's byte for (controller, row, player code), or 0 when none.
std::uint32_t controller_byte(std::uint32_t controller, std::uint32_t row, std::uint32_t code) {
    const bool master = code == kSoundMasterPlayerCode;
    if (controller >= kControllers || row >= (master ? 32u : 16u) || (!master && code >= kSoundPlayers)) return 0;
    const std::uint32_t block = master ? 8 : code;
    return g_sound_controller_values.address + kSoundControllerBlock * block + kSoundControllerRow * row + controller;
}

void write_controller_value(std::uint8_t* rdram, std::uint32_t controller, std::uint32_t row, std::uint32_t code,
                            std::uint32_t value) {
    const std::uint32_t at = controller_byte(controller, row, code);
    if (at != 0) write_u8(rdram, at, static_cast<std::uint8_t>(value & 0x7Fu));
}

// The per-channel byte tables of 16 rows per player code and 32 for the master block.
std::uint32_t channel_byte(std::uint32_t table, std::uint32_t row, std::uint32_t code) {
    return code == kSoundMasterPlayerCode ? table + 0x80 + row : table + 16u * code + row;
}

struct RowDefault {
    std::uint32_t controller;
    std::uint32_t value;
};
constexpr RowDefault kRowDefaults[] = {{7, 127}, {10, 64}, {128, 64}, {129, 0},  {64, 0},
                                       {65, 0},  {91, 0},  {131, 0},  {132, 64}, {133, 0}};

}  // namespace

void sound_emitters_update(std::uint8_t*, GuestCpuContext*) {}
void sound_instances_update(std::uint8_t*, GuestCpuContext*) {}
void sound_note_start(std::uint8_t*, GuestCpuContext* ctx) { runtime::return_s32(ctx, -1); }
void sound_fader_ramp(std::uint8_t*, GuestCpuContext*) {}

void sound_handle_release(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const bool found = for_each_instance_of(rdram, arg_u32(rdram, ctx, 0), [&](std::uint32_t i) {
        const std::uint32_t flags = instance(i) + kStopRequestByte;
        write_u8(rdram, flags, mem_u8(rdram, flags) | kStopRequest);
    });
    runtime::return_s32(ctx, found ? 0 : -1);
}

void sound_handle_notes_off(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const bool found = for_each_instance_of(
        rdram, arg_u32(rdram, ctx, 0), [&](std::uint32_t i) { GuestCall(rdram, ctx).u32(i).call(kSynthVoiceKeyOff); });
    runtime::return_s32(ctx, found ? 0 : -1);
}

void sound_engine_handle_alive(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t handle = arg_u32(rdram, ctx, 0);
    const bool found = for_each_instance_of(rdram, handle, [](std::uint32_t) {});
    runtime::return_u32(ctx, found ? handle : 0xFFFFFFFFu);
}

void sound_controller_write(std::uint8_t* rdram, GuestCpuContext* ctx) {
    write_controller_value(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2) & 0xFFu,
                           arg_u32(rdram, ctx, 3));
}

void sound_controller_row_reset(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t row = arg_u32(rdram, ctx, 0);
    const std::uint32_t code = arg_u32(rdram, ctx, 1) & 0xFFu;
    if (controller_byte(0, row, code) == 0) return;
    for (std::uint32_t c = 0; c < kControllers; ++c) write_controller_value(rdram, c, row, code, 0);
    for (const RowDefault& d : kRowDefaults) write_controller_value(rdram, d.controller, row, code, d.value);
    write_u8(rdram, channel_byte(g_sound_note_table.address, row, code), 255);
    write_u8(rdram, channel_byte(kGlideTable, row, code), 0);
}

// The engine's binary search over elements sorted by the compared key.
void sound_binary_search(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t key = arg_u32(rdram, ctx, 0);
    const std::uint32_t first = arg_u32(rdram, ctx, 1);
    const std::uint32_t size = arg_u32(rdram, ctx, 3);
    const std::uint32_t compare = arg_u32(rdram, ctx, 4);
    std::int32_t low = 1;
    std::int32_t high = static_cast<std::int32_t>(arg_u32(rdram, ctx, 2));
    while (low <= high) {
        const std::int32_t middle = (low + high) >> 1;
        const std::uint32_t element = first + size * static_cast<std::uint32_t>(middle - 1);
        const auto order = static_cast<std::int32_t>(GuestCall(rdram, ctx).u32(key).u32(element).call(compare));
        if (order == 0) {
            runtime::return_u32(ctx, element);
            return;
        }
        if (order < 0) {
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    runtime::return_u32(ctx, 0);
}

void sound_handle_pool_init(std::uint8_t*, GuestCpuContext*) {}
void sound_voice_lists_init(std::uint8_t*, GuestCpuContext*) {}

void sound_channel_owners_init(std::uint8_t* rdram, GuestCpuContext*) {
    for (std::uint32_t at = kOwnerTable; at < kOwnerTableEnd; ++at) write_u8(rdram, at, 255);
}

void sound_voice_allocate(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t voices = mem_u8(rdram, g_sound_voice_count.address);
    for (std::uint32_t i = 0; i < voices && i < I::kCount; ++i) {
        if (mem_u8(rdram, instance(i) + I::kStream) == 0 && mem_u32(rdram, instance(i) + I::kHandle) == 0xFFFFFFFFu) {
            runtime::return_u32(ctx, i);
            return;
        }
    }
    runtime::return_s32(ctx, -1);
}

void sound_voice_free(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t freed = arg_u32(rdram, ctx, 0);
    write_u32(rdram, freed + I::kHandle, 0xFFFFFFFFu);
    write_u32(rdram, freed + I::kScript, 0);
}

void sound_priority_insert(std::uint8_t*, GuestCpuContext*) {}
void sound_instance_unlink_handle(std::uint8_t*, GuestCpuContext*) {}

void sound_engine_config_set(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t source = arg_u32(rdram, ctx, 0);
    for (std::uint32_t i = 0; i < g_sound_engine_config_data.width; i += 4) {
        write_u32(rdram, g_sound_engine_config_data.address + i, mem_u32(rdram, source + i));
    }
}

void sound_engine_stop_all(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (mem_u8(rdram, g_sound_engine_started.address) == 0) return;
    GuestCall(rdram, ctx).call(kSoundPlayersStopAll);
}

void sound_engine_is_idle(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t voices = runtime::mem_u16(rdram, g_sound_synth_voices.address);
    for (std::uint32_t i = 0; i < voices; ++i) {
        if (GuestCall(rdram, ctx).u32(i).call(kSynthVoiceIsActive) != 0) {
            runtime::return_u32(ctx, 0);
            return;
        }
    }
    runtime::return_u32(ctx, 1);
}

void sound_engine_fade(std::uint8_t*, GuestCpuContext*) {}
void sound_engine_fade_21_22(std::uint8_t*, GuestCpuContext*) {}

void sound_engine_set_halt_flag(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).call(kSoundHaltFlagSet);
}

namespace {

constexpr runtime::GuestFunctionRow kSoundEngineStandInRows[] = {
    {kSoundNoteStart, sound_note_start, 0},
    {kSoundInstancesUpdate, sound_instances_update, 0},
    {kSoundHandleRelease, sound_handle_release, 0},
    {kSoundFaderRamp, sound_fader_ramp, 0},
    {kSoundEmittersUpdate, sound_emitters_update, 0},
    {kSoundBinarySearch, sound_binary_search, 0},
    {kSoundHandlePoolInit, sound_handle_pool_init, 0},
    {kSoundInstanceUnlinkHandle, sound_instance_unlink_handle, 0},
    {kSoundPriorityInsert, sound_priority_insert, 0},
    {kSoundVoiceAllocate, sound_voice_allocate, 0},
    {kSoundVoiceFree, sound_voice_free, 0},
    {kSoundVoiceListsInit, sound_voice_lists_init, 0},
    {kSoundHandleNotesOff, sound_handle_notes_off, 0},
    {kSoundEngineHandleAlive, sound_engine_handle_alive, 0},
    {kSoundEngineStopAll, sound_engine_stop_all, 0},
    {kSoundEngineIsIdle, sound_engine_is_idle, 0},
    {kSoundEngineFade, sound_engine_fade, 0},
    {kSoundEngineFade2122, sound_engine_fade_21_22, 0},
    {kSoundEngineConfigSet, sound_engine_config_set, 0},
    {kSoundEngineSetHaltFlag, sound_engine_set_halt_flag, 0},
    {kSoundControllerWrite, sound_controller_write, 0},
    {kSoundControllerRowReset, sound_controller_row_reset, 0},
    {kSoundChannelOwnersInit, sound_channel_owners_init, 0},
};

}  // namespace

runtime::GuestFunctionRows sound_engine_stand_in_rows() { return kSoundEngineStandInRows; }

}  // namespace game
