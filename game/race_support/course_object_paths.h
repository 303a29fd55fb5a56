#pragma once
// Course objects that move along a path of keys (lifts, bridges, gates, switches), carrying
// pieces of the track's ground with them, and the image cycle some of them show.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// The most course objects whose paths carry ground pieces (the length of g_vertex_mover_list).
inline constexpr std::int32_t kVertexMoverCapacity = 30;

// course_object_init: a0 CourseObject; does its work once, however often it is called.
void course_object_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// course_object_update: a0 GameObject, a1 s16 mode (0 = release).
void course_object_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// course_object_segment_begin: a0 key index, s3 CourseObject.
void course_object_segment_begin(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// course_object_segment_advance: a3 CourseObject.
void course_object_segment_advance(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// course_object_path_pose: s1 CourseObject.
void course_object_path_pose(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// course_object_mesh_update: a0 mover id, a1 pivot (three f32), a2 inverse start rotation,
// a3 current rotation.
void course_object_mesh_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows course_object_path_rows();

}  // namespace game
