// Stand-ins for the game flow routines not translated yet that the main loop, the mode set-ups
// and the start-up call: the race state machine, the Controller Pak check, the sound-mode
// command, the per-player settings, the settings' defaults (all 0), the save data and
// the ranking tables. None of them has anything to act on until its topic exists.
#include <array>

#include "game/flow/flow_routines.h"
#include "game/main_loop/frame_routines.h"
#include "game/stand_ins/stand_ins.h"
#include "game/world/world_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

void race_state_machine_update(std::uint8_t*, runtime::GuestCpuContext*) {}

void controller_pak_check(std::uint8_t*, runtime::GuestCpuContext*) {}

namespace {

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}
void answers_zero(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, 0); }

// Sizes are 0: these bodies stand in for routines not translated yet.
constexpr std::array<runtime::GuestFunctionRow, 9> kFlowStandInRows{{
    {frame_routine::kRaceStateMachineUpdate, race_state_machine_update, 0},
    {frame_routine::kControllerPakCheck, controller_pak_check, 0},
    {flow_routine::kSoundCmdPost11, nothing, 0},       // sound_cmd_post_11
    {flow_routine::kPlayerSettingsApply, nothing, 0},  // player_settings_apply
    {flow_routine::kSettingDefault, answers_zero, 0},  // func_800CCB40
    {flow_routine::kAudioBusMix, nothing, 0},          // audio_bus_mix
    {flow_routine::kSaveDataRelease, nothing, 0},      // save_data_release
    {flow_routine::kRankingTablesReset, nothing, 0},   // ranking_tables_reset
    {world_routine::kRecordHeaderInit, nothing, 0},    // record_header_init
}};

}  // namespace

runtime::GuestFunctionRows flow_stand_in_rows() { return kFlowStandInRows; }

}  // namespace game
