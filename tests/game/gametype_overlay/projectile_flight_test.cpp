// Projectiles over scripted frames on the real pools, part routines and matrix routines, with
// recording fakes for the sweep, the track trace, damage, effects and sounds: each kind's motion
// against hand-worked positions, homing, removal when the timer runs out, direct hits and their
// flash, track contacts (bounce, hop, rest, explosion, flash without damage), kind 7 growing at
// its vehicle, the spawn countdown, the held kind 3 and its launch, and projectiles that fly
// without a part while the part pool is empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "game/core_services/guest_lists.h"
#include "game/gametype_overlay/overlay_vehicle_fields.h"
#include "game/gametype_overlay/projectile_flight.h"
#include "game/gametype_overlay/projectile_parts.h"
#include "game/gametype_overlay/projectile_record.h"
#include "game/gametype_overlay/projectile_trails.h"
#include "game/render/trigonometry.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "tests/game/gametype_overlay/overlay_machine.h"

namespace gametype_overlay_test {
namespace {

using runtime::mem_f32;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u32;
using runtime::write_u8;
namespace pr = game::projectile;
namespace part = game::projectile_part;
namespace ov = game::overlay_vehicle;

// Remaining life written into the timer after an explosion. It differs from the impact time below,
// so a timer check also tells which of the two endings was taken.
constexpr float kAfterBlast = 0.25f;
constexpr float kAfterImpact = 0.125f;
// The first node number the recorded scene calls hand out; a second node made in the same test is
// this plus one.
constexpr std::uint32_t kFirstNode = 50;
// Guest addresses picked for the tests' own stand-alone objects: the element the fake returns, a
// trail record and a control block.
constexpr std::uint32_t kElement = 0x80600000u;
constexpr std::uint32_t kTrail = 0x80610000u;
constexpr std::uint32_t kControl = 0x80620000u;

// Declared apart from its definition to carry the attribute, which lets the compiler check the
// arguments from the second on against the format string.
std::string text(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string text(const char* format, ...) {
    // vsnprintf cuts longer text at 199 characters plus the terminator, so a log line has to stay
    // below that to be compared in full.
    char buffer[200];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return buffer;
}

// Counts lines that begin with the prefix; rfind from position 0 can match nowhere else. A bare
// name counts every call of that fake, while a whole line with its closing bracket pins the
// arguments too.
std::size_t count(const Log& log, const std::string& prefix) {
    return static_cast<std::size_t>(
        std::count_if(log.begin(), log.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
}

// Fixture for whole frames of projectile flight. It loads the guest tables the routines read, sets
// up the pools and puts recording fakes in place of the outside effects, so a test needs to shoot,
// run a frame and compare memory and log.
class ProjectileFlight : public OverlayTest {
protected:
    ProjectileFlight() {
        // These rows make the flight, part and trigonometry routines callable for real; the fakes
        // added further down cover the calls that leave them.
        for (runtime::GuestFunctionRows rows :
             {game::projectile_flight_rows(), game::projectile_part_rows(), game::trigonometry_rows()})
            test_support::GuestMachine::register_rows(rows);
        // Tuning values the routines read from guest memory. They are halves, quarters, eighths or
        // whole numbers, which floats hold exactly, so results can be worked by hand and compared
        // for equality.
        const std::pair<std::uint32_t, float> data[] = {
            {game::kOverlayBAfterBlast, kAfterBlast}, {game::kOverlayBAfterImpact, kAfterImpact},
            {game::kOverlayBKind3Bounce, 0.25f},      {game::kOverlayBKind2Bounce, 0.5f},
            {game::kOverlayBRaisedDamage, 1.25f},     {game::kOverlayBGrowthAge, 1.0f},
            {game::kOverlayBGrowthStep, 0.75f},       {game::kOverlayBKind3Drag, 0.5f},
            {game::kOverlayBHeldTilt, 0.0f},          {game::kOverlayBHomeYawRight, 0.125f},
            {game::kOverlayBHomeYawLeft, -0.125f},    {game::kOverlayBHomePitchUp, 0.25f},
            {game::kOverlayBHomePitchDown, -0.25f},   {game::g_gravity.address, 10.0f},
        };
        for (const auto& [address, value] : data) write_f32(rdram(), address, value);
        // Each pool gets 24 items; the tuple gives its header, its storage and the size of one
        // item in bytes.
        for (auto [header, items, size] :
             {std::tuple{game::g_overlay_b_pool_104.address, game::g_overlay_b_pool_104_items.address, 104u},
              std::tuple{game::g_overlay_b_pool_60.address, game::g_overlay_b_pool_60_items.address, 60u},
              std::tuple{game::g_overlay_b_pool_8.address, game::g_overlay_b_pool_8_items.address, 8u}})
            pool(header, items, size, 24);
        set_players(2);
        // Half a second a frame keeps the sums short: a speed of 1000 moves a projectile 500.
        set_frame_seconds(0.5f);
        for (std::uint32_t i = 0; i < 2; ++i) {
            // Entries 0, 4 and 8 are the diagonal of a 3x3 matrix, so both vehicles start
            // unrotated: side is x, up is y and forward is z.
            for (std::uint32_t k = 0; k < 9; ++k)
                write_f32(rdram(), vehicle(i) + ov::kOrientation + 4 * k, k % 4 == 0 ? 1.0f : 0.0f);
            // Vehicle 0 stands at the origin and vehicle 1 at z = 100.
            write_f32(rdram(), vehicle(i) + ov::kPosition + 8, 100.0f * static_cast<float>(i));
        }
        calls_.add("sweep", game::routine::overlay_b_projectile_sweep,
                   [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
                       // The sweep receives its record in s2, not as an ordinary argument. The log
                       // shows the point at that address, where the swept path begins.
                       const std::uint32_t from = runtime::guest_address(ctx->r[runtime::kS2]);
                       return text("sweep(%g,%g,%g)", mem_f32(rdram, from), mem_f32(rdram, from + 4),
                                   mem_f32(rdram, from + 8));
                   });
        calls_.add(
            "track", game::routine::vehicle_collide_track, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
                // The radius is a float passed as raw bits in a non-float argument, hence the bits
                // reader; the last value is printed in hexadecimal.
                return text("track(%g,%X)", runtime::arg_f32_bits(rdram, ctx, 3), runtime::arg_u32(rdram, ctx, 5));
            });
        // The contact frame: the track's up axis is the world's.
        calls_.on("track", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            // The third argument is where the track routine returns its contact frame. Without an
            // identity matrix here the bounce code would turn velocities by whatever the memory
            // held.
            const std::uint32_t frame = runtime::arg_u32(rdram, ctx, 2);
            for (std::uint32_t k = 0; k < 9; ++k) write_f32(rdram, frame + 4 * k, k % 4 == 0 ? 1.0f : 0.0f);
        });
        calls_.add("damage", game::routine::overlay_b_vehicle_damage, 3);
        calls_.add("area", game::routine::overlay_b_area_damage,
                   [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
                       // The first two arguments point to vectors: the centre of the explosion and
                       // the point it came from. They are read at the time of the call, before
                       // later steps can change them.
                       const std::uint32_t at = runtime::arg_u32(rdram, ctx, 0);
                       const std::uint32_t from = runtime::arg_u32(rdram, ctx, 1);
                       return text("area(%g,%g,%g;%g,%g,%g;%d,%g,%d)", mem_f32(rdram, at), mem_f32(rdram, at + 4),
                                   mem_f32(rdram, at + 8), mem_f32(rdram, from), mem_f32(rdram, from + 4),
                                   mem_f32(rdram, from + 8), runtime::arg_s32(rdram, ctx, 2),
                                   runtime::arg_f32_bits(rdram, ctx, 3), runtime::arg_s32(rdram, ctx, 4));
                   });
        calls_.add("spawn", game::routine::effect_object_spawn, 0);
        calls_.add("rest", game::routine::model_instance_build, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return text("rest(%X,%d,%d)", runtime::arg_u32(rdram, ctx, 0), runtime::arg_s32(rdram, ctx, 1),
                        runtime::arg_s32(rdram, ctx, 4));
        });
        calls_.add("bounce", game::routine::sound_play_from_record,
                   [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
                       // Just the seventh and eighth arguments are logged; the tests count bounces
                       // and do not check the rest of the call.
                       return text("bounce(%d,%d)", runtime::arg_s32(rdram, ctx, 6), runtime::arg_s32(rdram, ctx, 7));
                   });
        calls_.add("sound", game::routine::sound_play_if_enabled, 4);
        calls_.add("element", game::routine::ui_element_create, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            // Prints the quad's points at offsets 0 and 24, which are opposite corners when a
            // point takes 12 bytes. Two corners are enough to check both place and size, and the
            // image number follows them.
            const std::uint32_t q = runtime::arg_u32(rdram, ctx, 1);
            return text("flash(%g,%g,%g;%g,%g,%g;%X)", mem_f32(rdram, q), mem_f32(rdram, q + 4), mem_f32(rdram, q + 8),
                        mem_f32(rdram, q + 24), mem_f32(rdram, q + 28), mem_f32(rdram, q + 32),
                        runtime::arg_u32(rdram, ctx, 2));
        });
        calls_["element"].returns({kElement});
        calls_.add("image", game::routine::image_asset_find, 0);
        // The look-up delivers its result through the pointer in its second argument, so the fake
        // must store a number there. It is the C07 expected in the flash lines.
        calls_.on("image", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            runtime::write_u16(rdram, runtime::arg_u32(rdram, ctx, 1), 0x0C07);
        });
        record_node_calls(kFirstNode);
        calls_.add("texture", game::routine::scene_node_set_texture, 3);
        // Like the sweep, this routine gets the projectile in s2.
        calls_.add("blast", game::routine::overlay_b_blast_hit, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return text("blast(%X)", runtime::guest_address(ctx->r[runtime::kS2]));
        });
    }
    // Calling this again on a pool in use makes its items available once more, which the tests
    // with a drained part pool use to refill it.
    void pool(std::uint32_t header, std::uint32_t items, std::uint32_t size, std::uint32_t n) {
        call().u32(header).u32(items).u32(size).u32(n).u32(0).call(game::routine::pool_list_init);
    }
    // Takes a record from the real pool and fills it as a new shot of vehicle 0 with 10 seconds to
    // live. The default age of 0.5 becomes 1.0 after one frame.
    std::uint32_t shoot(std::uint8_t kind, Vec at, std::uint8_t flags = 0, float age = 0.5f) {
        const std::uint32_t p = call().u32(game::g_overlay_b_pool_104.address).call(game::routine::pool_take);
        // EXPECT is used because ASSERT would need a function that returns void.
        EXPECT_NE(p, 0u);
        // Clearing starts at offset 4, so the first word stays as pool_take left it. Old contents
        // must go, since pool items are reused from case to case.
        for (std::uint32_t k = 4; k < pr::kSize; k += 4) write_u32(rdram(), p + k, 0);
        write_u8(rdram(), p + pr::kOwner, 0);
        write_u8(rdram(), p + pr::kKind, kind);
        write_u8(rdram(), p + pr::kFlags, flags);
        write_f32(rdram(), p + pr::kTimer, 10.0f);
        write_f32(rdram(), p + pr::kAge, age);
        write_f32(rdram(), p + pr::kRadius, 1.0f);
        set_vec(p + pr::kPosition, at);
        // The previous position equals the start, so the first sweep covers no more than this
        // shot's own path.
        set_vec(p + pr::kPrevious, at);
        // An identity matrix makes the shot fly along +z.
        for (std::uint32_t k = 0; k < 9; ++k) write_f32(rdram(), p + pr::kMatrix + 4 * k, k % 4 == 0 ? 1.0f : 0.0f);
        return p;
    }
    Log frame() { return run(game::routine::overlay_b_func_8038E114); }
    void drain_parts() {
        // pool_take returns 0 once nothing is left, which ends the loop with the whole pool in
        // use.
        while (call().u32(game::g_overlay_b_pool_60.address).call(game::routine::pool_take) != 0) {}
    }
};

TEST_F(ProjectileFlight, EachKindMovesByItsRuleInOneFrame) {
    struct Case {
        std::uint8_t kind;
        Vec velocity;
        Vec position;
        Vec velocity_after;
    };
    // dt 0.5, gravity 10, forward (0, 0, 1), start (0, 0, 0).
    const Case cases[] = {
        {0, {0, 0, 0}, {0, 0, 500}, {0, 0, 0}},         {1, {0, 0, 0}, {0, 0, 1000}, {0, 0, 0}},
        {5, {0, 0, 0}, {0, 0, 1000}, {0, 0, 0}},        {8, {0, 0, 0}, {0, 0, 1000}, {0, 0, 0}},
        {2, {4, 10, 0}, {2, -1.25f, 0}, {4, -2.5f, 0}},  // 2.5 g
        {3, {4, 10, 8}, {1, 2.5f, 2}, {2, 5, 4}},        // g, horizontal halved
        {6, {0, 0, 0}, {0, 0, 200}, {0, 0, 400}},        // 800 forward a second
        {7, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    };
    // Velocity is updated before position. For kind 3, y goes 10 - 10 x 0.5 = 5 and then moves 5 x
    // 0.5 = 2.5; x is halved from 4 to 2 and then moves 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const std::uint32_t p = shoot(c.kind, {0, 0, 0});
        // Kinds 0, 1, 5 and 8 move 500 or 1000 with a stored velocity of zero: their speed comes
        // from the kind and the matrix, and the field stays zero.
        set_vec(p + pr::kVelocity, c.velocity);
        frame();
        expect_vec(get_vec(p + pr::kPosition), c.position);
        expect_vec(get_vec(p + pr::kVelocity), c.velocity_after);
        EXPECT_EQ(mem_f32(rdram(), p + pr::kTimer), 9.5f);
        EXPECT_EQ(mem_f32(rdram(), p + pr::kAge), 1.0f);
        // The record goes back before the next case so that one projectile is in flight at a time.
        call().u32(game::g_overlay_b_pool_104.address).u32(p).call(game::routine::pool_list_remove);
    }
}

TEST_F(ProjectileFlight, KindFourSpeedsTowardsAHundredAndFliesStraightWithoutATarget) {
    write_u8(rdram(), game::kVehicleSides + 1, 0);  // vehicle 1 on the shooter's side: no target
    const std::uint32_t p = shoot(4, {0, 0, 0});
    // The gap to 100 shrinks by half each frame at this dt: 20, 60, 80. The new speed is used for
    // the move, giving 60 x 0.5 = 30 and then 80 x 0.5 = 40 more.
    write_f32(rdram(), p + pr::kSpeed, 20.0f);
    frame();
    EXPECT_EQ(mem_f32(rdram(), p + pr::kSpeed), 60.0f);  // 20 + 80 x 0.5
    expect_vec(get_vec(p + pr::kPosition), {0, 0, 30});
    frame();
    EXPECT_EQ(mem_f32(rdram(), p + pr::kSpeed), 80.0f);
    expect_vec(get_vec(p + pr::kPosition), {0, 0, 70});
    // Entry 8 is the z part of the forward axis; still 1, it shows that no turn was made.
    EXPECT_EQ(mem_f32(rdram(), p + pr::kMatrix + 32), 1.0f);
}

TEST_F(ProjectileFlight, HomingTurnsTowardsTheNearestTargetInsideTheFrontPyramid) {
    set_players(3);
    // The rotations are replaced by fakes that log the angle from f12. They leave the matrix
    // alone, so the projectile keeps facing +z through all the cases and each one starts alike.
    calls_.add("yaw", game::routine::mat3_rotate_y, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
        return text("yaw(%g)", runtime::fpr_float(*ctx, 12));
    });
    calls_.add("pitch", game::routine::mat3_rotate_x, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
        return text("pitch(%g)", runtime::fpr_float(*ctx, 12));
    });
    struct Case {
        const char* name;
        Vec first;   // vehicle 1, from the projectile at the origin
        Vec second;  // vehicle 2
        Log turn;
    };
    // A target counts when neither |x| nor |y| exceeds z: (20, 20, 20) is still inside, (0, -21,
    // 20) is not. A positive x yaws by 0.125 and a negative one by -0.125. A positive y pitches by
    // 0.25; a level target takes the -0.25 branch. In the second case vehicle 2 is nearer and
    // overrules vehicle 1, which lies the other way on both axes.
    const Case cases[] = {
        {"right and level", {10, 0, 20}, {0, 0, 3000}, {"yaw(0.125)", "pitch(-0.25)"}},
        {"the nearer one decides", {10, -5, 40}, {-5, 5, 10}, {"yaw(-0.125)", "pitch(0.25)"}},
        {"outside the side faces", {30, 0, 20}, {0, -21, 20}, {}},
        {"behind", {0, 0, -5}, {1, 1, -20}, {}},
        {"on the pyramid's edge", {20, 20, 20}, {0, 0, 3000}, {"yaw(0.125)", "pitch(0.25)"}},
        {"beyond 2000", {0, 0, 2001}, {0, 0, 3000}, {}},
    };
    const std::uint32_t p = shoot(4, {0, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_vec(vehicle(1) + ov::kPosition, c.first);
        set_vec(vehicle(2) + ov::kPosition, c.second);
        calls_.clear();
        // Homing is called on its own, without a frame, so the projectile stays at the origin and
        // the vectors in the table remain relative to it.
        call().u32(p).call(game::routine::overlay_b_projectile_home);
        EXPECT_EQ(calls_.log(), c.turn);
    }
    // The shooter itself, a vehicle out of play or not taking part is never a target.
    set_vec(vehicle(0) + ov::kPosition, {0, 0, 5});
    // All three vehicles now stand straight ahead and in range, so a missing exclusion for one of
    // them would show up as a turn in the log.
    set_vec(vehicle(1) + ov::kPosition, {0, 0, 6});
    set_vec(vehicle(2) + ov::kPosition, {0, 0, 7});
    write_u8(rdram(), race(1) + game::overlay_race::kOutOfPlay, 1);
    write_u8(rdram(), vehicle(2) + ov::kTakingPart, 0);
    calls_.clear();
    call().u32(p).call(game::routine::overlay_b_projectile_home);
    EXPECT_TRUE(calls_.log().empty());
}

TEST_F(ProjectileFlight, ATimerReachingExactlyZeroRemovesTheProjectileAndItsPartInThatFrame) {
    const std::uint32_t p = shoot(1, {0, 0, 0});
    frame();  // its part is made at the end of its first frame
    ASSERT_NE(mem_u32(rdram(), p + pr::kPart), 0u);
    // 0.5 - 0.5 is exactly zero, the boundary between living on and being removed.
    write_f32(rdram(), p + pr::kTimer, 0.5f);
    const Log log = frame();
    // The whole log is compared: one free and nothing else. An expired projectile is therefore
    // removed before it is swept or traced against the track.
    EXPECT_EQ(log, (Log{"free(" + std::to_string(kFirstNode) + ")"}));
    EXPECT_EQ(pool_in_use(game::g_overlay_b_pool_104.address), 0u);
    EXPECT_EQ(pool_in_use(game::g_overlay_b_pool_60.address), 0u);
}

TEST_F(ProjectileFlight, ADirectHitDamagesTheTouchedVehicleAndFlashes) {
    struct Case {
        std::uint8_t kind;
        std::uint8_t flags;
        std::int32_t damage;
        float half;
    };
    // 114 x 1.25 = 142.5 is truncated; the flash spans the side and up axes by the half-size.
    const Case cases[] = {{0, 0, 400, 10}, {1, 0, 114, 3}, {1, 0x01, 142, 3}, {8, 0, 80, 3}, {0, 0x01, 500, 10}};
    // The fake logs its arguments as signed numbers, and guest addresses from 0x80000000 up are
    // negative when read that way.
    const auto target = static_cast<std::int32_t>(vehicle(1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        // The sweep reports vehicle 1 as touched, whatever the distance; the track fake is left
        // without a contact.
        calls_["sweep"].returns({vehicle(1), 0});
        const std::uint32_t p = shoot(c.kind, {0, 0, 0}, c.flags);
        const Log log = frame();
        const Vec at = get_vec(p + pr::kPosition);
        // The shooter comes first, then the vehicle hit, then the damage. Flag 0x01 raises the
        // damage by 1.25, so 400 becomes 500.
        EXPECT_EQ(count(log, "damage(" + std::to_string(static_cast<std::int32_t>(vehicle(0))) + "," +
                                 std::to_string(target) + "," + std::to_string(c.damage) + ")"),
                  1u);
        // The flash is centred on the position after the move. For kind 0 that is z = 500, with
        // corners at -10 and 10 on x and y.
        EXPECT_EQ(count(log, text("flash(%g,%g,%g;%g,%g,%g;C07)", -c.half, -c.half, at.z, c.half, c.half, at.z)), 1u);
        // The projectile is not removed on the spot; its timer is cut to the short impact time and
        // the touched flag is set.
        EXPECT_EQ(mem_f32(rdram(), p + pr::kTimer), kAfterImpact);
        EXPECT_NE(mem_u8(rdram(), p + pr::kFlags) & pr::kFlagTouched, 0);
        call().u32(game::g_overlay_b_pool_104.address).u32(p).call(game::routine::pool_list_remove);
    }
    EXPECT_EQ(count(calls_.log(), "image"), 0u);  // looked up once, on the first flash
    // Removing the projectiles does not release the flashes' items, so the five shots leave five
    // in use.
    EXPECT_EQ(pool_in_use(game::g_overlay_b_pool_8.address), 5u);
}

TEST_F(ProjectileFlight, DirectShotsThatTouchTheTrackInTheSameFrameOnlyFlash) {
    for (std::uint8_t kind : {0, 1, 8}) {
        SCOPED_TRACE(static_cast<int>(kind));
        // Both fakes report a contact in the same frame. The track's one wins: the vehicle takes
        // no damage, yet the flash and the shortened timer remain.
        calls_["sweep"].returns({vehicle(1), 0});
        calls_["track"].returns({1, 0});
        const std::uint32_t p = shoot(kind, {0, 0, 0});
        const Log log = frame();
        EXPECT_EQ(count(log, "damage"), 0u);
        EXPECT_EQ(count(log, "flash"), 1u);
        EXPECT_EQ(mem_f32(rdram(), p + pr::kTimer), kAfterImpact);
        call().u32(game::g_overlay_b_pool_104.address).u32(p).call(game::routine::pool_list_remove);
    }
}

TEST_F(ProjectileFlight, KindTwoBouncesOffTheTrackAndExplodesInItsLastFrame) {
    // The emit and remove bits start out clear, so finding them set later proves that the
    // projectile's frame set them.
    write_u32(rdram(), kTrail + game::trail::kFlags, game::trail::kFlagKind2);
    const std::uint32_t p = shoot(2, {0, 8, 0});
    write_u32(rdram(), p + pr::kTrail, kTrail);
    set_vec(p + pr::kVelocity, {2, -4, 0});
    // Contact alone does not end this kind: with time left it bounces, and the timer only loses
    // its usual 0.5.
    calls_["track"].returns({1});
    Log log = frame();
    // y: -4 - 12.5 = -16.5 at the contact, turned round and halved.
    expect_vec(get_vec(p + pr::kVelocity), {2, 8.25f, 0});
    EXPECT_EQ(count(log, "track(0.5,FFFF)"), 1u);  // kind 2 is traced with radius 0.5
    EXPECT_EQ(count(log, "bounce("), 1u);
    EXPECT_EQ(count(log, "area"), 0u);
    EXPECT_EQ(mem_f32(rdram(), p + pr::kTimer), 9.5f);
    EXPECT_NE(mem_u32(rdram(), kTrail + game::trail::kFlags) & game::trail::kFlagEmit, 0u);

    write_f32(rdram(), p + pr::kTimer, 0.75f);  // 0.25 left after this frame: dt >= the timer
    // The position before the frame is kept because the explosion must report it as the point it
    // came from.
    const Vec start = get_vec(p + pr::kPosition);
    log = frame();
    const Vec at = get_vec(p + pr::kPosition);
    // The last frame takes the explosion in place of the bounce, although the track still reports
    // a contact.
    EXPECT_EQ(count(log, text("area(%g,%g,%g;%g,%g,%g;0,900,800)", at.x, at.y, at.z, start.x, start.y, start.z)), 1u);
    EXPECT_EQ(count(log, "spawn"), 1u);
    EXPECT_EQ(count(log, "bounce("), 0u);
    EXPECT_EQ(mem_f32(rdram(), p + pr::kTimer), kAfterImpact);  // the longer time is kinds 4 and 6's
    // The trail is a separate record, so the projectile marks it for removal rather than leaving
    // it emitting.
    EXPECT_NE(mem_u32(rdram(), kTrail + game::trail::kFlags) & game::trail::kFlagRemove, 0u);
}

TEST_F(ProjectileFlight, KindThreeHopsAtItsFirstContactAndRestsOnlyWhenSlow) {
    const std::uint32_t p = shoot(3, {0, 0, 0});
    set_vec(p + pr::kVelocity, {40, -20, 0});
    // The contact is reported in each of the three frames, so what differs between them is the
    // projectile's own state and speed.
    calls_["track"].returns({1});
    frame();
    // The hop sets the upward speed to 15 whatever the fall was; here the projectile came down at
    // 25. Sideways, drag has halved 40 to 20.
    expect_vec(get_vec(p + pr::kVelocity), {20, 15, 0});  // hop: local up speed 15
    // This flag separates the first contact from later ones, which bounce or rest instead of
    // hopping.
    EXPECT_NE(mem_u8(rdram(), p + pr::kFlags) & pr::kFlagBounced, 0);
    // Later contacts: still fast sideways, so it bounces with its factor.
    set_vec(p + pr::kVelocity, {40, -20, 0});
    Log log = frame();
    expect_vec(get_vec(p + pr::kVelocity), {20, 6.25f, 0});  // -(-20 - 5) x 0.25
    EXPECT_EQ(count(log, "rest"), 0u);
    // Both sideways speeds have to be low. In the frame before, x was still 20 after the drag, so
    // the projectile kept bouncing.
    set_vec(p + pr::kVelocity, {18, -20, -18});  // 9 after the drag: below 10 both ways
    log = frame();
    // Coming to rest builds a model instance and then shortens the timer, so the projectile soon
    // goes.
    EXPECT_EQ(count(log, text("rest(%X,-2,0)", game::kOverlayBRestModel)), 1u);
    EXPECT_EQ(mem_f32(rdram(), p + pr::kTimer), kAfterImpact);
}

TEST_F(ProjectileFlight, ExplosiveKindsExplodeAtTheTrackFromWhereTheyWereAFrameAgo) {
    for (std::uint8_t kind : {4, 6}) {
        SCOPED_TRACE(static_cast<int>(kind));
        // Vehicle 1 is put on the shooter's side so that kind 4 has no target to turn to.
        write_u8(rdram(), game::kVehicleSides + 1, 0);
        const std::uint32_t p = shoot(kind, {0, 0, 0});
        // A previous point apart from the current one shows which of the two is used: both the
        // sweep and the explosion must start at z = -7, not at 0.
        set_vec(p + pr::kPrevious, {0, 0, -7});
        calls_["track"].returns({1, 0});
        const Log log = frame();
        EXPECT_EQ(count(log, "sweep(0,0,-7)"), 1u);
        const Vec at = get_vec(p + pr::kPosition);
        // The two kinds share the explosion's other numbers, 0 and 900, and differ in the last
        // one.
        const int damage = kind == 4 ? 960 : 520;
        EXPECT_EQ(count(log, text("area(%g,%g,%g;0,0,-7;0,900,%d)", at.x, at.y, at.z, damage)), 1u);
        // These kinds get the longer of the two times, unlike kind 2 when it explodes.
        EXPECT_EQ(mem_f32(rdram(), p + pr::kTimer), kAfterBlast);
        call().u32(game::g_overlay_b_pool_104.address).u32(p).call(game::routine::pool_list_remove);
    }
}

TEST_F(ProjectileFlight, ThePreviousPositionStaysAtTheCreationPointDuringTheSpawnCountdown) {
    const std::uint32_t p = shoot(0, {0, 0, 0}, pr::kFlagSpawn1);
    const std::uint8_t flags[] = {0x20, 0x40, 0x00, 0x00};
    // Kind 0 moves 500 a frame, so it stands at 1500 after the third. The flags reach zero in that
    // frame, but the previous position catches up one frame later, when it takes the 1500 from
    // which the fourth move starts.
    const float previous[] = {0, 0, 0, 1500};
    for (int f = 0; f < 4; ++f) {
        SCOPED_TRACE(f);
        frame();
        EXPECT_EQ(mem_u8(rdram(), p + pr::kFlags), flags[f]);
        EXPECT_EQ(mem_f32(rdram(), p + pr::kPrevious + 8), previous[f]);
    }
}

TEST_F(ProjectileFlight, KindSevenStaysAtItsVehicleHitsAroundItAndGrows) {
    // An age of 0 is given so that the growth age of 1.0 is reached in the second frame, not the
    // first.
    const std::uint32_t p = shoot(7, {0, 0, 0}, 0, 0.0f);
    Log log = frame();  // no part yet: made and placed with the fixed orientation
    EXPECT_EQ(count(log, "blast"), 0u);
    EXPECT_EQ(count(log, "add("), 1u);
    // The record keeps the address of its part; the part holds the position and matrix used for
    // drawing.
    const std::uint32_t r = mem_u32(rdram(), p + pr::kPart);
    ASSERT_NE(r, 0u);
    EXPECT_EQ(mem_f32(rdram(), r + part::kMatrix), 1.0f);
    // The vehicle is moved between frames to show that the part follows it, not the place where
    // the shot was made.
    set_vec(vehicle(0) + ov::kPosition, {3, 4, 5});
    // Scene nodes are 68 bytes long, and the value at 0x0C is the one that growth changes. It is
    // set to 1 by hand because creating the node was a recorded call.
    const std::uint32_t scale = game::g_scene_nodes.address + 68 * kFirstNode + 0x0C;
    write_f32(rdram(), scale, 1.0f);
    log = frame();  // age 1.0: grows
    EXPECT_EQ(count(log, text("blast(%X)", p)), 1u);
    expect_vec(get_vec(r + part::kPosition), {3, 4, 5});
    // Growing takes the step off the age, 1.0 - 0.75 = 0.25, so the next growth comes once the age
    // has climbed back to 1.0.
    EXPECT_EQ(mem_f32(rdram(), p + pr::kAge), 0.25f);
    EXPECT_EQ(mem_f32(rdram(), scale), 2.0f);
    // Entries 4 and 8 are the y and z scale on the matrix's diagonal; they must match the node's
    // value.
    EXPECT_EQ(mem_f32(rdram(), r + part::kMatrix + 16), 2.0f);
    EXPECT_EQ(mem_f32(rdram(), r + part::kMatrix + 32), 2.0f);
    frame();  // age 0.75: no growth
    EXPECT_EQ(mem_f32(rdram(), scale), 2.0f);
}

// Fixture for kind 3 while vehicle 0 still holds it: the item, the control block, the launch
// offset, the sound and the image are planted so that both holding and launching can run.
class HeldProjectile : public ProjectileFlight {
protected:
    HeldProjectile() {
        write_u8(rdram(), vehicle(0) + ov::kItemKind, 3);
        write_u8(rdram(), vehicle(0) + ov::kItemUses, 2);
        // The last byte, 44, is there to be seen changing: the launch must replace it with FF.
        write_u32(rdram(), vehicle(0) + ov::kColour, 0x11223344u);
        write_u32(rdram(), vehicle(0) + ov::kHeldShot, 1);
        write_u32(rdram(), vehicle(0) + ov::kControl, kControl);
        // The bit stored here is the fire button's mask; a test presses fire by writing the same
        // bit at 0x04 of the control block.
        write_u32(rdram(), kControl + 0x3C, 0x8000);
        write_u8(rdram(), game::kVehicleSides, 2);
        // The image number for side 2 sits in the third halfword. Its low byte, 3, leads to the
        // fourth 36-byte entry of the table planted on the next line.
        runtime::write_u16(rdram(), game::g_overlay_b_images_a.address + 4, 0x0803);
        write_u32(rdram(), game::g_texture_tables.address + 8 * 2, 0x80640000u);
        // Sounds are one word per kind, so kind 3's is at 12; launch offsets are three floats per
        // kind, so its own start at 36.
        write_u32(rdram(), game::kOverlayBItemSounds + 12, 77);
        set_vec(game::kOverlayBLaunchOffsets + 36, {1, 2, 3});
        set_vec(vehicle(0) + ov::kPosition, {10, 20, 30});
        set_vec(vehicle(0) + ov::kVelocity, {1, 1, 1});
        // Made with age 0 and the spawn countdown pending, so the test can see that neither
        // advances while the projectile is held.
        held_ = shoot(3, {0, 0, 0}, pr::kFlagSpawn1, 0.0f);
    }
    std::uint32_t held_ = 0;
};

TEST_F(HeldProjectile, IsHeldInFrontOfItsVehicleWithItsTwoPartsUntilFireIsPressed) {
    Log log = frame();
    EXPECT_EQ(mem_u32(rdram(), vehicle(0) + ov::kHeldShot), 2u);
    // The vehicle's position (10, 20, 30) plus the launch offset (1, 2, 3); with the vehicle
    // unrotated the offset is added as it stands.
    expect_vec(get_vec(held_ + pr::kPosition), {11, 22, 33});
    // The radius drops from 1 to 0 while the projectile is held.
    EXPECT_EQ(mem_f32(rdram(), held_ + pr::kRadius), 0.0f);
    EXPECT_EQ(count(log, "add("), 2u);
    EXPECT_EQ(count(log, "add(0,0," + std::to_string(kFirstNode) + ",8320)"), 1u);  // the child, no own transform
    EXPECT_EQ(count(log, "texture(" + std::to_string(kFirstNode + 1) + "," +
                             std::to_string(static_cast<std::int32_t>(0x80640000u + 36 * 3)) + ",-1)"),
              1u);
    EXPECT_EQ(count(log, "colour(" + std::to_string(kFirstNode) + ",11223344)"), 2u);
    const std::uint32_t first = mem_u32(rdram(), held_ + pr::kPart);
    EXPECT_EQ(mem_f32(rdram(), first + part::kMatrix), 0.5f);  // drawn at half size while held
    EXPECT_EQ(mem_f32(rdram(), held_ + pr::kAge), 0.0f);
    EXPECT_EQ(mem_u8(rdram(), held_ + pr::kFlags), pr::kFlagSpawn1);  // no countdown while held

    // This is the press of fire: the bit matches the mask from the set-up, and the next frame
    // launches the projectile and flies it at once.
    write_u32(rdram(), kControl + 0x04, 0x8000);
    log = frame();
    EXPECT_EQ(count(log, "colour(" + std::to_string(kFirstNode) + ",112233FF)"), 1u);
    EXPECT_EQ(count(log, "sound(77,0,1,1)"), 1u);
    EXPECT_EQ(runtime::mem_s8(rdram(), vehicle(0) + ov::kItemUses), 1);
    // The launch costs one of the two uses and starts both the vehicle's countdown and its
    // cool-down.
    EXPECT_EQ(runtime::mem_s8(rdram(), vehicle(0) + ov::kCountdown), 6);
    EXPECT_EQ(mem_f32(rdram(), vehicle(0) + ov::kItemCoolDown), 1.0f);
    EXPECT_EQ(mem_u32(rdram(), vehicle(0) + ov::kHeldShot), 0u);
    // The launch sets the timer to 5 seconds and the same frame takes 0.5 off, so the 10 from
    // shoot is gone. The age runs from now on.
    EXPECT_EQ(mem_f32(rdram(), held_ + pr::kTimer), 4.5f);
    EXPECT_EQ(mem_f32(rdram(), held_ + pr::kAge), 0.5f);
    // launched with the vehicle's velocity plus 15 up, then one frame of gravity and drag.
    expect_vec(get_vec(held_ + pr::kVelocity), {0.5f, 11, 0.5f});
}

TEST_F(HeldProjectile, IsDroppedWhenItsVehicleCanNoLongerHoldIt) {
    frame();
    // With another item in its slot the vehicle may no longer hold a kind 3, even though no button
    // was pressed.
    write_u8(rdram(), vehicle(0) + ov::kItemKind, 8);
    const Log log = frame();
    EXPECT_EQ(mem_u32(rdram(), vehicle(0) + ov::kHeldShot), 0u);
    // Both parts must give back their nodes, and the projectile's own record goes as well.
    EXPECT_EQ(count(log, "free("), 2u);
    EXPECT_EQ(pool_in_use(game::g_overlay_b_pool_104.address), 0u);
    EXPECT_EQ(pool_in_use(game::g_overlay_b_pool_60.address), 0u);
}

TEST_F(HeldProjectile, AHeldProjectileWithoutPartsWritesNothingAtZeroAndGetsThemOnceTheyAreFree) {
    drain_parts();
    // Without a part the pointer is 0, so a store through it would land in the first bytes of
    // guest memory. The pattern there makes such a store visible.
    for (std::uint32_t k = 0; k < 16; ++k) write_u32(rdram(), 0x80000000u + 4 * k, 0xABCDABCDu);
    Log log = frame();
    EXPECT_EQ(count(log, "add("), 0u);
    // Colouring needs a part's node, so it must be skipped too, not just the creation.
    EXPECT_EQ(count(log, "colour("), 0u);
    for (std::uint32_t k = 0; k < 16; ++k) EXPECT_EQ(mem_u32(rdram(), 0x80000000u + 4 * k), 0xABCDABCDu);
    // Refilling the pool is enough: the next held frame tries again and makes both parts.
    pool(game::g_overlay_b_pool_60.address, game::g_overlay_b_pool_60_items.address, 60, 24);
    log = frame();
    EXPECT_EQ(count(log, "add("), 2u);
    EXPECT_NE(mem_u32(rdram(), held_ + pr::kSecondPart), 0u);
}

TEST_F(ProjectileFlight, AProjectileWithoutAPartFliesHitsAndIsReleasedWithoutOneAndGetsItWhenFree) {
    drain_parts();
    for (std::uint32_t k = 0; k < 16; ++k) write_u32(rdram(), 0x80000000u + 4 * k, 0xABCDABCDu);
    const std::uint32_t p = shoot(0, {0, 0, 0});
    calls_["sweep"].returns({vehicle(1), 0});
    Log log = frame();
    // Hits depend on the projectile record alone, so the damage is dealt with no part to draw.
    EXPECT_EQ(count(log, "damage("), 1u);
    EXPECT_EQ(mem_u32(rdram(), p + pr::kPart), 0u);
    // A second projectile is added while the pool is still empty; it shows in the same frame that
    // a part comes late and that the expired one gets none.
    const std::uint32_t q = shoot(1, {0, 0, 0});
    pool(game::g_overlay_b_pool_60.address, game::g_overlay_b_pool_60_items.address, 60, 24);
    write_f32(rdram(), p + pr::kTimer, 0.25f);  // p runs out next frame without ever having a part
    log = frame();
    // p expires with part 0, so there is no node to free. Its removal must cope with that and
    // still return the record.
    EXPECT_EQ(count(log, "free("), 0u);
    // The one record left is q, which picks up its part at the end of this frame.
    EXPECT_EQ(pool_in_use(game::g_overlay_b_pool_104.address), 1u);
    EXPECT_NE(mem_u32(rdram(), q + pr::kPart), 0u);
    for (std::uint32_t k = 0; k < 16; ++k) EXPECT_EQ(mem_u32(rdram(), 0x80000000u + 4 * k), 0xABCDABCDu);
}

}  // namespace
}  // namespace gametype_overlay_test
