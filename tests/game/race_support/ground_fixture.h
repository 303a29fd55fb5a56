#pragma once
// What the ground and collision tests share: the routines registered, the game data the queries
// read (edge tolerances, limits, the default matrix) stored, and the scratch places of a call.
#include <array>
#include <cstdint>

#include "game/race_support/track_ground_query.h"
#include "game/race_support/track_surface_events.h"
#include "game/race_support/vehicle_track_collision.h"
#include "game/race_support/wheel_surface.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace race_support_test {

inline constexpr std::uint32_t kPoint = 0x80300000u;
inline constexpr std::uint32_t kProjected = 0x80300010u;
inline constexpr std::uint32_t kMatrixOut = 0x80300020u;
inline constexpr std::uint32_t kKindWord = 0x80300048u;
inline constexpr std::uint32_t kSecondPoint = 0x80300050u;
inline constexpr std::uint32_t kHeightLimit = 0x80300060u;
inline constexpr std::uint32_t kAttributeOut = 0x80300064u;

// Squared tolerances of the closing, first and middle edges (distinct, so each is seen used).
inline constexpr std::array<double, 3> kEdgeLimits{0.04, 0.09, 0.16};
inline constexpr float kSecondPointMin = -1.0f;

inline void register_ground_rows() {
    for (auto rows : {game::track_ground_query_rows(), game::wheel_surface_rows(), game::track_surface_event_rows(),
                      game::vehicle_track_collision_rows()})
        test_support::GuestMachine::register_rows(rows);
}

inline void store_ground_constants(std::uint8_t* rdram) {
    for (std::uint32_t k = 0; k < 3; ++k)
        runtime::write_f32(rdram, game::kGroundEdgeLimits + 4 * k, static_cast<float>(kEdgeLimits[k]));
    runtime::write_f32(rdram, game::kGroundSecondPointMin, kSecondPointMin);
    for (std::uint32_t k = 0; k < 9; ++k)
        runtime::write_f32(rdram, game::kIdentityMatrix + 4 * k, k % 4 == 0 ? 1.0f : 0.0f);
}

// The box tables of the collision: box points 0..3 are the corners, 4..7 the points below them;
// edges 0..3 run down from each corner, 4..7 round the bottom.
inline void store_box_tables(std::uint8_t* rdram) {
    const std::uint8_t corners[8] = {0, 1, 2, 3, 0, 1, 2, 3};
    const std::uint8_t first[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    const std::uint8_t second[8] = {4, 5, 6, 7, 5, 6, 7, 4};
    for (std::uint32_t k = 0; k < 8; ++k) {
        runtime::write_u8(rdram, game::kBoxPointCorners + k, corners[k]);
        runtime::write_u8(rdram, game::kBoxEdgeFirst + k, first[k]);
        runtime::write_u8(rdram, game::kBoxEdgeSecond + k, second[k]);
    }
}

// vehicle_wheel_surface_update for wheel `wheel` of race record `r` at kPoint, into kProjected,
// kKindWord and kMatrixOut.
inline void call_wheel(test_support::GuestMachine& m, std::uint32_t r, std::uint32_t wheel) {
    m.call()
        .u32(r)
        .u32(kPoint)
        .u32(kProjected)
        .u32(kKindWord)
        .u32(kMatrixOut)
        .u32(wheel)
        .call(game::routine::vehicle_wheel_surface_update);
}

}  // namespace race_support_test
