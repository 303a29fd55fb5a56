#pragma once
// Looking every named object a course may use up once, before the course's models are built, so
// later code refers to objects by their place in one table instead of by name.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kCourseObjectCount = 229;

// course_assets_load: no arguments.
void course_assets_load(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows course_object_rows();

}  // namespace game
