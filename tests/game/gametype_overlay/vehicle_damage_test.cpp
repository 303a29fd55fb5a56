// Hit points and knock-outs: the rules that refuse damage, the bubble's truncated scaling, the
// knock-out reported once; and a blast's tiers, reach, hit set and push, worked by hand.
#include <gtest/gtest.h>

#include "game/core_services/scene_nodes.h"
#include "game/gametype_overlay/overlay_vehicle_fields.h"
#include "game/gametype_overlay/projectile_record.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "tests/game/gametype_overlay/overlay_machine.h"

namespace gametype_overlay_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s16;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
namespace ov = game::overlay_vehicle;
namespace orr = game::overlay_race;

// Calls the damage and blast routines on guest vehicles and compares the calls they make and the
// fields they leave with hand-worked numbers. VehicleDamage runs the damage routine with the race
// forwarder recorded, so a knock-out appears as a logged call beside the hit points, last damage
// and out-of-play byte. BlastHit builds on it but records the damage routine too, so a blast's
// amounts are seen as calls and no hit points change. The hit set in the blast record lasts from
// one blast() to the next, so a test that wants the same vehicle hit again must clear it.
class VehicleDamage : public OverlayTest {
protected:
    VehicleDamage() {
        calls_.add("forward", game::routine::race_overlay_forward, 3);
        set_players(3);
        write_u8(rdram(), game::kVehicleSides + 2, 0);  // vehicle 2 on vehicle 0's side
        // Halving makes odd amounts end in .5, which is what tells truncation from rounding up.
        write_f32(rdram(), game::kOverlayBDamageScale, 0.5f);
    }
    // Takes vehicle indexes and passes the addresses of their records. The log is cleared first,
    // so an empty result means that this one call forwarded nothing.
    Log damage(std::uint32_t attacker, std::uint32_t target, std::int32_t amount) {
        calls_.clear();
        call().u32(vehicle(attacker)).u32(vehicle(target)).s32(amount).call(game::routine::overlay_b_vehicle_damage);
        return calls_.log();
    }
    std::int16_t hit_points(std::uint32_t i) { return mem_s16(rdram(), vehicle(i) + ov::kHitPoints); }
    std::int16_t last_damage(std::uint32_t i) { return mem_s16(rdram(), vehicle(i) + ov::kLastDamage); }
    std::uint8_t out_of_play(std::uint32_t i) { return mem_u8(rdram(), race(i) + orr::kOutOfPlay); }
};

TEST_F(VehicleDamage, DamageRulesAndScaling) {
    struct Case {
        const char* name;
        std::uint32_t attacker, target;
        std::int32_t amount;
        std::int16_t hit_points;
        bool bubble, already_out;
        std::int16_t hit_points_after, last_after;
        Log calls;
    };
    const Log knock_out{"forward(0,1,1)"};
    // After the name each row gives attacker, target, amount, starting hit points, bubble and
    // already out, then the expected hit points, last damage and calls. An expected last damage of
    // -7 means that the field was not written.
    const Case cases[] = {
        {"a hit lowers the hit points", 0, 1, 100, 800, false, false, 700, 100, {}},
        {"self-damage changes nothing", 1, 1, 100, 800, false, false, 800, -7, {}},
        {"own side changes nothing", 0, 2, 100, 800, false, false, 800, -7, {}},
        {"out of play changes nothing", 0, 1, 100, 800, false, true, 800, -7, {}},
        {"the bubble truncates 3.5 to 3", 0, 1, 7, 800, true, false, 797, 3, {}},
        {"the bubble makes 0.5 nothing but records it", 0, 1, 1, 800, true, false, 800, 0, {}},
        {"exactly to 0 knocks out", 0, 1, 100, 100, false, false, 0, 100, knock_out},
        {"below 0 stops at 0", 0, 1, 800, 50, false, false, 0, 800, knock_out},
        {"a full vehicle goes in one hit of 800", 0, 1, 800, 800, false, false, 0, 800, knock_out},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These fields are set again for each row, because a knock-out in one row leaves the
        // vehicle out of play and the next row's damage would be refused.
        write_u16(rdram(), vehicle(c.target) + ov::kHitPoints, static_cast<std::uint16_t>(c.hit_points));
        // No row can produce -7 as a result, so a refused hit, which leaves it, differs from a hit
        // scaled down to 0, which overwrites it.
        write_u16(rdram(), vehicle(c.target) + ov::kLastDamage, static_cast<std::uint16_t>(-7));
        write_u32(rdram(), vehicle(c.target) + ov::kFlags, c.bubble ? ov::kFlagBubble : 0);
        write_u8(rdram(), race(c.target) + orr::kOutOfPlay, c.already_out ? 1 : 0);
        EXPECT_EQ(damage(c.attacker, c.target, c.amount), c.calls);
        EXPECT_EQ(hit_points(c.target), c.hit_points_after);
        // Last damage is the amount after scaling but before the stop at 0: 800 against 50 hit
        // points records 800, and 7 under the bubble records 3.
        EXPECT_EQ(last_damage(c.target), c.last_after);
        // The byte must be 1 if it was set beforehand or if this hit was forwarded, so a knock-out
        // has to put the vehicle out of play as well as report it.
        EXPECT_EQ(out_of_play(c.target), (c.already_out || !c.calls.empty()) ? 1 : 0);
    }
}

TEST_F(VehicleDamage, AKnockOutIsForwardedOnce) {
    // Nothing is reset between the calls, so the second is refused because the first put vehicle 1
    // out of play. The third comes from another vehicle, which shows that the refusal hangs on the
    // target and not on who hit it.
    EXPECT_EQ(damage(0, 1, 900), (Log{"forward(0,1,1)"}));
    EXPECT_EQ(damage(0, 1, 900), Log{});
    EXPECT_EQ(damage(2, 1, 900), Log{});
    EXPECT_EQ(hit_points(1), 0);
}

constexpr std::uint32_t kBlast = core_services_test::kScratch;
constexpr std::uint32_t kPart = core_services_test::kScratch + 0x100;
constexpr std::int32_t kBlastNode = 5;

class BlastHit : public VehicleDamage {
protected:
    BlastHit() {
        calls_.add("damage", game::routine::overlay_b_vehicle_damage, 3);
        set_players(4);
        // Vehicle 0 is the shooter, which is why hit() expects its address as the first argument.
        write_u8(rdram(), kBlast + game::projectile::kOwner, 0);
        write_u8(rdram(), kBlast + game::projectile::kHitSet, 0);
        write_u32(rdram(), kBlast + game::projectile::kPart, kPart);
        write_u32(rdram(), kPart + game::projectile_part::kNode, kBlastNode);
        for (std::uint32_t i = 0; i < 4; ++i) {
            write_u16(rdram(), race(i) + orr::kBlastable, 0xFFFFu);
            // The start at x = 1000 is far beyond the widest reach used here, 4 x 20.5 = 82, so
            // only vehicles that a test places itself can be hit.
            place(i, 1000.0f, 0.0f, 0.0f);
            for (std::uint32_t k = 0; k < 9; ++k)
                write_f32(rdram(), vehicle(i) + ov::kOrientation + 4 * k, k % 4 == 0 ? 1.0f : 0.0f);
        }
        // In the worked push below these serve as the middle tier's scale, the lift and the length
        // along the direction. The products are exact in binary, so the results can be compared
        // for equality.
        write_f32(rdram(), game::kOverlayBBlastPushMiddle, 0.75f);
        write_f32(rdram(), game::kOverlayBBlastLift, 2.0f);
        write_f32(rdram(), game::kOverlayBBlastReach, 3.0f);
    }
    void place(std::uint32_t i, float x, float y, float z) {
        write_f32(rdram(), vehicle(i) + ov::kPosition, x);
        write_f32(rdram(), vehicle(i) + ov::kPosition + 4, y);
        write_f32(rdram(), vehicle(i) + ov::kPosition + 8, z);
    }
    // A blast's size is the scale of its scene node, which is reached from the blast through its
    // part, so the size is set there and not in the blast record.
    void set_size(float size) {
        write_f32(rdram(), game::scene_node_address(kBlastNode) + game::scene_node::kScale, size);
    }
    Log blast() {
        calls_.clear();
        // The routine expects the blast's address in S2, so it is written to the register directly
        // instead of being passed as an argument.
        ctx().r[runtime::kS2] = runtime::sign_extend(kBlast);
        ctx().r[runtime::kA0] = 0;
        call().call(game::routine::overlay_b_blast_hit);
        return calls_.log();
    }
    // Addresses are written as signed numbers to match the recorder's log, where an address with
    // its top bit set comes out negative.
    std::string hit(std::uint32_t target, int amount) {
        return "damage(" + std::to_string(static_cast<std::int32_t>(vehicle(0))) + "," +
               std::to_string(static_cast<std::int32_t>(vehicle(target))) + "," + std::to_string(amount) + ")";
    }
};

TEST_F(BlastHit, TiersByBlastSize) {
    // Both limits belong to the stronger tier: 8 still gives 800 and 20 still gives 400, and half
    // a unit more drops to the next amount.
    const std::pair<float, int> tiers[] = {{8.0f, 800}, {8.5f, 400}, {20.0f, 400}, {20.5f, 200}};
    for (const auto& [size, amount] : tiers) {
        SCOPED_TRACE(size);
        // Without this, vehicle 1 would still be marked from the previous size and the blast would
        // pass it over.
        write_u8(rdram(), kBlast + game::projectile::kHitSet, 0);
        set_size(size);
        place(1, 0.0f, 0.0f, 1.0f);
        EXPECT_EQ(blast(), (Log{hit(1, amount)}));
    }
}

TEST_F(BlastHit, ReachSkipsAndTheHitSet) {
    set_size(8.0f);
    // The centre is moved off the origin so that distances must be taken from the part's position:
    // vehicle 1 at 42 is 32 away, not 42.
    write_f32(rdram(), kPart + game::projectile_part::kPosition, 10.0f);
    place(0, 10.0f, 0.0f, 0.0f);    // the shooter, at the centre
    place(1, 42.0f, 0.0f, 0.0f);    // exactly 4 x 8 away: hit
    place(2, 10.0f, 32.01f, 0.0f);  // just beyond
    place(3, 10.0f, 0.0f, -3.0f);   // near, but not blastable
    write_u16(rdram(), race(3) + orr::kBlastable, 0);
    EXPECT_EQ(blast(), (Log{hit(1, 800)}));
    // The set has one bit per vehicle index, so vehicle 1 is 1 << 1 = 0x02. Vehicle 3 later adds
    // 0x08, which makes 0x0A.
    EXPECT_EQ(mem_u8(rdram(), kBlast + game::projectile::kHitSet), 0x02);
    // The blast grows over frames; vehicle 1 is not hit again, vehicle 3 is once blastable.
    write_u16(rdram(), race(3) + orr::kBlastable, 0xFFFFu);
    EXPECT_EQ(blast(), (Log{hit(3, 800)}));
    EXPECT_EQ(mem_u8(rdram(), kBlast + game::projectile::kHitSet), 0x0A);
    // A vehicle not taking part is skipped.
    write_u8(rdram(), kBlast + game::projectile::kHitSet, 0);
    // With the hit set empty again and both vehicles in reach and blastable, this byte is the one
    // thing left that can refuse them.
    write_u8(rdram(), vehicle(1) + ov::kTakingPart, 0);
    write_u8(rdram(), vehicle(3) + ov::kTakingPart, 0);
    EXPECT_EQ(blast(), Log{});
}

TEST_F(BlastHit, APushAlongTheDirectionPlusLiftTurnedIntoTheVehiclesFrame) {
    set_size(10.0f);  // middle tier: push scale 0.75
    // 40 is exactly 4 x 10, the edge of the reach, and yet the push is not weakened: it follows
    // from direction and tier, not from the distance.
    place(1, 0.0f, 0.0f, 40.0f);
    // Vehicle 1 turned: side row (0,0,1), up row (0,1,0), forward row (-1,0,0).
    const float turned[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
    // The quarter turn makes world z the vehicle's side axis, so a push left in world space would
    // show up in the third component instead of the first.
    for (std::uint32_t k = 0; k < 9; ++k) write_f32(rdram(), vehicle(1) + ov::kOrientation + 4 * k, turned[k]);
    // Both vectors start with 1 in the upward component to tell adding from overwriting: the first
    // ends at 1 + 1.5 = 2.5, and the second keeps its 1.
    write_f32(rdram(), race(1) + orr::kPush + 4, 1.0f);
    write_f32(rdram(), race(1) + orr::kPushSecond + 4, 1.0f);
    EXPECT_EQ(blast(), (Log{hit(1, 400)}));
    // u = (0, 0, 1); L = 0.75 x (3 x 0, 2 + 3 x 0, 3 x 1) = (0, 1.5, 2.25); its dot products with
    // the rows: (2.25, 1.5, 0).
    EXPECT_EQ(mem_f32(rdram(), race(1) + orr::kPush), 2.25f);
    EXPECT_EQ(mem_f32(rdram(), race(1) + orr::kPush + 4), 2.5f);
    EXPECT_EQ(mem_f32(rdram(), race(1) + orr::kPush + 8), 0.0f);
    EXPECT_EQ(mem_f32(rdram(), race(1) + orr::kPushSecond), 2.25f);
    EXPECT_EQ(mem_f32(rdram(), race(1) + orr::kPushSecond + 4), 1.0f) << "never pushed upward";
    EXPECT_EQ(mem_f32(rdram(), race(1) + orr::kPushSecond + 8), 0.0f);
}

TEST_F(BlastHit, ABlastWithoutItsPartHitsNothing) {
    // With a null part there is no centre and no node to take a size from, so even a vehicle at
    // the origin must go unhit.
    write_u32(rdram(), kBlast + game::projectile::kPart, 0);
    place(1, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(blast(), Log{});
}

}  // namespace
}  // namespace gametype_overlay_test
