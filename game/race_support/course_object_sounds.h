#pragma once
// The three sound phases of a moving course object: a start sound when it sets off, a moving
// sound that follows it, an end sound when it stops.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// course_object_sound_begin, course_object_sound_update, course_object_sound_end: s0 the
// CourseObject.
void course_object_sound_begin(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void course_object_sound_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void course_object_sound_end(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows course_object_sound_rows();

}  // namespace game
