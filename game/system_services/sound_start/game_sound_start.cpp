// The game's sound start and sound stop. The first start brings the sound services up: the
// chunk DMA thread (the engine's sample transfers) and the retrace-callback thread (which runs
// the engine's audio frame routine once per retrace), the game's sound resources, and the
// engine itself, started with its audio thread. A later start only restarts the engine: its
// players are stopped, the engine is waited for until idle, the resident groups are popped
// and the engine is shut down and started again without a new thread. Either way the four
// resident groups are pushed, the master faders opened and the game's sound channels built.
//
// A resource load that finds no slot answers -1; its data address then counts as 0. Before the
// resident groups are pushed the engine is told how large the sample table's resource is, so
// that a damaged table is not counted past it.
//
// Beside them, the two one-line bank routines: unload the current bank, forget the loaded one.
#include "game/system_services/sound_start/game_sound_start.h"

#include "game/core_services/resource_slots.h"
#include "game/core_services/sound_banks.h"
#include "game/shared_facts/runtime_access.h"
#include "game/sound/sound_driver.h"
#include "game/sound/sound_groups.h"
#include "game/sound/sound_records.h"
#include "game/sound/sound_services.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kLongSampleCache = 0x80000;
constexpr std::uint32_t kShortSampleCache = 0x10000;
constexpr std::uint32_t kStartGroupId = 2;  // halfword of a start-group entry
constexpr std::uint32_t kFullLevel = 127;
constexpr std::uint32_t kAllGroups = 255;

struct SoundResource {
    std::uint32_t id;
    std::uint32_t data;  // where its data address is kept
};
constexpr SoundResource kSoundResources[] = {
    {6, g_sound_group_chain.address}, {7, g_sound_res7_data.address}, {8, g_sound_res8_data.address}};

void start_service_thread(std::uint8_t* rdram, GuestCpuContext* ctx, const ServiceThread& thread) {
    GuestCall(rdram, ctx)
        .u32(thread.record)
        .s32(thread.id)
        .u32(thread.entry)
        .u32(0)
        .u32(thread.stack_top)
        .s32(thread.priority)
        .call(os::kCreateThread);
    GuestCall(rdram, ctx).u32(thread.record).call(os::kStartThread);
}

std::uint32_t load_resource(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t id) {
    const auto slot = static_cast<std::int32_t>(
        GuestCall(rdram, ctx).u32(id).u32(0).u32(0).u32(0).u32(0).call(routine::resource_load));
    GuestCall(rdram, ctx).s32(slot).call(routine::resource_pin);
    GuestCall(rdram, ctx).s32(slot).u32(0).u32(0).call(routine::resource_touch_stub);
    if (slot < 0 || slot >= static_cast<std::int32_t>(kResourceSlotCount)) return 0;
    return mem_u32(rdram, resource_slot_address(static_cast<std::uint32_t>(slot)) + resource_slot::kData);
}

void start_engine(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t entry, std::uint32_t voices,
                  std::uint32_t channels, std::uint32_t banks, std::uint32_t cache) {
    GuestCall(rdram, ctx)
        .u32(kGameSoundRate)
        .u32(voices & 0xFFu)
        .u32(banks & 0xFFu)
        .u32(channels & 0xFFu)
        .u32(0)
        .u32(cache)
        .call(entry);
}

void first_start(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t voices, std::uint32_t channels,
                 std::uint32_t banks, std::uint32_t cache) {
    sound_create_queue(rdram, ctx, g_rsp_task_done.address, g_rsp_task_done_buffer.address, 1);
    start_service_thread(rdram, ctx, kChunkDmaServiceThread);
    start_service_thread(rdram, ctx, kRetraceCallbackServiceThread);
    GuestCall(rdram, ctx).call(routine::game_state_reset);
    for (const SoundResource& resource : kSoundResources) {
        write_u32(rdram, resource.data, load_resource(rdram, ctx, resource.id));
    }
    write_u32(rdram, g_sound_group_work.address, kSoundGroupParam);
    GuestCall(rdram, ctx).u32(kSoundEngineConfigRecord).call(routine::sound_engine_config_set);
    start_engine(rdram, ctx, routine::sound_engine_start_with_thread, voices, channels, banks, cache);
    write_u8(rdram, g_sound_started.address, 1);
}

void wait_until_idle(std::uint8_t* rdram, GuestCpuContext* ctx) {
    while (GuestCall(rdram, ctx).call(routine::sound_engine_is_idle) == 0) sound_wait_step(rdram, ctx);
}

void restart(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t voices, std::uint32_t channels,
             std::uint32_t banks, std::uint32_t cache) {
    GuestCall(rdram, ctx).call(routine::sound_engine_stop_all);
    wait_until_idle(rdram, ctx);
    for (std::uint32_t i = 0; i < kSoundStartGroupCount; ++i)
        GuestCall(rdram, ctx).call(routine::sound_engine_group_pop);
    GuestCall(rdram, ctx).call(routine::sound_engine_shutdown);
    start_engine(rdram, ctx, routine::sound_engine_start_without_thread, voices, channels, banks, cache);
}

void push_start_groups(std::uint8_t* rdram, GuestCpuContext* ctx) {
    declare_sample_table_resource(rdram, mem_u32(rdram, g_sound_res8_data.address));
    for (std::uint32_t i = 0; i < kSoundStartGroupCount; ++i) {
        GuestCall(rdram, ctx)
            .u32(mem_u32(rdram, g_sound_group_chain.address))
            .u32(runtime::mem_u16(rdram, kSoundStartGroups + 4u * i + kStartGroupId))
            .u32(mem_u32(rdram, g_sound_group_work.address))
            .u32(mem_u32(rdram, g_sound_res8_data.address))
            .u32(mem_u32(rdram, g_sound_res7_data.address))
            .call(routine::sound_engine_group_push);
    }
}

}  // namespace

void game_sound_start(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t voices = arg_u32(rdram, ctx, 0);
    const std::uint32_t channels = arg_u32(rdram, ctx, 1);
    const std::uint32_t banks = arg_u32(rdram, ctx, 2);
    const bool disabled = static_cast<std::int32_t>(banks) < 1;
    write_u8(rdram, g_sound_disabled.address, disabled ? 1 : 0);
    const std::uint32_t cache = disabled ? kLongSampleCache : kShortSampleCache;
    if (mem_u8(rdram, g_sound_started.address) == 0) {
        first_start(rdram, ctx, voices, channels, banks, cache);
    } else {
        restart(rdram, ctx, voices, channels, banks, cache);
    }
    push_start_groups(rdram, ctx);
    GuestCall(rdram, ctx).u32(kFullLevel).u32(0).u32(kAllGroups).call(routine::sound_engine_fade);
    GuestCall(rdram, ctx).u32(kFullLevel).u32(0).u32(1).u32(1).call(routine::sound_engine_fade_21_22);
    GuestCall(rdram, ctx).u32(channels).call(routine::sound_channels_init);
    write_u32(rdram, g_sound_bank_handle.address, 0xFFFFFFFFu);
}

void sound_stop_and_wait(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).call(routine::sound_channels_release);
    GuestCall(rdram, ctx).u32(mem_u32(rdram, g_sound_bank_number.address)).call(routine::sound_bank_unload);
    GuestCall(rdram, ctx).call(routine::sound_engine_stop_all);
    wait_until_idle(rdram, ctx);
}

void sound_bank_release(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).u32(mem_u32(rdram, g_sound_bank_number.address)).call(routine::sound_bank_unload);
}

void sound_bank_id_clear(std::uint8_t* rdram, GuestCpuContext*) {
    write_u32(rdram, g_sound_bank_handle.address, 0xFFFFFFFFu);
}

namespace {

constexpr runtime::GuestFunctionRow kGameSoundStartRows[] = {
    {routine::sound_bank_release, sound_bank_release, 0},
    {routine::sound_stop_and_wait, sound_stop_and_wait, 0},
    {routine::sound_bank_id_clear, sound_bank_id_clear, 0},
    {routine::game_sound_start, game_sound_start, 0},
};

}  // namespace

runtime::GuestFunctionRows game_sound_start_rows() { return kGameSoundStartRows; }

}  // namespace game
