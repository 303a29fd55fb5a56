// The start-up's data: four default profiles, one per player, each with a static save-data
// buffer filled with the game's defaults and a name "player n"-style from the game's format,
// the two save-state records reset, and a pinned block of 44-byte records (three sets of
// twelve with the expansion memory, one record per set without it) with its pointer table.
// The input defaults run at start-up and again from the retrace thread before its first read:
// only the controller switches and the lock are made once, the stick ranges go back to 70 at
// every call. Its wait for the controllers' initialisation lets the retrace thread run, which
// is the one that ends it.
#include "game/system_services/pak_saves/startup_data.h"

#include "game/core_services/heap.h"
#include "game/core_services/keyed_lists.h"
#include "game/core_services/queue_lock.h"
#include "game/shared_facts/runtime_access.h"
#include "game/sound/sound_services.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/pak_saves/input_tables.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::int32_t kAllPorts = -1;
// Records come in three groups of k: k = 12 with the expansion memory, else 1.
constexpr std::uint32_t kRecordGroups = 3;
constexpr std::uint32_t kRecordSetsExpanded = 3;
constexpr std::uint32_t kRecordsPerGroupExpanded = 12;

void default_profile_build(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player) {
    const std::uint32_t entry = g_port_profile_ptrs.address + 4 * player;
    const std::uint32_t profile = g_port_profiles.address + kSaveProfileSize * player;
    const std::uint32_t cell = g_port_profile_data_cells.address + 4 * player;
    const std::uint32_t data = g_port_save_data.address + kSaveDataSize * player;
    write_u32(rdram, entry, profile);
    write_u32(rdram, profile + save_profile::kDataCell, cell);
    write_u32(rdram, cell, data);

    const std::uint64_t saved_s5 = ctx->r[runtime::kS5];
    ctx->r[runtime::kS5] = runtime::sign_extend(entry);
    GuestCall(rdram, ctx).call(routine::save_defaults_apply);
    ctx->r[runtime::kS5] = saved_s5;
    GuestCall(rdram, ctx)
        .u32(profile + save_profile::kName)
        .u32(kDefaultProfileNameFormat)
        .u32(player + 1)
        .call(routine::sprintf);
    GuestCall(rdram, ctx).u32(data + save_data::kName).u32(profile + save_profile::kName).call(routine::strcpy);
}

void save_state_reset(std::uint8_t* rdram, std::uint32_t record, std::uint8_t second_flag) {
    write_u8(rdram, record + save_state::kFirstFlag, 1);
    write_u8(rdram, record + save_state::kSecondFlag, second_flag);
    for (std::uint32_t i = 0; i < 3; ++i) write_u32(rdram, record + save_state::kWords + 4 * i, 0);
}

std::uint32_t pinned_block(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t bytes) {
    const std::uint32_t block = GuestCall(rdram, ctx).u32(0).u32(bytes).call(routine::mem_alloc);
    GuestCall(rdram, ctx).u32(block).u32(0).call(routine::mem_block_ref);
    return block;
}

}  // namespace

void startup_data_init(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (std::uint32_t player = 0; player < kDefaultProfiles; ++player) default_profile_build(rdram, ctx, player);
    save_state_reset(rdram, g_profile_list.address, 1);
    save_state_reset(rdram, g_recording_list.address, 0);

    const bool expanded = runtime::mem_u8(rdram, g_ram_expanded.address) != 0;
    const std::uint32_t sets = expanded ? kRecordSetsExpanded : 1;
    const std::uint32_t count = kRecordGroups * (expanded ? kRecordsPerGroupExpanded : 1);
    write_u8(rdram, g_best_recordings_count.address, static_cast<std::uint8_t>(sets));

    const std::uint32_t records = pinned_block(rdram, ctx, kStartupRecordSize * count);
    write_u32(rdram, g_best_recording_records.address, records);
    // A heap that cannot hold a block gives 0; nothing is written through it then.
    if (records != 0) GuestCall(rdram, ctx).u32(records).u32(0).u32(kStartupRecordSize * count).call(routine::memset);
    const std::uint32_t pointers = pinned_block(rdram, ctx, 4 * count);
    write_u32(rdram, g_best_recordings.address, pointers);
    if (records != 0 && pointers != 0) {
        for (std::uint32_t i = 0; i < count; ++i) write_u32(rdram, pointers + 4 * i, records + kStartupRecordSize * i);
    }

    write_u8(rdram, g_settings_sync_flag.address, 0);
    write_u8(rdram, g_startup_done.address, 1);
}

void input_defaults_apply(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (runtime::mem_u8(rdram, g_input_defaults_applied.address) == 0) {
        GuestCall(rdram, ctx).s32(kAllPorts).u32(1).call(routine::controller_button_events_set);
        GuestCall(rdram, ctx).s32(kAllPorts).u32(1).call(routine::controller_stick_from_buttons_set);
        write_u8(rdram, g_input_defaults_applied.address, 1);
    }
    for (std::uint32_t i = 0; i < g_input_stick_range.width; ++i) {
        write_u8(rdram, g_input_stick_range.address + i, kStickRangeStart);
    }
    if (runtime::mem_u8(rdram, g_input_lock_created.address) == 0) {
        write_u8(rdram, g_input_lock_created.address, 1);
        create_queue_lock(rdram, ctx, g_input_lock.address, g_input_lock_message.address);
    }
    while (runtime::mem_u8(rdram, g_controller_bit_pattern.address) == kControllersNotInitialised) {
        sound_wait_step(rdram, ctx);
    }
    GuestCall(rdram, ctx).call(routine::controllers_input_process);
}

namespace {

constexpr runtime::GuestFunctionRow kStartupDataRows[] = {
    {routine::startup_data_init, startup_data_init, 0},
    {routine::input_defaults_apply, input_defaults_apply, 0},
};

}  // namespace

runtime::GuestFunctionRows startup_data_rows() { return kStartupDataRows; }

}  // namespace game
