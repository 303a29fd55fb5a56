// Exactly one screen runs per dispatched frame, picked from the mode word as it was on entry:
// a screen that requests another mode does not hand the frame to a second screen. Two screens
// of the first overlay are port hooks and the overlay entry belongs to whichever code overlay
// is loaded, so every screen is called by its guest address.
#include "game/main_loop/frontend_dispatch.h"

#include <array>

#include "game/flow/game_mode.h"
#include "game/main_loop/frame_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

using runtime::GuestCall;
namespace bit = mode_bit;

constexpr std::array<DispatchedScreen, 17> kDispatchedScreens{{
    {bit::kStartupScreen, 0x8039A2A0u},    // fe_screen_startup
    {bit::kOverlayEntry, 0x8038A400u},     // entry of the loaded code overlay
    {bit::kTitleScreen, 0x8038F454u},      // fe_screen_bit_4
    {bit::kDemoRace, 0x800FD024u},         // mode8_screen_update
    {bit::kMainMenu, 0x80390418u},         // the overlay screen behind the port's hook
    {bit::kPakNotes, 0x80394058u},         // fe_screen_bit_2000
    {bit::kPlayerControls, 0x8039842Cu},   // overlay_a_func_8039842C
    {bit::kFrontEnd40, 0x80399D10u},       // overlay_a_func_80399D10
    {bit::kPreview3d, 0x8039C140u},        // fe_screen_3d_preview
    {bit::kTextInput, 0x8038E5DCu},        // overlay_a_func_8038E5DC
    {bit::kOptionsControls, 0x803A1EACu},  // overlay_a_func_803A1EAC
    {bit::kOptionsPage, 0x800DB1E0u},      // func_800DB1E0
    {bit::kRaceMenuPage4, 0x800D91A0u},    // race_menu_page_4
    {bit::kRaceMenuPage2, 0x800D7634u},    // race_menu_page_2
    {bit::kScreenAdjust, 0x800B8C14u},     // screen_adjust_menu
    {bit::kControlSettings, 0x803990D0u},  // overlay_a_func_803990D0
    {bit::kCheatMenu, 0x8039C910u},        // the cheat-menu screen behind the port's hook
}};

// The main menu may have switched mirror mode since its resource's objects were processed.
void refresh_main_menu_resource(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::write_u8(rdram, kResourceObjectModeByte, 0);
    const std::uint32_t slot = GuestCall(rdram, ctx).s32(kMainMenuResource).s32(-1).call(frame_routine::kResourceFind);
    GuestCall(rdram, ctx).u32(slot).call(frame_routine::kResourceRefreshObjects);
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
    GuestCall(rdram, ctx).call(frame_routine::kScreenHelpersAnimate);
    GuestCall(rdram, ctx).u32(0).u32(0).call(frame_routine::kControllerPakCheck);
}

namespace {

constexpr runtime::GuestFunctionRow kFrontendDispatchRows[] = {
    {frame_routine::kFrontendDispatch, frontend_dispatch, 0},
};

}  // namespace

runtime::GuestFunctionRows frontend_dispatch_rows() { return kFrontendDispatchRows; }

}  // namespace game
