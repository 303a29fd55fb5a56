// Stands in for race support's screen position page's set-up (it
// builds none of the page's items: it loads the shifts from the settings, puts the cursor on an
// enabled entry and marks the page ready, so the page works and can be left).
#include <cstdint>

#include "game/stand_ins/stand_ins.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

void screen_adjust_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    constexpr std::uint32_t kSettingOffset1 = 19;
    constexpr std::uint32_t kSettingOffset0 = 20;
    constexpr std::uint32_t kEntries = 4;
    runtime::write_u8(rdram, g_settings_sync_flag.address, 1);
    const auto setting = [rdram](std::uint32_t n) {
        return static_cast<std::uint32_t>(static_cast<std::int8_t>(runtime::mem_u8(rdram, g_settings.address + n)));
    };
    runtime::write_u32(rdram, g_screen_adjust_offset0.address, setting(kSettingOffset0));
    runtime::write_u32(rdram, g_screen_adjust_offset1.address, setting(kSettingOffset1));
    runtime::GuestCall(rdram, ctx).call(routine::players_clear_input);
    std::uint32_t cursor = runtime::mem_u32(rdram, g_adjust_selected.address) % kEntries;
    for (std::uint32_t turn = 0; turn < kEntries; ++turn) {
        if (runtime::mem_u8(rdram, g_adjust_item_shown.address + cursor) != 0) break;
        cursor = (cursor + 1) % kEntries;
    }
    runtime::write_u32(rdram, g_adjust_selected.address, cursor);
    runtime::write_u32(rdram, g_screen_adjust_leave.address, 0);
    runtime::write_u8(rdram, g_adjust_page_open.address, 1);
}

constexpr runtime::GuestFunctionRow kRaceSupportStandInRows[] = {
    {routine::screen_adjust_setup, screen_adjust_setup, 0},
};

}  // namespace

runtime::GuestFunctionRows race_support_stand_in_rows() { return kRaceSupportStandInRows; }

}  // namespace game
