#pragma once
// One view's projection: its record filled from an angle, a size and a centre, with the
// near and far planes and a black fog; and the game's own tangent, whose constants lie in the
// game's data.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// Constants of the game's data the projection reads.
namespace projection_constants {}  // namespace projection_constants

// A view's angles (the vertical one 0.0 or less to derive it from the aspect), size and centre.
struct ViewGeometry {
    float horizontal_angle;
    float vertical_angle;
    float width;
    float height;
    float centre_x;
    float centre_y;
};

// For resident code; each returns the record's address.
std::uint32_t setup_view(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t view, std::uint32_t block,
                         std::uint32_t rect, const ViewGeometry& geometry);
std::uint32_t setup_view_projection(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t view,
                                    const ViewGeometry& geometry);
float guest_tanf(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, float x);

// view_setup: a0 view, a1 block, a2 rectangle, a3 horizontal angle, sp+16 vertical angle,
// sp+20 width, sp+24 height, sp+28 centre x, sp+32 centre y (floats as bits); v0 the record.
void view_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// view_projection_setup: a0 view, a1 horizontal angle, a2 vertical angle, a3 width, sp+16
// height, sp+20 centre x, sp+24 centre y (floats as bits); v0 the record.
void view_projection_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// tanf: f12 angle; f0 its tangent.
void tanf(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows view_projection_rows();

}  // namespace game
