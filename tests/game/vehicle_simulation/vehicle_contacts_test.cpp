// Contacts between vehicles on plain guest memory. Every vehicle is a box 2 wide and 4 long
// (corners at x = +-1, z = +-2) with the same contact mass; the ROM's floats are set by the
// test. The search is checked with a recording fake in place of the contact routine (bounds,
// radius sum, which pair and which roles), the contact itself against impulses worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/core_services/vehicle_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_routines.h"
#include "game/vehicle_simulation/vehicle_contacts.h"
#include "tests/game/vehicle_simulation/signed_writes.h"
#include "tests/support/guest_harness/fake_guest_function.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace vehicle_simulation_test::contacts {
namespace {

using runtime::mem_f32;
using runtime::mem_s8;
using runtime::mem_u8;
namespace race = game::race;
namespace vehicle = game::vehicle;
namespace r = game::routine;

// Guest address the tests use for the vectors they pass by pointer. A vector takes 12 bytes, so
// the separation sits at +0 and the corner point at +12 without overlapping.
constexpr std::uint32_t kScratch = 0x80600000u;
constexpr float kMass = 100.0f;

struct V3 {
    float x, y, z;
};

std::uint32_t rec(std::uint32_t v) { return game::vehicle_race_record(v); }

// Fixture that puts six level, unturned vehicles into guest memory in a state the contact search
// accepts. A test then moves or alters a few of them, calls a routine through `contacts` or
// `contact`, and reads the result back from the records. GoogleTest builds a new fixture for each
// test, so changes last only within one test, and the loops inside a test must reset what they
// reuse.
class VehicleContacts : public ::testing::Test {
protected:
    VehicleContacts() {
        test_support::GuestMachine::register_rows(game::vehicle_contacts_rows());
        runtime::write_u32(rdram(), game::g_game_type.address, 3);
        // The three terms turn up in the expected results: 50 is the push along x for coinciding
        // vehicles and 10 the length of the push between overlapping centres.
        runtime::write_f32(rdram(), game::kContactPushTerms, 0.01f);
        runtime::write_f32(rdram(), game::kContactPushTerms + 4, 50.0f);
        runtime::write_f32(rdram(), game::kContactPushTerms + 8, 10.0f);
        // Two different cooldowns, so a test can tell which one was taken: the ram test expects
        // the first, 1.5.
        runtime::write_f32(rdram(), game::kRamCooldowns, 1.5f);
        runtime::write_f32(rdram(), game::kRamCooldowns + 4, 2.5f);
        // The right and left factors differ on purpose, so using the wrong side's factor would
        // change the side contact's result by a factor of two.
        runtime::write_f32(rdram(), game::kSidePushFactors, 1.0e6f);
        runtime::write_f32(rdram(), game::kSidePushFactors + 4, 2.0e6f);
        for (std::uint32_t v = 0; v < 6; ++v) {
            const std::uint32_t at = rec(v);
            write_s16(rdram(), at + race::kVehicleNumber, static_cast<std::int32_t>(v));
            // The active flag and the settled latch have to be set on both vehicles of a pair. The
            // gate test shows that clearing the latch on either, or the flag on the other vehicle,
            // stops the search.
            write_s16(rdram(), at + race::kActive, 1);
            write_s16(rdram(), at + race::kRespawnState, -1);
            runtime::write_u8(rdram(), at + race::kSettledLatchA, 1);
            runtime::write_f32(rdram(), at + race::kContactRadius, 3.0f);
            runtime::write_f32(rdram(), at + race::kContactMass, kMass);
            // Half of this is far above the impulses worked by hand here, so no vehicle is marked
            // crashed by a hit unless a test lowers the threshold.
            runtime::write_f32(rdram(), at + race::kImpactThreshold, 1.0e9f);
            set_box(v, 1.0f, 2.0f);
            turn(v, 0.0f);
            // Far apart unless a test brings them together.
            write(at + race::kPublishedPosition, {100.0f * static_cast<float>(v), 0.0f, 0.0f});
            runtime::write_u8(rdram(), game::vehicle_record(v) + vehicle::kOwnIndex, static_cast<std::uint8_t>(v));
        }
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    void write(std::uint32_t at, const V3& v) {
        runtime::write_f32(rdram(), at, v.x);
        runtime::write_f32(rdram(), at + 4, v.y);
        runtime::write_f32(rdram(), at + 8, v.z);
    }
    V3 read(std::uint32_t at) { return {mem_f32(rdram(), at), mem_f32(rdram(), at + 4), mem_f32(rdram(), at + 8)}; }
    // Corners 0..3: (w, 0, l), (-w, 0, l), (w, 0, -l), (-w, 0, -l).
    void set_box(std::uint32_t v, float w, float l) {
        const V3 corners[] = {{w, 0, l}, {-w, 0, l}, {w, 0, -l}, {-w, 0, -l}};
        for (std::uint32_t k = 0; k < 4; ++k) write(rec(v) + race::kCollisionCorners + 12 * k, corners[k]);
    }
    // Published orientation: a turn of `angle` about y (rows the side, up and forward axes).
    void turn(std::uint32_t v, float angle) {
        // At angle 0 this is the identity, so a vehicle's own frame and the world frame agree and
        // the forces can be compared directly. For other angles the forward row is (sin, 0, cos):
        // a positive turn swings the nose towards +x.
        const float c = std::cos(angle), s = std::sin(angle);
        const float m[9] = {c, 0, -s, 0, 1, 0, s, 0, c};
        for (std::uint32_t i = 0; i < 9; ++i)
            runtime::write_f32(rdram(), rec(v) + race::kPublishedOrientation + 4 * i, m[i]);
    }
    void place(std::uint32_t v, const V3& p) { write(rec(v) + race::kPublishedPosition, p); }
    // Runs the search for one vehicle. It looks only at vehicles with a higher number, so covering
    // all pairs takes one call for each vehicle.
    void contacts(std::uint32_t v) { machine_.call().u32(rec(v)).call(r::vehicles_pair_contacts); }
    // Resolves one contact directly, without the search: a corner of `a` has entered `b` at `q`,
    // given in b's frame. The separation is passed as zero, so the expected impulses here rest on
    // the published positions and not on that argument. The 5 is the box height.
    void contact(std::uint32_t a, std::uint32_t b, const V3& q) {
        write(kScratch, V3{0, 0, 0});
        write(kScratch + 12, q);
        machine_.call()
            .u32(rec(a))
            .u32(rec(a))
            .u32(rec(b))
            .u32(kScratch)
            .u32(kScratch + 12)
            .f32(5.0f)
            .call(r::vehicle_pair_contact);
    }
    // The accumulated force in the vehicle's own frame, not the world's. For two vehicles turned
    // differently the values cannot be compared until both are taken back to world axes.
    V3 force(std::uint32_t v) { return read(rec(v) + race::kExternalForce); }

    test_support::GuestMachine machine_;
};

// The search alone, with the contact routine recorded.
class ContactSearch : public VehicleContacts {
protected:
    // The base constructor has already registered the real routines when this runs, so the fake is
    // put in place after them. Calls it records add up over a test, which is why the tests compare
    // counts before and after.
    ContactSearch() : found_(std::make_unique<test_support::FakeGuestFunction>(r::vehicle_pair_contact)) {}
    // "A>B" for each contact found: the vehicle whose corner entered, the one entered.
    std::vector<std::string> found() {
        std::vector<std::string> out;
        // The records lie one after another from vehicle 0 on, so the distance from the first
        // record divided by the record size gives the vehicle's number. Arguments 1 and 2 carry
        // the roles.
        for (const auto& call : found_->calls())
            out.push_back(std::to_string((call.args[1] - rec(0)) / game::kVehicleRaceRecordSize) + ">" +
                          std::to_string((call.args[2] - rec(0)) / game::kVehicleRaceRecordSize));
        return out;
    }
    std::unique_ptr<test_support::FakeGuestFunction> found_;
};

TEST_F(VehicleContacts, TheBoxIncludesItsFacesAndReachesFromOneBelowToTheHeight) {
    struct Case {
        V3 p;
        bool inside;
    };
    // The box is 1 to each side, 2 to front and rear, from -1 up to the height of 5 passed in.
    // Points exactly on a limit count as inside and those a thousandth beyond do not, so a change
    // from <= to < would show here.
    for (const Case c :
         {Case{{1.0f, 0.0f, 2.0f}, true}, Case{{-1.0f, -1.0f, -2.0f}, true}, Case{{0.0f, 5.0f, 0.0f}, true},
          Case{{1.001f, 0.0f, 0.0f}, false}, Case{{0.0f, 0.0f, -2.001f}, false}, Case{{0.0f, -1.001f, 0.0f}, false},
          Case{{0.0f, 5.001f, 0.0f}, false}}) {
        write(kScratch, c.p);
        const std::uint32_t inside = machine_.call().u32(rec(0)).u32(kScratch).f32(5.0f).call(r::point_in_vehicle_box);
        EXPECT_EQ(inside, c.inside ? 1u : 0u) << c.p.x << " " << c.p.y << " " << c.p.z;
    }
}

TEST_F(ContactSearch, VehiclesAreTestedOnlyWithinTheSumOfTheirRadii) {
    // Vehicle 1 3.5 ahead: vehicle 0's front corners lie in its box either way.
    place(0, {0, 0, 0});
    // 3.5 and 1.75 are exact in binary, so radii adding up to 1.75 + 1.75 = 3.5 test equality
    // itself: touching at exactly the sum still counts. With 1.7 the sum is 3.4 and the pair is
    // skipped although the boxes overlap.
    place(1, {0, 0, 3.5f});
    for (const auto& [radius, touches] : {std::pair{1.75f, true}, std::pair{1.7f, false}, std::pair{3.0f, true}}) {
        runtime::write_f32(rdram(), rec(0) + race::kContactRadius, radius);
        runtime::write_f32(rdram(), rec(1) + race::kContactRadius, radius);
        const std::size_t before = found_->calls().size();
        contacts(0);
        // Both front corners of vehicle 0 are inside the other box, yet one call is expected: the
        // search stops at the first corner found.
        EXPECT_EQ(found_->calls().size() - before, touches ? 1u : 0u) << radius;
    }
    ASSERT_FALSE(found_->calls().empty());
    // The separation and the corner point (corner 0 of vehicle 0 in vehicle 1's frame).
    const auto& call = found_->calls().back();
    // Arguments 3 and 4 are guest pointers, so the values are read from memory after the search
    // has returned. The separation is vehicle 0 minus vehicle 1, 0 - 3.5, and corner 0 at z = 2
    // becomes 2 - 3.5 = -1.5.
    EXPECT_EQ(mem_f32(rdram(), call.args[3] + 8), -3.5f);
    EXPECT_EQ(mem_f32(rdram(), call.args[4]), 1.0f);
    EXPECT_EQ(mem_f32(rdram(), call.args[4] + 8), -1.5f);
}

TEST_F(ContactSearch, OnlyTheFirstTouchingLaterVehicleIsResolvedAndEitherMayHaveEntered) {
    // Vehicles 1, 2 and 3 all touch one another; 1 calls: only 1 against 2.
    place(1, {0, 0, 0});
    place(2, {0, 0, 3.0f});
    place(3, {0, 0, 1.5f});
    // Vehicle 1 also touches 3 but stops after 2. Vehicle 2 touches 1 as well, but does not look
    // back at lower numbers, and 3 has no later vehicle within reach, so it adds nothing.
    contacts(1);
    contacts(2);
    contacts(3);
    // Vehicle 5 is tiny and sits just ahead of 4: only its corner enters 4's box.
    place(4, {50, 0, 0});
    // The rear corners of 5 are at z = 2.05 - 0.1 = 1.95, just within 4's half length of 2. The
    // corners of 4 are 1 to the side, far outside 5's half width of 0.1, so the roles come out
    // reversed: 5 entered 4, although 4 made the call.
    place(5, {50, 0, 2.05f});
    set_box(5, 0.1f, 0.1f);
    contacts(4);
    EXPECT_EQ(found(), (std::vector<std::string>{"1>2", "2>3", "5>4"}));
}

TEST_F(ContactSearch, TheGameTypeTheCheatAndTheSettledLatchesGateTheSearch) {
    struct Case {
        const char* what;
        std::int32_t game_type;
        std::uint8_t no_contacts;
        std::uint8_t own_latch, other_latch;
        std::int16_t other_active;
        bool found;
    };
    place(0, {0, 0, 0});
    place(1, {0, 0, 3.0f});
    // Each case after the first changes the game type, the cheat or one vehicle's state. The cheat
    // stops contacts in game type 3 but not in game type 1. All five values are written again for
    // each case, so none carries over.
    for (const Case c : {Case{"plain", 3, 0, 1, 1, 1, true}, Case{"game type 2", 2, 0, 1, 1, 1, false},
                         Case{"cheat", 3, 1, 1, 1, 1, false}, Case{"cheat in game type 1", 1, 1, 1, 1, 1, true},
                         Case{"not settled", 3, 0, 0, 1, 1, false}, Case{"other not settled", 3, 0, 1, 0, 1, false},
                         Case{"other not racing", 3, 0, 1, 1, 0, false}, Case{"game type 6", 6, 0, 1, 1, 1, true}}) {
        runtime::write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(c.game_type));
        runtime::write_u8(rdram(), game::g_cheat_no_vehicle_contacts.address, c.no_contacts);
        runtime::write_u8(rdram(), rec(0) + race::kSettledLatchA, c.own_latch);
        runtime::write_u8(rdram(), rec(1) + race::kSettledLatchA, c.other_latch);
        write_s16(rdram(), rec(1) + race::kActive, c.other_active);
        const std::size_t before = found_->calls().size();
        contacts(0);
        EXPECT_EQ(found_->calls().size() - before, c.found ? 1u : 0u) << c.what;
    }
}

TEST_F(VehicleContacts, AHeadOnContactPushesAtLeastTheLeastImpulseAgainstTheClosingSpeed) {
    struct Case {
        float closing;  // A's velocity along z relative to B
        float lift;     // along y
        V3 a_force;     // A's accumulator after, B's is the negative (same frames, same masses)
    };
    // A 3.9 ahead of B: its centre is outside B's length, inside its width.
    for (const Case c : {Case{-1.0f, 0.5f, {0.0f, -50.0f, 4000.0f}}, Case{-3.0f, 0.0f, {0.0f, 0.0f, 6000.0f}},
                         Case{1.0f, -0.2f, {0.0f, 20.0f, 4000.0f}}}) {
        place(0, {0, 0, 3.9f});
        place(1, {0, 0, 0});
        write(rec(0) + race::kPublishedVelocity, {0, c.lift, c.closing});
        write(rec(1) + race::kPublishedVelocity, {0, 0, 0});
        // The routine adds to the accumulators, so both are cleared or the previous case's force
        // would be counted again.
        write(rec(0) + race::kExternalForce, {0, 0, 0});
        write(rec(1) + race::kExternalForce, {0, 0, 0});
        contact(0, 1, {0.5f, 0.0f, 1.9f});
        const V3 a = force(0), b = force(1);
        EXPECT_FLOAT_EQ(a.x, c.a_force.x);
        EXPECT_FLOAT_EQ(a.y, c.a_force.y) << c.closing;
        EXPECT_FLOAT_EQ(a.z, c.a_force.z) << c.closing;
        EXPECT_FLOAT_EQ(b.y, -c.a_force.y) << c.closing;
        EXPECT_FLOAT_EQ(b.z, -c.a_force.z) << c.closing;
        EXPECT_EQ(mem_u8(rdram(), rec(0) + race::kCrashed), 0);
    }
}

TEST_F(VehicleContacts, ASideContactAlongTheFlankPushesOutByTheSquareOfTheDepth) {
    // A beside B (inside its length, outside its width), its corner 0.2 inside B's right edge.
    place(0, {2.5f, 0, 0});
    place(1, {0, 0, 0});
    // A's centre is at x = 2.5, beyond B's half width of 1, while its z of 0 is within B's length.
    // That makes it a side contact, and the push follows from the depth of the corner instead of
    // the closing speed.
    contact(0, 1, {0.8f, 0.0f, 0.5f});
    // J.x = min(-4000, 1e6 x -0.2 x 0.2) = -40000 on B, so A gets +40000.
    EXPECT_NEAR(force(0).x, 40000.0f, 0.1f);
    EXPECT_NEAR(force(1).x, -40000.0f, 0.1f);
    EXPECT_FLOAT_EQ(force(1).z, 0.0f);
    // On the left: the second factor.
    write(rec(0) + race::kExternalForce, {0, 0, 0});
    write(rec(1) + race::kExternalForce, {0, 0, 0});
    place(0, {-2.5f, 0, 0});
    // The corner is 1 - 0.9 = 0.1 inside the left edge: 2e6 x 0.1 x 0.1 = 20000. B is now pushed
    // towards +x, since A is on the other side.
    contact(0, 1, {-0.9f, 0.0f, 0.5f});
    EXPECT_NEAR(force(1).x, 20000.0f, 0.1f);
}

TEST_F(VehicleContacts, CentresInsideEachOthersFootprintArePushedApartByAFixedLength) {
    place(0, {0.5f, 0, 0.5f});
    place(1, {0, 0, 0});
    write(kScratch, V3{0.5f, 0.0f, 0.5f});
    machine_.call().u32(rec(0)).u32(rec(0)).u32(rec(1)).u32(kScratch).call(r::vehicle_pair_push);
    // The separation (0.5, 0.5) is scaled to length 10, so each component is 10 / sqrt(2), about
    // 7.07. The distance between the centres affects only the direction.
    const float push = 10.0f / std::sqrt(2.0f);
    EXPECT_NEAR(force(0).x, push, 1e-5);
    EXPECT_NEAR(force(0).z, push, 1e-5);
    EXPECT_NEAR(force(1).x, -push, 1e-5);
    // Coinciding vehicles go apart along x.
    write(kScratch, V3{0.0f, 0.0f, 0.0f});
    // Vehicles 2 and 3 are still 100 apart in their records; the zero separation passed in is what
    // makes them coincide. With no direction to scale, the first argument's vehicle gets +50 along
    // x and the other -50.
    machine_.call().u32(rec(2)).u32(rec(3)).u32(rec(2)).u32(kScratch).call(r::vehicle_pair_push);
    EXPECT_EQ(force(2).x, 50.0f);
    EXPECT_EQ(force(3).x, -50.0f);

    // A centre exactly on B's front face is not inside: momentum is exchanged instead.
    write(rec(0) + race::kExternalForce, {0, 0, 0});
    // The footprint test for centres leaves out the face itself, unlike the box test for corner
    // points, which includes it. A result of 4000 rather than a push of 10 or 50 shows which path
    // was taken.
    place(0, {0, 0, 2.0f});
    contact(0, 1, {0.0f, 0.0f, 1.0f});
    EXPECT_FLOAT_EQ(force(0).z, 4000.0f);
    EXPECT_FLOAT_EQ(force(0).x, 0.0f);
}

TEST_F(VehicleContacts, TwoMasslessVehiclesExchangeNothingRatherThanInfiniteForces) {
    // Sharing the impulse by mass with both masses zero would divide zero by zero. The exact
    // comparisons with 0 below would fail on a NaN or an infinity.
    runtime::write_f32(rdram(), rec(0) + race::kContactMass, 0.0f);
    runtime::write_f32(rdram(), rec(1) + race::kContactMass, 0.0f);
    place(0, {0, 0, 3.9f});
    place(1, {0, 0, 0});
    contact(0, 1, {0.5f, 0.0f, 1.9f});
    for (const std::uint32_t v : {0u, 1u}) {
        const V3 f = force(v);
        EXPECT_EQ(f.x, 0.0f);
        EXPECT_EQ(f.y, 0.0f);
        EXPECT_EQ(f.z, 0.0f);
    }
    // One massless vehicle still takes the whole impulse from the other.
    runtime::write_f32(rdram(), rec(1) + race::kContactMass, kMass);
    // No reset is needed, since the first contact left both accumulators at zero. The massless
    // vehicle takes 8000, twice the 4000 each gets with equal masses, and the other takes nothing.
    contact(0, 1, {0.5f, 0.0f, 1.9f});
    EXPECT_FLOAT_EQ(force(0).z, 8000.0f);
    EXPECT_FLOAT_EQ(force(1).z, 0.0f);
}

TEST_F(VehicleContacts, EqualMassesChangeTheTwoAccumulatorsByOppositeWorldVectors) {
    turn(0, 0.7f);
    turn(1, -0.3f);
    // In B's frame A's centre is about 3.7 ahead, 4.2 x cos 0.3 - 1 x sin 0.3, so it is beyond B's
    // half length of 2 and momentum is exchanged instead of the fixed push.
    place(0, {1.0f, 0, 4.2f});
    place(1, {0, 0, 0});
    write(rec(0) + race::kPublishedVelocity, {2.0f, 0.3f, -5.0f});
    write(rec(1) + race::kPublishedVelocity, {-1.0f, 0.0f, 1.0f});
    contact(0, 1, {0.4f, 0.0f, 1.8f});
    // World vectors: each accumulator taken back through its own published orientation.
    const auto world = [this](std::uint32_t v) {
        const V3 f = force(v);
        float row[9];
        for (std::uint32_t i = 0; i < 9; ++i) row[i] = mem_f32(rdram(), rec(v) + race::kPublishedOrientation + 4 * i);
        // The rows are the vehicle's axes in world terms, so the world vector is the sum of the
        // axes weighted by the force's components. That reads the matrix by columns, the inverse
        // of going from world to vehicle.
        return V3{f.x * row[0] + f.y * row[3] + f.z * row[6], f.x * row[1] + f.y * row[4] + f.z * row[7],
                  f.x * row[2] + f.y * row[5] + f.z * row[8]};
    };
    const V3 a = world(0), b = world(1);
    // Without this, two zero forces would pass the opposite-vector checks below.
    EXPECT_GT(std::fabs(b.z), 1000.0f);
    EXPECT_NEAR(a.x, -b.x, 0.5f);
    EXPECT_NEAR(a.y, -b.y, 0.5f);
    EXPECT_NEAR(a.z, -b.z, 0.5f);
}

TEST_F(VehicleContacts, HardHitsMarkTheVehiclesCrashedUnlessOutOrInTheArena) {
    struct Case {
        const char* what;
        float threshold;
        // The comparison is strict: 8000 / 2 = 4000 is not below 4000, while 7999 / 2 = 3999.5 is.
        // With crash mode 1 even a threshold of 1e9 does not matter, and mode 2 marks both
        // vehicles once vehicle 1 has driver kind 2. State 2 spares only the vehicle that has it.
        std::uint8_t crash_mode;
        std::int8_t driver_kind;
        std::int8_t a_state;
        std::int32_t game_type;
        bool a_crashed, b_crashed;
    };
    // The impulse is (0, 0, -4000): hard when half the threshold is below 4000.
    for (const Case c :
         {Case{"soft", 8000.0f, 0, 1, 0, 3, false, false}, Case{"hard", 7999.0f, 0, 1, 0, 3, true, true},
          Case{"hard, A out", 7999.0f, 0, 1, 2, 3, false, true}, Case{"hard, arena", 7999.0f, 0, 1, 0, 6, false, false},
          Case{"cheat: always", 1.0e9f, 1, 1, 0, 3, true, true},
          Case{"cheat: with players, none", 1.0e9f, 2, 1, 0, 3, false, false},
          Case{"cheat: with players", 1.0e9f, 2, 2, 0, 3, true, true}}) {
        runtime::write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(c.game_type));
        runtime::write_u8(rdram(), game::g_cheat_crash_mode.address, c.crash_mode);
        for (std::uint32_t v : {0u, 1u}) {
            runtime::write_f32(rdram(), rec(v) + race::kImpactThreshold, c.threshold);
            // Cleared for each case, or a mark left by an earlier hard hit would hide a case that
            // sets none.
            runtime::write_u8(rdram(), rec(v) + race::kCrashed, 0);
        }
        runtime::write_u8(rdram(), rec(1) + race::kDriverKind, static_cast<std::uint8_t>(c.driver_kind));
        runtime::write_u8(rdram(), game::vehicle_record(0) + vehicle::kState, static_cast<std::uint8_t>(c.a_state));
        place(0, {0, 0, 3.9f});
        place(1, {0, 0, 0});
        contact(0, 1, {0.5f, 0.0f, 1.9f});
        EXPECT_EQ(mem_u8(rdram(), rec(0) + race::kCrashed), c.a_crashed) << c.what;
        EXPECT_EQ(mem_u8(rdram(), rec(1) + race::kCrashed), c.b_crashed) << c.what;
    }
}

TEST_F(VehicleContacts, ASpeedHalvingChargeIsSpentOnTheOtherVehicleOutsideTheArena) {
    // The charge belongs to vehicle 1 and acts on vehicle 0, whose velocity along z drops from 10
    // to 5. The threshold is still 1e9, so the crash mark comes from the charge and not from the
    // force of the hit. In game type 6 charge, velocity and mark stay as they were.
    for (const std::int32_t game_type : {3, 6}) {
        runtime::write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(game_type));
        runtime::write_u8(rdram(), game::vehicle_record(1) + vehicle::kSpeedHalvingCharge, 1);
        // Written again for each game type, since the first pass leaves the velocity halved.
        write(rec(0) + race::kWorldVelocity, {4.0f, -2.0f, 10.0f});
        runtime::write_u8(rdram(), rec(0) + race::kCrashed, 0);
        place(0, {0, 0, 3.9f});
        place(1, {0, 0, 0});
        contact(0, 1, {0.5f, 0.0f, 1.9f});
        const bool spent = game_type != 6;
        EXPECT_EQ(mem_u8(rdram(), game::vehicle_record(1) + vehicle::kSpeedHalvingCharge), spent ? 0 : 1);
        EXPECT_EQ(read(rec(0) + race::kWorldVelocity).z, spent ? 5.0f : 10.0f);
        EXPECT_EQ(mem_u8(rdram(), rec(0) + race::kCrashed), spent ? 1 : 0);
    }
}

TEST_F(VehicleContacts, InTheArenaARamOfTheOtherSideDealsDamageBySpeed) {
    // Stands in for the damage routine, so the test checks the attacker, the target and the amount
    // passed, not what the damage does.
    test_support::FakeGuestFunction damage(r::overlay_b_vehicle_damage);
    runtime::write_u32(rdram(), game::g_game_type.address, 6);
    runtime::write_u8(rdram(), game::kVehicleSides + 0, 0);
    runtime::write_u8(rdram(), game::kVehicleSides + 1, 1);
    runtime::write_u8(rdram(), game::kVehicleSides + 2, 0);
    const std::uint32_t attacker = game::vehicle_record(0);
    runtime::write_u8(rdram(), attacker + vehicle::kRamState, 5);
    runtime::write_u8(rdram(), attacker + vehicle::kRamsLeft, 3);
    // The half is there to show the rounding: 7 x 20.5 + 160 = 303.5, and the amount passed on is
    // cut to 303.
    runtime::write_f32(rdram(), rec(0) + race::kSpeed, 20.5f);
    // Vehicle 0 behind vehicle 1, facing it: vehicle 1 lies 3 ahead in 0's frame.
    place(0, {0, 0, -3.0f});
    place(1, {0, 0, 0});
    contact(0, 1, {0.0f, 0.0f, -1.5f});
    ASSERT_EQ(damage.calls().size(), 1u);
    EXPECT_EQ(damage.calls()[0].args[0], attacker);
    EXPECT_EQ(damage.calls()[0].args[1], game::vehicle_record(1));
    EXPECT_EQ(damage.calls()[0].args[2], 303u);  // 7 x 20.5 + 160
    EXPECT_EQ(mem_s8(rdram(), attacker + vehicle::kRamsLeft), 2);
    EXPECT_EQ(mem_f32(rdram(), attacker + vehicle::kRamCooldown), 1.5f);
    // Cooling down, or on the same side: no ram, but the momentum is still exchanged.
    write(rec(0) + race::kExternalForce, {0, 0, 0});
    // The cooldown of 1.5 set by the first ram is still running, and that alone holds this one
    // back: two rams are left and the sides still differ.
    contact(0, 1, {0.0f, 0.0f, -1.5f});
    place(2, {0, 0, 0});
    // With the cooldown cleared and vehicle 2 on the same spot as vehicle 1, the shared side 0 is
    // the only thing left to prevent a ram.
    runtime::write_f32(rdram(), attacker + vehicle::kRamCooldown, 0.0f);
    contact(0, 2, {0.0f, 0.0f, -1.5f});
    EXPECT_EQ(damage.calls().size(), 1u);
    EXPECT_NE(force(0).z, 0.0f);
}

}  // namespace
}  // namespace vehicle_simulation_test::contacts
