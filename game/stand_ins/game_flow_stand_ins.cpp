// Stand-ins for game flow routines not translated yet. The Controller Pak service calls the pak
// error dialog and its poll routine: with no screen to ask the player on, the dialog answers at
// once as a player who never retries would: it gives up an unusable pak (answer A at scan code
// 10) and asks for nothing else again. The main loop, the mode set-ups and the start-up call
// the race state machine, the sound-mode command and the per-player settings; none of them has
// anything to act on until its topic exists. The save selection frees its frame boxes, releases
// the race pages' descriptors and runs the per-player settings pages: a box is freed as the
// library frees one, there are no race pages, and a settings page closes as soon as it opens.
#include <array>

#include "game/stand_ins/stand_ins.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/pak_ports.h"
#include "game/ui/frame_boxes.h"
#include "game/ui/sprite_descriptors.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kUnusablePakCode = 10;

}  // namespace

void pak_port_not_open(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    std::uint32_t port = runtime::arg_u32(rdram, ctx, 0) & 0x3;
    runtime::return_u32(ctx, runtime::mem_u8(rdram, port_record(port) + port_field::kOpen) == 0 ? 1 : 0);
}

// a0 port, a1 code, a2 pages, a3 0, sp+16 answer A, sp+20 answer B, sp+24 poll routine.
void pak_error_dialog(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    std::uint32_t code = runtime::arg_u32(rdram, ctx, 1);
    runtime::write_u8(rdram, runtime::arg_u32(rdram, ctx, 4), code == kUnusablePakCode ? 1 : 0);
    runtime::write_u8(rdram, runtime::arg_u32(rdram, ctx, 5), 0);
}

// a0 the box, 0 for none.
void ui_box_free(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t box = runtime::arg_u32(rdram, ctx, 0);
    if (box == 0) return;
    for (std::uint32_t part : {ui_box::kTop, ui_box::kLeft, ui_box::kInterior, ui_box::kRight, ui_box::kBottom}) {
        guest_sprite_desc_group_free(rdram, runtime::mem_u32(rdram, box + part));
        runtime::write_u32(rdram, box + part, 0);
    }
    runtime::write_u8(rdram, box + ui_box::kInUse, 0);
}

void race_menu_page_4(std::uint8_t* rdram, runtime::GuestCpuContext*) {
    runtime::write_u32(rdram, g_settings_page_open.address, 0);
}

namespace {

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}

// Sizes are 0: these bodies stand in for routines not translated yet.
constexpr std::array<runtime::GuestFunctionRow, 8> kGameFlowStandInRows{{
    {routine::pak_port_not_open, pak_port_not_open, 0},
    {routine::pak_error_dialog, pak_error_dialog, 0},
    {routine::RaceStateMachine_Update, nothing, 0},
    {routine::sound_cmd_post_11, nothing, 0},
    {routine::player_settings_apply, nothing, 0},
    {routine::race_page_sprite_descs_release, nothing, 0},
    {routine::race_menu_page_4, race_menu_page_4, 0},
    {routine::ui_box_free, ui_box_free, 0},
}};

}  // namespace

runtime::GuestFunctionRows game_flow_stand_in_rows() { return kGameFlowStandInRows; }

}  // namespace game
