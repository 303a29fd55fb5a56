#pragma once
// A scene node's placement as the fixed-point matrix of the graphics microcode: a plain node,
// a far node pulled in to 1600 world units, and a node turned by a separate rotation (the
// billboards). Rotations are stored unscaled, translations in model units (world units x 16);
// at matrix depth 0 the translation is taken relative to the view's camera.
#include <cstdint>

#include "game/render/trigonometry.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// The view's camera position (ViewRecord +0x24).
Vec3f view_camera_position(const std::uint8_t* rdram, std::uint32_t view);

// --- For resident code calling them directly ---
// `transform`: NodeTransform (3 x 3 orientation, position at +0x24). False, with nothing
// written, when the translation leaves (-2048, 2048) on an axis.
bool build_node_mtx(std::uint8_t* rdram, std::uint32_t view, std::uint32_t transform, std::uint32_t out, float weight,
                    std::uint32_t depth);
void build_node_mtx_far(std::uint8_t* rdram, std::uint32_t view, std::uint32_t transform, std::uint32_t out,
                        float weight, std::uint32_t depth);
// `basis`: 4 x 4 float matrix whose upper 3 x 3, transposed, is the orientation.
bool build_node_mtx_facing(std::uint8_t* rdram, std::uint32_t view, std::uint32_t basis, std::uint32_t position,
                           std::uint32_t out, float weight, std::uint32_t depth);

// --- Guest routines ---
// node_mtx_build, node_mtx_build_far: a0 view, a1 NodeTransform, a2 Mtx out, a3 weight
// (float bits), sp+16 depth; node_mtx_build's v0 1, or 0 when out of range.
void node_mtx_build(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void node_mtx_build_far(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// node_mtx_build_facing: a0 view, a1 basis, a2 position, a3 Mtx out, sp+16 weight (float
// bits), sp+20 depth; v0 1, or 0 when out of range.
void node_mtx_build_facing(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows node_matrix_rows();

}  // namespace game
