// Exactly one screen runs per dispatched frame, picked from the mode word as it was on entry:
// a screen that requests another mode does not hand the frame to a second screen. Two screens
// of the first overlay are port hooks and the overlay entry belongs to whichever code overlay
// is loaded, so every screen is called by its guest address.
#include "game/main_loop/frontend_dispatch.h"

#include <array>

#include "game/flow/game_mode.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/sections.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace bit = mode_bit;

constexpr std::array<DispatchedScreen, 17> kDispatchedScreens{{
    {bit::kStartupScreen, routine::fe_screen_startup},
    {bit::kOverlayEntry, kOverlayAddress},  // entry of the loaded code overlay
    {bit::kTitleScreen, routine::fe_screen_bit_4},
    {bit::kDemoRace, routine::mode8_screen_update},
    {bit::kMainMenu, routine::overlay_a_func_80390418},  // the overlay screen behind the port's hook
    {bit::kPakNotes, routine::fe_records_screen},
    {bit::kPlayerControls, routine::overlay_a_func_8039842C},
    {bit::kFrontEnd40, routine::overlay_a_func_80399D10},
    {bit::kPreview3d, routine::fe_progress_screen},
    {bit::kTextInput, routine::overlay_a_func_8038E5DC},
    {bit::kOptionsControls, routine::overlay_a_func_803A1EAC},
    {bit::kOptionsPage, routine::func_800DB1E0},
    {bit::kRaceMenuPage4, routine::race_menu_page_4},
    {bit::kRaceMenuPage2, routine::race_menu_page_2},
    {bit::kScreenAdjust, routine::screen_adjust_menu},
    {bit::kControlSettings, routine::overlay_a_func_803990D0},
    {bit::kCheatMenu, routine::overlay_a_func_8039C910},  // the cheat-menu screen behind the port's hook
}};

// The main menu may have switched mirror mode since its resource's objects were processed.
void refresh_main_menu_resource(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::write_u8(rdram, g_mirror_mode.address, 0);
    const std::uint32_t slot = GuestCall(rdram, ctx).s32(kMainMenuResource).s32(-1).call(routine::resource_find);
    GuestCall(rdram, ctx).u32(slot).call(routine::resource_refresh_objects);
}

}  // namespace

std::span<const DispatchedScreen> dispatched_screens() { return kDispatchedScreens; }

void frontend_dispatch(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t mode = runtime::mem_u32(rdram, g_game_mode.address);
    for (const DispatchedScreen& screen : kDispatchedScreens) {
        if ((mode & screen.mode_bit) == 0) continue;
        if (screen.mode_bit == bit::kMainMenu) refresh_main_menu_resource(rdram, ctx);
        GuestCall(rdram, ctx).call(screen.routine);
        break;
    }
    GuestCall(rdram, ctx).call(routine::screen_helpers_animate);
    GuestCall(rdram, ctx).u32(0).u32(0).call(routine::controller_pak_check);
}

namespace {

constexpr runtime::GuestFunctionRow kFrontendDispatchRows[] = {
    {routine::frontend_dispatch, frontend_dispatch, 0},
};

}  // namespace

runtime::GuestFunctionRows frontend_dispatch_rows() { return kFrontendDispatchRows; }

}  // namespace game
