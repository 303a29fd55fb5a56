// Direct hits along a projectile's path this frame (reach, height band, earliest wins, later row
// on ties, no sideways movement, kind 3, the front-cone flag) and area damage (falloff, the
// strict radius, the skips, the kind-5 factor), on hand-worked geometry.
#include <gtest/gtest.h>

#include "game/gametype_overlay/overlay_vehicle_fields.h"
#include "game/gametype_overlay/projectile_hits.h"
#include "game/gametype_overlay/projectile_record.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "tests/game/gametype_overlay/overlay_machine.h"

namespace gametype_overlay_test {
namespace {

using runtime::mem_f32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
namespace ov = game::overlay_vehicle;
namespace orr = game::overlay_race;
namespace pr = game::projectile;

// The shot record, the start point and the two area points sit apart in one scratch region. The
// centre and the reference are 0x10 bytes apart, enough for the three floats (12 bytes) of each.
constexpr std::uint32_t kShot = core_services_test::kScratch;
constexpr std::uint32_t kStart = core_services_test::kScratch + 0x100;
constexpr std::uint32_t kCentre = core_services_test::kScratch + 0x200;
constexpr std::uint32_t kReference = core_services_test::kScratch + 0x210;

// Vehicle 0 owns the shot; vehicles 1 and 2 are the targets a test moves into place. A sweep that
// hits rewrites the shot's position, so a test has to lay the path again before sweeping a second
// time.
class ProjectileHits : public OverlayTest {
protected:
    ProjectileHits() {
        test_support::GuestMachine::register_rows(game::projectile_hit_rows());
        // Damage is only recorded, with its three arguments, so the area tests compare the list of
        // calls and not a change in the vehicles.
        calls_.add("damage", game::routine::overlay_b_vehicle_damage, 3);
        set_players(3);
        for (std::uint32_t i = 0; i < 3; ++i) {
            write_u16(rdram(), race(i) + orr::kBlastable, 0xFFFFu);
            // Parked far from the path and from the area centre, so a vehicle takes part in the
            // geometry only once a test places it.
            place(i, 500.0f, 0.0f, 500.0f);
            orient(i, 1.0f);
        }
        // The routines read these limits from memory. The expected numbers below depend on them,
        // so a changed value here changes which cases count as front hits and the scaled damage.
        write_f32(rdram(), game::kOverlayBSweepMovement, 0.01f);
        write_f32(rdram(), game::kOverlayBFrontHitCone, 0.5f);
        write_f32(rdram(), game::kOverlayBFrontAreaCone, 0.5f);
        write_f32(rdram(), game::kOverlayBFrontAreaFactor, 0.5f);
        write_u8(rdram(), kShot + pr::kOwner, 0);
        write_u8(rdram(), kShot + pr::kKind, 1);
        write_f32(rdram(), kShot + pr::kRadius, 0.5f);
        shot_from_to({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 20.0f});
    }
    void place(std::uint32_t i, float x, float y, float z) {
        write_f32(rdram(), vehicle(i) + ov::kPosition, x);
        write_f32(rdram(), vehicle(i) + ov::kPosition + 4, y);
        write_f32(rdram(), vehicle(i) + ov::kPosition + 8, z);
    }
    // Facing +z (1) or -z (-1), upright.
    void orient(std::uint32_t i, float facing) {
        // A facing of -1 negates both the x and z diagonal entries. That is a half turn about the
        // upright axis, so the matrix stays a proper rotation and y stays up.
        const float m[9] = {facing, 0, 0, 0, 1, 0, 0, 0, facing};
        for (std::uint32_t k = 0; k < 9; ++k) write_f32(rdram(), vehicle(i) + ov::kOrientation + 4 * k, m[k]);
    }
    // The start is a separate point, while the end goes into the shot's own position field, the
    // one the sweep moves back on a hit.
    void shot_from_to(std::array<float, 3> from, std::array<float, 3> to) {
        for (std::uint32_t k = 0; k < 3; ++k) {
            write_f32(rdram(), kStart + 4 * k, from[k]);
            write_f32(rdram(), kShot + pr::kPosition + 4 * k, to[k]);
        }
    }
    // The shot and its start go in through s1 and s2, not as ordinary arguments. The result is the
    // address of the vehicle hit, or 0 for none.
    std::uint32_t sweep() {
        ctx().r[runtime::kS1] = runtime::sign_extend(kShot);
        ctx().r[runtime::kS2] = runtime::sign_extend(kStart);
        ctx().r[runtime::kA0] = 0;
        ctx().r[runtime::kA1] = 0;
        return call().call(game::routine::overlay_b_projectile_sweep);
    }
    float shot_z() { return mem_f32(rdram(), kShot + pr::kPosition + 8); }
    // Clears the log first, so the result holds the damage calls of this one blast. The radius is
    // passed already squared: 400 means a radius of 20.
    Log area(float radius_squared, std::int32_t base, std::uint32_t attacker = 0) {
        calls_.clear();
        std::uint32_t bits = 0;
        // The float travels as its bit pattern in an integer argument; a numeric conversion would
        // hand over a different value.
        std::memcpy(&bits, &radius_squared, sizeof(bits));
        call()
            .u32(kCentre)
            .u32(kReference)
            .u32(attacker)
            .u32(bits)
            .s32(base)
            .call(game::routine::overlay_b_area_damage);
        return calls_.log();
    }
    // Addresses are formatted as signed 32-bit numbers, the form in which they appear in the log.
    std::string hit(std::uint32_t attacker, std::uint32_t target, int amount) {
        return "damage(" + std::to_string(static_cast<std::int32_t>(vehicle(attacker))) + "," +
               std::to_string(static_cast<std::int32_t>(vehicle(target))) + "," + std::to_string(amount) + ")";
    }
};

TEST_F(ProjectileHits, TheSweepReachesSixAndAQuarterPlusTheRadius) {
    // 6.25 + 0.5 = 6.75, so this vehicle lies exactly on the limit, and the limit counts as a hit.
    place(1, 6.75f, 0.0f, 10.0f);
    EXPECT_EQ(sweep(), vehicle(1));
    EXPECT_EQ(shot_z(), 10.0f) << "stopped at the closest approach";
    // The hit pulled the end of the path back to z = 10, so the full path is restored before the
    // miss.
    shot_from_to({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 20.0f});
    place(1, 6.76f, 0.0f, 10.0f);
    EXPECT_EQ(sweep(), 0u);
    // A miss leaves the shot at the end of its path.
    EXPECT_EQ(shot_z(), 20.0f);
}

TEST_F(ProjectileHits, TheSweepsHeightBandAndItsSkips) {
    struct Case {
        const char* name;
        float y;
        bool hit;
    };
    // The path runs at height 0; q.y = 0 - the vehicle's height, within -r to 3.5 + r (r = 0.5).
    const Case cases[] = {{"q.y at 3.5 + r", -4.0f, true},
                          {"q.y above 3.5 + r", -4.01f, false},
                          {"q.y at -r", 0.5f, true},
                          {"q.y below -r", 0.51f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shot_from_to({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 20.0f});
        // Both ends of the band are inclusive. With y = -4, q.y is 4 = 3.5 + 0.5 and hits; with y
        // = 0.5, q.y is -0.5 = -r and hits too.
        place(1, 0.0f, c.y, 10.0f);
        EXPECT_EQ(sweep(), c.hit ? vehicle(1) : 0u);
    }
    // Level with the path, but the shooter, not blastable, not taking part or out of play.
    const std::function<void()> skips[] = {
        [&] { write_u8(rdram(), vehicle(1) + ov::kIndex, 0); },
        [&] { write_u16(rdram(), race(1) + orr::kBlastable, 0); },
        [&] { write_u8(rdram(), vehicle(1) + ov::kTakingPart, 0); },
        [&] { write_u8(rdram(), race(1) + orr::kOutOfPlay, 1); },
    };
    // The shot's owner byte is 0, so giving vehicle 1 the index 0 makes it count as the shooter.
    for (const auto& skip : skips) {
        set_players(3);
        write_u16(rdram(), race(1) + orr::kBlastable, 0xFFFFu);
        write_u8(rdram(), race(1) + orr::kOutOfPlay, 0);
        place(1, 0.0f, 0.0f, 10.0f);
        // Applied after the resets, which would otherwise undo it.
        skip();
        shot_from_to({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 20.0f});
        EXPECT_EQ(sweep(), 0u);
    }
}

TEST_F(ProjectileHits, TheEarliestOnThePathWinsAndTheLaterRowOnTies) {
    struct Case {
        const char* name;
        float z1, z2;
        std::uint32_t winner;
        float stop;
    };
    // In the first case the nearer vehicle has the later row, so taking the first row that is hit
    // would fail.
    const Case cases[] = {{"row 2 nearer", 15.0f, 5.0f, 2, 5.0f},
                          {"row 1 nearer", 5.0f, 15.0f, 1, 5.0f},
                          {"a tie", 10.0f, 10.0f, 2, 10.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shot_from_to({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 20.0f});
        // One unit to each side of the path: both are equally far from it, and only their place
        // along it decides.
        place(1, 1.0f, 0.0f, c.z1);
        place(2, -1.0f, 0.0f, c.z2);
        EXPECT_EQ(sweep(), vehicle(c.winner));
        EXPECT_EQ(shot_z(), c.stop);
    }
}

TEST_F(ProjectileHits, NoHitWithoutSidewaysMovementOrForAHeldShot) {
    place(1, 0.0f, 5.0f, 0.0f);
    shot_from_to({0.0f, 0.0f, 0.0f}, {0.0f, 10.0f, 0.0f});
    EXPECT_EQ(sweep(), 0u) << "straight down or up";
    shot_from_to({0.0f, 0.0f, 0.0f}, {0.05f, 0.0f, 0.05f});
    EXPECT_EQ(sweep(), 0u) << "0.005 of squared movement is below the data's 0.01";
    // Same path and place as in the front-cone test, where the vehicle is hit, so here the shot's
    // kind alone prevents it.
    place(1, 0.0f, 0.0f, 10.0f);
    shot_from_to({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 20.0f});
    write_u8(rdram(), kShot + pr::kKind, 3);
    EXPECT_EQ(sweep(), 0u);
}

TEST_F(ProjectileHits, AKindFiveHolderHitFromTheFrontIsFlagged) {
    struct Case {
        const char* name;
        std::uint8_t kind;
        float facing;
        std::uint8_t flags;
    };
    // The shot travels +z, so it comes from the front of a vehicle facing -z.
    const Case cases[] = {
        {"facing the shot", 5, -1.0f, 0x81}, {"hit from behind", 5, 1.0f, 0x80}, {"another item", 4, -1.0f, 0x80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, since a front hit leaves 0x81. The preset 0x80 also shows that
        // bit 0x01 is added without losing the others.
        write_u8(rdram(), kShot + pr::kFlags, 0x80);
        shot_from_to({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 20.0f});
        place(1, 0.0f, 0.0f, 10.0f);
        orient(1, c.facing);
        write_u8(rdram(), vehicle(1) + ov::kItemKind, c.kind);
        // The flag does not cancel the hit: the vehicle is returned in all three cases.
        EXPECT_EQ(sweep(), vehicle(1));
        EXPECT_EQ(mem_u8(rdram(), kShot + pr::kFlags), c.flags);
    }
}

TEST_F(ProjectileHits, AreaDamageFallsOffWithinTheRadiusOnly) {
    for (std::uint32_t k = 0; k < 3; ++k) write_f32(rdram(), kCentre + 4 * k, 0.0f);
    place(0, 0.0f, 0.0f, 0.0f);    // the attacker, at the centre: passed on, the damage routine refuses it
    place(1, 6.0f, 8.0f, 0.0f);    // distance 10: (1 - 100 / 400)^2 x 1600 = 900
    place(2, 0.0f, 0.0f, -20.0f);  // exactly at the radius: nothing
    // Vehicle 0 is at distance 0, so it gets the full (1 - 0)^2 x 1600. Calls come in row order.
    EXPECT_EQ(area(400.0f, 1600), (Log{hit(0, 0, 1600), hit(0, 1, 900)}));
    const std::function<void()> skips[] = {
        [&] { write_u8(rdram(), race(1) + orr::kOutOfPlay, 1); },
        [&] { write_u8(rdram(), vehicle(1) + ov::kTakingPart, 0); },
        [&] { write_u8(rdram(), vehicle(1) + ov::kNotHittable, 1); },
    };
    for (const auto& skip : skips) {
        set_players(3);
        write_u8(rdram(), race(1) + orr::kOutOfPlay, 0);
        write_u8(rdram(), vehicle(1) + ov::kNotHittable, 0);
        skip();
        // The attacker is now vehicle 2, still exactly at the radius and so not listed. Vehicle 0
        // keeps its entry, which shows that the blast ran and only vehicle 1 was passed over.
        EXPECT_EQ(area(400.0f, 1600, 2), (Log{hit(2, 0, 1600)}));
    }
}

TEST_F(ProjectileHits, AreaDamageOfAKindFiveHolderFromItsFrontIsScaled) {
    for (std::uint32_t k = 0; k < 3; ++k) write_f32(rdram(), kCentre + 4 * k, 0.0f);
    set_players(2);
    // Far outside the radius of 20, so only vehicle 1 appears in the log.
    place(0, 500.0f, 0.0f, 0.0f);
    place(1, 0.0f, 0.0f, 10.0f);
    write_u8(rdram(), vehicle(1) + ov::kItemKind, 5);
    struct Case {
        const char* name;
        float reference_z;
        float facing;
        int amount;
    };
    // 0.75^2 x 1600 = 900; the front factor 0.5 gives 450. With the reference point equal to the
    // centre the direction is zero and its angle 0: always the front.
    const Case cases[] = {{"direction along its forward axis", 1.0f, 1.0f, 450},
                          {"direction against its forward axis", -1.0f, 1.0f, 900},
                          {"no direction", 0.0f, -1.0f, 450}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The direction runs from the centre to the reference. At z = 1 it is +z, the way the
        // vehicle faces, so 900 x 0.5 = 450; at z = -1 it points against the vehicle and 900
        // stays.
        write_f32(rdram(), kReference + 8, c.reference_z);
        orient(1, c.facing);
        EXPECT_EQ(area(400.0f, 1600), (Log{hit(0, 1, c.amount)}));
    }
}

}  // namespace
}  // namespace gametype_overlay_test
