#pragma once
// The tests that decide whether a vehicle touches a course part of game type 6. The race code
// calls the test of a part's kind once per vehicle and frame through the part type table; a
// non-zero v0 runs the part's action.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// a0 the s16 vehicle index, a1 the centre, a2 the radius, a3 0 or where the squared margin
// goes. v0 1 when the vehicle is inside an upright cylinder reaching 18.0 above the centre.
void part_test_cylinder_high(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// The same with a cylinder reaching 4.0 above the centre.
void part_test_cylinder_low(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// The same with a sphere.
void part_test_sphere(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 the part, a1 the vehicle index: keeps the zone record's vehicle bits; v0 0.
void part_test_surface_zone(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 the part, a1 the vehicle index: pushes the vehicle out of the part's box; v0 0.
void part_test_box_collide(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// Touches nothing; v0 0.
void part_test_none(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows course_part_test_rows();
// The second address of part_test_none, in the resident boot segment.
runtime::GuestFunctionRows course_part_test_boot_rows();

}  // namespace game
