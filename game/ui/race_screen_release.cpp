// Group 0 is the pause menu's, released only when the racing state (0) ends, together with the
// settings of every player with loaded save data; groups 1 to 4 belong to states 0 to 8. Each
// word is cleared once its group is freed. The boxes that are not kept go with every state,
// the title box among them.
#include "game/ui/race_screen_release.h"

#include <algorithm>

#include "game/core_services/player_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/save_entry_records.h"
#include "game/ui/sprite_descriptors.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::int32_t kRacing = 0;
constexpr std::int32_t kLastStateWithGroups = 8;
constexpr std::uint32_t kPauseMenuGroup = 0;

void free_group(std::uint8_t* rdram, std::uint32_t index) {
    const std::uint32_t word = g_race_state_groups.address + 4 * index;
    guest_sprite_desc_group_free(rdram, mem_u32(rdram, word));
    runtime::write_u32(rdram, word, 0);
}

bool save_data_loaded(const std::uint8_t* rdram, std::uint32_t link) {
    if (runtime::guest_ram_bytes_from(link) < 4) return false;
    const std::uint32_t entry = mem_u32(rdram, link);
    if (runtime::guest_ram_bytes_from(entry) <= save_entry::kSaveData) return false;
    return mem_u32(rdram, entry + save_entry::kSaveData) != 0;
}

void save_player_settings(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const auto players = static_cast<std::uint32_t>(
        std::clamp<std::int32_t>(runtime::mem_s16(rdram, g_player_count.address), 0, kPlayerRecordCount));
    for (std::uint32_t i = 0; i < players; ++i) {
        const std::uint32_t link = mem_u32(rdram, player_record(i) + player_field::kSaveContext);
        if (save_data_loaded(rdram, link)) GuestCall(rdram, ctx).u32(link).call(routine::settings_sync);
    }
}

}  // namespace

void func_800B4E68(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::int32_t state = runtime::mem_s32(rdram, g_race_state.address);
    if (state == kRacing) {
        free_group(rdram, kPauseMenuGroup);
        save_player_settings(rdram, ctx);
    }
    if (state >= kRacing && state <= kLastStateWithGroups) {
        for (std::uint32_t k = kPauseMenuGroup + 1; k < kRaceStateGroups; ++k) free_group(rdram, k);
    }
    GuestCall(rdram, ctx).u32(0).call(routine::ui_boxes_release);
    runtime::write_u32(rdram, g_race_title_box.address, 0);
}

namespace {

// The size is 0: the extent of the game's code of this routine is not known here.
constexpr runtime::GuestFunctionRow kRaceScreenReleaseRows[] = {
    {routine::func_800B4E68, func_800B4E68, 0},
};

}  // namespace

runtime::GuestFunctionRows race_screen_release_rows() { return kRaceScreenReleaseRows; }

}  // namespace game
