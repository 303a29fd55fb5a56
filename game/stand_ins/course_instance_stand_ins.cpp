// Stand-ins for the course instances' neighbours that are not translated yet: the model
// instance build of a course part and the per-object instance update. The build makes no
// instance and counts nothing into the pools; the update changes nothing.
#include <array>

#include "game/stand_ins/stand_ins.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}

// Sizes are 0: these bodies stand in for routines not translated yet.
constexpr std::array<runtime::GuestFunctionRow, 2> kCourseInstanceStandInRows{{
    {routine::model_instance_update, nothing, 0},
    {routine::model_instance_build, nothing, 0},
}};

}  // namespace

runtime::GuestFunctionRows course_instance_stand_in_rows() { return kCourseInstanceStandInRows; }

}  // namespace game
