#pragma once
// The computer drivers' game-data constants at test values, shared by the driver tests and the
// simulation benchmark: gains and limits that keep a driver on a plain route, difficulty 2, and
// no route choice made yet.
#include <cstdint>
#include <utility>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_memory.h"

namespace vehicle_simulation_test {

inline void write_driver_constants(std::uint8_t* m) {
    namespace dc = game::driver_constants;
    const std::pair<std::uint32_t, float> constants[] = {
        {dc::kRatingScale, 1.0f},         {dc::kStraightOffset, 5.0f},     {dc::kOffsetSlowCoefficient, 1e-4f},
        {dc::kFarOffsetFactor, 0.3f},     {dc::kShortestAimSegment, 1.0f}, {dc::kSpeedTargetScale, 1.0f},
        {dc::kThrottleGain, 0.01f},       {dc::kSteeringGain, 1.0f},       {dc::kLargestSteeringAngle, 3.0f},
        {dc::kAngleToSteering, 0.5f},     {dc::kStoppedSpeed, 1.0f},       {dc::kSlowRatingScale, 1.0f},
        {dc::kSlowSideScale, 0.5f},       {dc::kTrafficSlowSlope, 0.005f}, {dc::kTrafficRadiusSquared, 40000.0f},
        {dc::kTrafficCloseFactor, 0.2f},  {dc::kDodgeLimit, 0.5f},         {dc::kNoAimSpeedCut, 0.5f},
        {dc::kKindTwoSpeedCut, 0.5f},     {dc::kKindOneSpeedCut, 0.5f},    {dc::kKindFiveDamping, 0.5f},
        {dc::kKindOneWeights, 0.5f},      {dc::kKindOneWeights + 4, 0.5f}, {dc::kNearestStart, 1e9f},
        {dc::kHeadingSpeedSquared, 1.0f}, {dc::kSpeedMatchWidth, 1000.0f}, {dc::kShortestLine, 1.0f},
        {dc::kLineDistanceSlope, 0.1f},   {dc::kChoiceRatingScale, 1.0f},  {dc::kObjectSlowSlope, 0.0025f},
    };
    for (const auto& [address, value] : constants) runtime::write_f32(m, address, value);
    for (std::uint32_t i = 0; i < 4; ++i) {
        runtime::write_f32(m, dc::kDownhillFactors + 4 * i, 0.9f);
        runtime::write_f32(m, dc::kLeastDesiredSpeeds + 4 * i, 30.0f);
    }
    runtime::write_u8(m, game::g_race_difficulty.address, 2);
    runtime::write_u16(m, game::g_route_choice_turn.address, 0xFFFF);
}

}  // namespace vehicle_simulation_test
