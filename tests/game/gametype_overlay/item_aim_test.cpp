// The vehicle's own aim on the real vector and arctangent routines: which vehicle is aimed at
// (nearest forward distance inside a cone half as wide sideways, seen from the muzzle's height;
// never the own side, out of play or the vehicle itself) and the fixed steps of the two angles.
#include <gtest/gtest.h>

#include "game/gametype_overlay/item_aim.h"
#include "game/gametype_overlay/overlay_vehicle_fields.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "tests/game/gametype_overlay/overlay_machine.h"

namespace gametype_overlay_test {
namespace {

using runtime::mem_f32;
using runtime::write_f32;
namespace ov = game::overlay_vehicle;
namespace aim = game::item_aim;

constexpr float kYawDown = 0.125f;
constexpr float kYawUp = 0.0625f;
constexpr float kPitchStep = 0.25f;

class ItemAim : public OverlayTest {
protected:
    ItemAim() {
        test_support::GuestMachine::register_rows(game::item_aim_rows());
        write_f32(rdram(), game::kOverlayBAimYawDown, kYawDown);
        write_f32(rdram(), game::kOverlayBAimYawUp, kYawUp);
        write_f32(rdram(), game::kOverlayBAimPitchStep, kPitchStep);
        set_players(3);
        for (std::uint32_t i = 0; i < 3; ++i)
            for (std::uint32_t k = 0; k < 9; ++k)
                write_f32(rdram(), vehicle(i) + ov::kOrientation + 4 * k, k % 4 == 0 ? 1.0f : 0.0f);
        place(0, {100, 50, 100});
        // The aimer holds kind 0 on model 2: the muzzle is 3 + 7 = 10 above its position.
        runtime::write_u8(rdram(), vehicle(0) + ov::kItemKind, 0);
        runtime::write_u8(rdram(), race(0) + game::overlay_race::kModel, 2);
        write_f32(rdram(), game::kOverlayBLaunchOffsets + 4, 3.0f);
        write_f32(rdram(), game::kOverlayBItemOffsets + 24 + 4, 7.0f);
    }
    void place(std::uint32_t i, Vec at) {
        write_f32(rdram(), vehicle(i) + ov::kPosition, at.x);
        write_f32(rdram(), vehicle(i) + ov::kPosition + 4, at.y);
        write_f32(rdram(), vehicle(i) + ov::kPosition + 8, at.z);
    }
    // Targets relative to the muzzle.
    void targets(Vec first, Vec second) {
        place(1, {100 + first.x, 60 + first.y, 100 + first.z});
        place(2, {100 + second.x, 60 + second.y, 100 + second.z});
    }
    void aim_once() { call().u32(vehicle(0)).call(game::routine::overlay_b_item_aim); }
    float yaw() { return mem_f32(rdram(), vehicle(0) + aim::kYaw); }
    float pitch() { return mem_f32(rdram(), vehicle(0) + aim::kPitch); }
};

TEST_F(ItemAim, StepsTowardsTheNearestForwardTargetInsideTheCone) {
    struct Case {
        const char* name;
        Vec first, second;
        float yaw, pitch;  // after one step from 0
    };
    const Case cases[] = {
        {"straight ahead from the muzzle", {0, 0, 1500}, {0, 0, -40}, 0.0f, 0.0f},
        {"right and above", {10, 20, 40}, {0, 0, -40}, kYawUp, kPitchStep},
        {"left and below", {-10, -20, 40}, {0, 0, -40}, -kYawDown, -kPitchStep},
        {"wider sideways than half the forward distance", {21, 0, 40}, {0, 0, -40}, 0.0f, 0.0f},
        {"as high as the forward distance", {0, 40, 40}, {0, 0, -40}, 0.0f, kPitchStep},
        {"the smaller forward distance wins over the straight line", {-19, 39, 40}, {0, 0, 45}, -kYawDown, kPitchStep},
        {"beyond 2000 forward", {0, 30, 2001}, {0, 0, -40}, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_f32(rdram(), vehicle(0) + aim::kYaw, 0.0f);
        write_f32(rdram(), vehicle(0) + aim::kPitch, 0.0f);
        targets(c.first, c.second);
        aim_once();
        EXPECT_EQ(yaw(), c.yaw);
        EXPECT_EQ(pitch(), c.pitch);
    }
}

TEST_F(ItemAim, OwnSideOutOfPlayAndNotTakingPartAreNeverAimedAtAndTheAimReturns) {
    targets({10, 20, 40}, {10, 20, 50});
    runtime::write_u8(rdram(), game::kVehicleSides + 1, 0);
    runtime::write_u8(rdram(), race(2) + game::overlay_race::kOutOfPlay, 1);
    write_f32(rdram(), vehicle(0) + aim::kYaw, 0.1875f);
    write_f32(rdram(), vehicle(0) + aim::kPitch, -0.125f);
    aim_once();
    EXPECT_EQ(yaw(), 0.0625f);   // down towards straight ahead
    EXPECT_EQ(pitch(), 0.125f);  // passes 0 by less than a step
    aim_once();
    EXPECT_EQ(yaw(), -0.0625f);
    EXPECT_EQ(pitch(), -0.125f);  // and swings about it
    runtime::write_u8(rdram(), race(2) + game::overlay_race::kOutOfPlay, 0);
    runtime::write_u8(rdram(), vehicle(2) + ov::kTakingPart, 0);
    write_f32(rdram(), vehicle(0) + aim::kYaw, 0.0f);
    aim_once();
    EXPECT_EQ(yaw(), 0.0f);
}

}  // namespace
}  // namespace gametype_overlay_test
