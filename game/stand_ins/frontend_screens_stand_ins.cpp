// Stand-ins for the game front-end screens of the first code overlay that the play run reaches.
// The start-up screen shows nothing for its 3.0 s and then asks for the Controller Pak space
// check (the first visit) or the title (every later visit); it neither starts the pak service
// nor scans the ports. The pak space check leaves at once for the title, as when no controller
// answers. The title screen stays: it neither draws nor times out into the demonstration.
// Their rows belong to the first overlay's table (ROM key 0xC9DFA0): they become callable
// only once the overlay has been inflated and checked.
#include <array>

#include "game/flow/game_mode.h"
#include "game/stand_ins/stand_ins.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/guest_global.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/sections.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// The start-up screen's state: whether it has been left once (main-section data, cleared by
// the boot mode's set-up) and whether its timer runs (overlay data, 0 in the image).
constexpr float kStartupSeconds = 3.0f;

// mode_request of the text and 2D library is not built: the screens store the request.
void request_mode(std::uint8_t* rdram, std::uint32_t mode) {
    runtime::write_u32(rdram, g_game_mode_request.address, mode);
}

}  // namespace

void fe_screen_startup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    if (runtime::mem_u8(rdram, g_startup_active.address) == 0) {
        runtime::GuestCall(rdram, ctx).f32(kStartupSeconds).call(routine::frame_timer_start);
        runtime::write_u8(rdram, g_startup_active.address, 1);
    }
    if (runtime::GuestCall(rdram, ctx).call(routine::frame_timer_expired) == 0) return;
    runtime::write_u8(rdram, g_startup_active.address, 0);
    const bool seen = runtime::mem_u8(rdram, g_startup_seen.address) != 0;
    request_mode(rdram, seen ? mode_bit::kTitleScreen : mode_bit::kOverlayEntry);
    runtime::write_u8(rdram, g_startup_seen.address, 1);
}

void fe_pak_space_screen(std::uint8_t* rdram, runtime::GuestCpuContext*) {
    request_mode(rdram, mode_bit::kTitleScreen);
}

void fe_screen_bit_4(std::uint8_t*, runtime::GuestCpuContext*) {}

namespace {

constexpr std::array<runtime::GuestFunctionRow, 3> kFrontendScreenStandInRows{{
    {routine::fe_pak_space_screen, fe_pak_space_screen, 0},
    {routine::fe_screen_bit_4, fe_screen_bit_4, 0},
    {routine::fe_screen_startup, fe_screen_startup, 0},
}};

}  // namespace

runtime::GuestFunctionRows frontend_screen_stand_in_rows() { return kFrontendScreenStandInRows; }

}  // namespace game
