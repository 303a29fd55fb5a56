#pragma once
// The course's decorations and moving parts as model instances for the track variant raced,
// the track patches that go with them, the instance pools and the keyed course objects.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// course_instances_setup: no arguments.
void course_instances_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// record_copy_indexed: a0 patch key; copies each matching patch over its polygon and point.
void record_copy_indexed(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// track_patch_polygons_disable: a0 patch key; turns each matching patch's polygon off.
void track_patch_polygons_disable(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows course_instances_rows();

}  // namespace game
