// Loading and unloading the numbered sound bank. The bank's resource is read on the calling
// thread (thread 10 when the server asks), so sound commands wait until it is in memory.
//
// Mend: a bank whose resource cannot be loaded (no free slot, no room, an unknown number) is
// not pushed or started: the game would push the group of whatever the slot table held before
// the first slot and start its entry on that data. Bank numbers past the 16 entries of the
// group table load nothing for the same reason.
//
// Mend: before the push the engine is told the size of the resource that holds the sample
// table, so that a damaged table without its end record is counted only inside that resource
// instead of on into the heap blocks beside it, which the bank set-up and every note on a
// counted sample would write into.
#include "game/core_services/sound_banks.h"

#include "game/core_services/resource_slots.h"
#include "game/shared_facts/runtime_access.h"
#include "game/sound/sample_table_bounds.h"
#include "game/sound/sound_groups.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFFu;

}  // namespace

void sound_bank_load(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t bank = runtime::arg_u32(rdram, ctx, 0);
    if (runtime::mem_u8(rdram, g_sound_disabled.address) != 0) return;
    if (mem_u32(rdram, g_sound_bank_handle.address) != kNone && mem_u32(rdram, g_sound_bank_number.address) == bank) {
        return;
    }
    if (bank >= kSoundBankGroupCount) return;
    const std::uint32_t slot = GuestCall(rdram, ctx)
                                   .u32(bank + kSoundBankFirstResource)
                                   .u32(0)
                                   .u32(0)
                                   .u32(0)
                                   .u32(0)
                                   .call(routine::resource_load);
    write_u32(rdram, g_sound_bank_slot.address, slot);
    if (slot >= kResourceSlotCount) return;
    GuestCall(rdram, ctx).u32(slot).call(routine::resource_pin);
    const std::uint32_t data = mem_u32(rdram, resource_slot_address(slot) + resource_slot::kData);
    write_u32(rdram, g_sound_bank_data.address, data);
    const std::uint16_t group = runtime::mem_u16(rdram, kSoundBankGroups + 4 * bank + 2);
    declare_sample_table_resource(rdram, mem_u32(rdram, g_sound_res8_data.address));
    GuestCall(rdram, ctx)
        .u32(mem_u32(rdram, g_sound_group_chain.address))
        .u32(group)
        .u32(mem_u32(rdram, g_sound_group_work.address))
        .u32(mem_u32(rdram, g_sound_res8_data.address))
        .u32(mem_u32(rdram, g_sound_res7_data.address))
        .call(routine::sound_engine_group_push);
    const std::uint32_t handle = GuestCall(rdram, ctx)
                                     .u32(group)
                                     .u32(bank & 0xFFFFu)
                                     .u32(data)
                                     .u32(0)
                                     .call(routine::sound_engine_group_start_entry);
    write_u32(rdram, g_sound_bank_handle.address, handle);
    write_u32(rdram, g_sound_bank_number.address, bank);
}

void declare_sample_table_resource(const std::uint8_t* rdram, std::uint32_t table) {
    if (const std::optional<std::uint32_t> bytes = resource_bytes_at(rdram, table)) {
        declare_sample_table_bytes(table, *bytes);
    }
}

void sound_bank_unload(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t handle = mem_u32(rdram, g_sound_bank_handle.address);
    if (handle == kNone) return;
    GuestCall(rdram, ctx).u32(handle).call(routine::sound_engine_player_stop);
    GuestCall(rdram, ctx).call(routine::sound_engine_group_pop);
    GuestCall(rdram, ctx).u32(mem_u32(rdram, g_sound_bank_slot.address)).call(routine::resource_unload);
    write_u32(rdram, g_sound_bank_handle.address, kNone);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kSoundBankRows[] = {
    {routine::sound_bank_unload, sound_bank_unload, 0},
    {routine::sound_bank_load, sound_bank_load, 0},
};

}  // namespace

runtime::GuestFunctionRows sound_bank_rows() { return kSoundBankRows; }

}  // namespace game
