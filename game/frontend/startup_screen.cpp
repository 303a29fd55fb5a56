// The start-up screen runs before anything else of the front end, so it is the one that brings
// the Controller Pak save service up, exactly once per power-on. Whether a player asks for the
// Controller Pak screen is read from the held buttons before the service and the scan touch the
// ports. Afterwards the picture stays for its 3 seconds; only once the screen has been seen can a
// press cut that short, so a button held through power-on never skips the first showing.
#include "game/frontend/startup_screen.h"

#include "game/flow/game_mode.h"
#include "game/shared_facts/players_and_ports.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Game button that, held at power-on, opens the Controller Pak screen.
constexpr std::uint32_t kPakScreenButton = 0x1;
// Buttons that end the picture early from the second visit on.
constexpr std::uint32_t kSkipButtons = 0x7;
constexpr std::uint32_t kStartupTemplateCount = 2;
constexpr float kPictureSeconds = 3.0f;

void request(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t mode) {
    GuestCall(rdram, ctx).u32(mode).call(routine::mode_request);
}

bool pak_screen_button_held(const std::uint8_t* rdram) {
    for (std::uint32_t port = 0; port < kPorts; ++port) {
        if ((mem_u32(rdram, g_port_held.address + 4 * port) & kPakScreenButton) != 0) return true;
    }
    return false;
}

// Starts the save service and scans the ports; true when the player asked for the Controller
// Pak screen, which has then been requested.
bool start_pak_service(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const bool held = pak_screen_button_held(rdram);
    GuestCall(rdram, ctx).u32(routine::control_message_run).call(routine::pak_service_start);
    GuestCall(rdram, ctx).u32(1).u32(0).call(routine::pak_scan_ports);
    if (mem_u8(rdram, g_pak_first_scan_done.address) == 0) write_u8(rdram, g_pak_first_scan_done.address, 1);
    write_u8(rdram, g_pak_service_started.address, 1);
    if (!held) return false;
    const std::uint32_t pages = GuestCall(rdram, ctx).u32(kSaveNoteBytes).call(routine::pak_bytes_to_pages);
    write_u8(rdram, g_pak_pages_needed.address, static_cast<std::uint8_t>(pages));
    request(rdram, ctx, mode_bit::kControlSettings);
    return true;
}

}  // namespace

void fe_screen_startup(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (mem_u8(rdram, g_pak_service_started.address) == 0 && start_pak_service(rdram, ctx)) return;

    if (mem_u8(rdram, g_startup_active.address) == 0) {
        const std::uint32_t group = GuestCall(rdram, ctx)
                                        .s32(0)
                                        .s32(0)
                                        .u32(kStartupTemplates)
                                        .u32(kStartupTemplateCount)
                                        .call(routine::sprite_desc_group_create);
        write_u32(rdram, g_startup_group.address, group);
        write_u8(rdram, g_startup_active.address, 1);
        GuestCall(rdram, ctx).f32(kPictureSeconds).call(routine::frame_timer_start);
    }

    const bool seen = mem_u8(rdram, g_startup_seen.address) != 0;
    bool leave = GuestCall(rdram, ctx).call(routine::frame_timer_expired) != 0;
    if (!leave && seen) leave = (mem_u32(rdram, g_menu_buttons_pressed.address) & kSkipButtons) != 0;
    if (!leave) return;

    const std::uint32_t group = mem_u32(rdram, g_startup_group.address);
    if (group != 0) {
        GuestCall(rdram, ctx).u32(group).call(routine::sprite_desc_group_free);
        write_u32(rdram, g_startup_group.address, 0);
    }
    write_u8(rdram, g_startup_active.address, 0);
    request(rdram, ctx, seen ? mode_bit::kTitleScreen : mode_bit::kOverlayEntry);
    write_u8(rdram, g_startup_seen.address, 1);
}

namespace {

constexpr runtime::GuestFunctionRow kStartupScreenRows[] = {
    {routine::fe_screen_startup, fe_screen_startup, 0},
};

}  // namespace

runtime::GuestFunctionRows startup_screen_rows() { return kStartupScreenRows; }

}  // namespace game
