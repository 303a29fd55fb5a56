// Stand-ins for the game world's course models set-up, the progress tables' any-player column
// tests, the race routines the timed demo runs, the save selection's name filter, progress
// count and text depth curve, the race entrants' set-up the progress screen asks for, and the
// records screen's running totals. The course has no models to build; no player has reached
// any progress column; the demo has no race frames or models to release; the save selection's
// neighbours refuse no word of a note's name, count no progress and leave the text depth as it
// is; the entrant records stay as they are; the records screen's totals add nothing.
#include "game/stand_ins/stand_ins.h"

#include <array>

#include "game/core_services/vehicle_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}

void no_player_has_column(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, 0); }

// Sizes are 0: these bodies stand in for routines not translated yet.
constexpr std::array<runtime::GuestFunctionRow, 10> kWorldStandInRows{{
    {routine::course_models_setup, nothing, 0},
    {routine::grid_column_any_w4, no_player_has_column, 0},
    {routine::grid_column_any_w19, no_player_has_column, 0},
    {routine::vehicle_models_release, nothing, 0},
    {routine::race_frame_update, nothing, 0},
    {routine::string_list_match, nothing, 0},
    {routine::progress_count_compute, nothing, 0},
    {routine::race_entrants_setup, nothing, 0},
    {routine::depth_curve_apply, nothing, 0},
    {routine::stats_accumulate, nothing, 0},
}};

}  // namespace

runtime::GuestFunctionRows world_stand_in_rows() { return kWorldStandInRows; }

}  // namespace game
