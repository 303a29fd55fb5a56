// Stand-ins for the game world's race start-up and its course models set-up. The race start-up
// has no race to run and the course has no models to build. The save selection's neighbours
// here refuse no word of a note's name, count no progress and leave the text depth as it is.
#include "game/stand_ins/stand_ins.h"

#include <array>

#include "game/symbols/main_section_routines.h"

namespace game {

void race_start_update(std::uint8_t*, runtime::GuestCpuContext*) {}

namespace {

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}

// Sizes are 0: these bodies stand in for routines not translated yet.
constexpr std::array<runtime::GuestFunctionRow, 5> kWorldStandInRows{{
    {routine::course_models_setup, nothing, 0},
    {routine::race_start_update, race_start_update, 0},
    {routine::string_list_match, nothing, 0},
    {routine::progress_count_compute, nothing, 0},
    {routine::depth_curve_apply, nothing, 0},
}};

}  // namespace

runtime::GuestFunctionRows world_stand_in_rows() { return kWorldStandInRows; }

}  // namespace game
