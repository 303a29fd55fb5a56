// Stand-ins for game flow routines not translated yet. The mode set-ups and the start-up call
// the sound-mode command and the per-player settings; neither has anything to act on until its
// topic exists. The settings pages not translated yet close as they open: inside a race (no front-end mode
// bit) they go straight back to the pause menu, in the front end (the save selection runs them)
// they mark the page closed, so a player who picks one is never left on a page that cannot be
// left. The save selection releases the race pages' descriptors: there are no race pages yet.
#include <array>

#include "game/flow/game_mode.h"
#include "game/flow/race_states.h"
#include "game/stand_ins/stand_ins.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}

void race_page_closing(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    if ((runtime::mem_u32(rdram, g_game_mode.address) & mode_mask::kFrontEnd) != 0) {
        runtime::write_u32(rdram, g_player_page_state.address, 0);
        return;
    }
    runtime::GuestCall(rdram, ctx).s32(race_state::kPauseMenu).call(routine::race_state_set);
}

// Sizes are 0: these bodies stand in for routines not translated yet.
constexpr std::array<runtime::GuestFunctionRow, 6> kGameFlowStandInRows{{
    {routine::race_menu_page_2, race_page_closing, 0},
    {routine::race_menu_page_4, race_page_closing, 0},
    {routine::func_800DB1E0, race_page_closing, 0},
    {routine::race_page_sprite_descs_release, nothing, 0},
    {routine::sound_cmd_post_11, nothing, 0},
    {routine::player_settings_apply, nothing, 0},
}};

}  // namespace

runtime::GuestFunctionRows game_flow_stand_in_rows() { return kGameFlowStandInRows; }

}  // namespace game
