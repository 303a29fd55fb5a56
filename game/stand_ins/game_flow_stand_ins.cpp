// Stand-ins for game flow routines not translated yet. The Controller Pak service's message
// page polls whether the pak's port is still open. The main loop, the mode set-ups and the
// start-up call the race state machine, the sound-mode command and the per-player settings, and
// the timed demo's tear-down releases a race's records, sounds, player nodes and display; none of
// them has anything to act on until its topic exists.
#include <array>

#include "game/stand_ins/stand_ins.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/pak_ports.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

void pak_port_not_open(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    std::uint32_t port = runtime::arg_u32(rdram, ctx, 0) & 0x3;
    runtime::return_u32(ctx, runtime::mem_u8(rdram, port_record(port) + port_field::kOpen) == 0 ? 1 : 0);
}

namespace {

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}

// Sizes are 0: these bodies stand in for routines not translated yet.
constexpr std::array<runtime::GuestFunctionRow, 8> kGameFlowStandInRows{{
    {routine::pak_port_not_open, pak_port_not_open, 0},
    {routine::RaceStateMachine_Update, nothing, 0},
    {routine::players_release_nodes, nothing, 0},
    {routine::vehicles_sounds_stop, nothing, 0},
    {routine::vehicle_race_record_reset, nothing, 0},
    {routine::race_hud_release, nothing, 0},
    {routine::sound_cmd_post_11, nothing, 0},
    {routine::player_settings_apply, nothing, 0},
}};

}  // namespace

runtime::GuestFunctionRows game_flow_stand_in_rows() { return kGameFlowStandInRows; }

}  // namespace game
