#pragma once
// The guest routines of the second code overlay (at kOverlayAddress, in place of the first),
// sorted by address, each named after the translated function it belongs to. A row of the
// section table and a call by guest address both name a routine from here; a second address of
// one body has a name of its own.
#include <cstdint>

namespace game::routine {

// The second code overlay's vehicle routine the puff calls at its fourth frame.
inline constexpr std::uint32_t overlay_b_ground_mark_place = 0x8038A408u;
inline constexpr std::uint32_t overlay_b_score_event = 0x803914B4u;

inline constexpr std::uint32_t overlay_b_state_reset = 0x8038A8CCu;
inline constexpr std::uint32_t overlay_b_kind0_nodes_free = 0x8038A95Cu;  // s4 vehicle index
inline constexpr std::uint32_t overlay_b_kind1_nodes_free = 0x8038AA14u;
inline constexpr std::uint32_t overlay_b_vehicle_object_attach = 0x8038C910u;
inline constexpr std::uint32_t overlay_b_vehicle_reset = 0x8038CA24u;
inline constexpr std::uint32_t overlay_b_trail_pools_init = 0x8038D1A8u;
inline constexpr std::uint32_t overlay_b_vehicle_damage = 0x8038D3A4u;
inline constexpr std::uint32_t overlay_b_blast_hit = 0x8038D498u;  // s2 blast projectile
inline constexpr std::uint32_t overlay_b_area_damage = 0x8038D798u;
inline constexpr std::uint32_t overlay_b_projectile_sweep = 0x8038DA78u;        // s1 projectile, s2 start point
inline constexpr std::uint32_t overlay_b_vehicle_effects_update = 0x8038F938u;  // s0, s2, s3, s5
inline constexpr std::uint32_t overlay_b_pools_init = 0x803908D0u;
inline constexpr std::uint32_t overlay_b_marker_cycle_slow = 0x80390B10u;
inline constexpr std::uint32_t overlay_b_marker_cycle_fast = 0x80390D38u;
inline constexpr std::uint32_t overlay_b_frame_update = 0x80390F60u;
inline constexpr std::uint32_t overlay_b_marker_list_build = 0x8039133Cu;
inline constexpr std::uint32_t overlay_b_marker_count_increment = 0x80391490u;
inline constexpr std::uint32_t overlay_b_marker_count_reset = 0x803914A8u;

// The second overlay's display of game types 4 and 6 the race display runs after its own.
inline constexpr std::uint32_t overlay_b_hud_draw = 0x80391B00u;

// The second overlay's release of its display when a race of game type 4 or 6 ends.
inline constexpr std::uint32_t overlay_b_display_release = 0x8039244Cu;
inline constexpr std::uint32_t overlay_b_display_setup = 0x803925D0u;
inline constexpr std::uint32_t overlay_b_health_bar_update = 0x80392FE4u;  // a sprite descriptor callback
inline constexpr std::uint32_t overlay_b_scores_draw = 0x803936A8u;        // a sprite descriptor callback

}  // namespace game::routine
