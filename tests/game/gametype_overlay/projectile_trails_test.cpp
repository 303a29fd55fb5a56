// Projectile trails over scripted frames on the real pool lists: creation per kind, the first
// delay during which the ribbon's start follows the projectile, emission at the interval the
// player count picks (and the shorter life with three or more players), the quad each segment
// spans, the alpha fade 30 -> 7 -> released, the cut to the fade when the trail is removed, and
// what a segment that could not be drawn leaves behind.
#include <gtest/gtest.h>

#include <cstdio>

#include "game/core_services/guest_lists.h"
#include "game/gametype_overlay/projectile_trails.h"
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
namespace tr = game::trail;
namespace seg = game::trail_segment;

constexpr std::uint32_t kTrailStart = core_services_test::kScratch;
constexpr std::uint32_t kFirstElement = 0x80600000u;
constexpr float kFadeStep = 0.125f;
constexpr float kFadeStart = 0.25f;
constexpr float kInterval = 0.0625f;
constexpr float kIntervalMany = 0.5f;
constexpr float kFirstDelay = 0.0625f;

class ProjectileTrails : public OverlayTest {
protected:
    ProjectileTrails() {
        test_support::GuestMachine::register_rows(game::projectile_trail_rows());
        const std::pair<std::uint32_t, float> data[] = {
            {game::kOverlayBTrailFadeStep, kFadeStep},    {game::kOverlayBTrailFadeStart, kFadeStart},
            {game::kOverlayBTrailInterval, kInterval},    {game::kOverlayBTrailHeightKind3, 3.0f},
            {game::kOverlayBTrailHeightKind2, 2.0f},      {game::kOverlayBTrailIntervalMany, kIntervalMany},
            {game::kOverlayBTrailLifeKind3, 1.0f},        {game::kOverlayBTrailFirstDelay, kFirstDelay},
            {game::kOverlayBTrailStartHeightKind2, 2.5f}, {game::kOverlayBTrailStartHeightKind3, 3.5f},
        };
        for (const auto& [address, value] : data) write_f32(rdram(), address, value);
        for (std::uint32_t k = 0; k < 4; ++k)
            write_u32(rdram(), game::kOverlayBTrailColours + 4 * k, 0x10203000u + 0x01010100u * k + 30);
        // The element shows the quad's corners (y only; x and z are the projectile's) and colour.
        calls_.add("element", game::routine::ui_element_create, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            const std::uint32_t quad = runtime::arg_u32(rdram, ctx, 1);
            char text[120];
            std::snprintf(text, sizeof(text), "element(%g,%g,%g,%g;%g,%08X,%X)", mem_f32(rdram, quad + 4),
                          mem_f32(rdram, quad + 16), mem_f32(rdram, quad + 28), mem_f32(rdram, quad + 40),
                          mem_f32(rdram, quad + 36), mem_u32(rdram, runtime::arg_u32(rdram, ctx, 3)),
                          runtime::arg_u32(rdram, ctx, 4));
            return std::string(text);
        });
        calls_["element"].returns({kFirstElement, kFirstElement + 0x100, kFirstElement + 0x200});
        calls_.add("release", game::routine::ui_element_release, 1);
        calls_.add("recolour", game::routine::func_8008C074, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "recolour(" + std::to_string(mem_u8(rdram, runtime::arg_u32(rdram, ctx, 4) + 3)) + ")";
        });
        run(game::routine::overlay_b_trail_pools_init);
        set_frame_seconds(0.125f);
        set_players(2);
    }
    std::uint32_t create(std::int32_t kind, float x, float y, float z) {
        write_f32(rdram(), kTrailStart, x);
        write_f32(rdram(), kTrailStart + 4, y);
        write_f32(rdram(), kTrailStart + 8, z);
        return call().s32(kind).u32(kTrailStart).call(game::routine::overlay_b_trail_create);
    }
    // The owner's part of a frame: it moves the trail and asks for a segment.
    void follow(std::uint32_t t, float x, float y, float z) {
        write_f32(rdram(), t + tr::kPosition, x);
        write_f32(rdram(), t + tr::kPosition + 4, y);
        write_f32(rdram(), t + tr::kPosition + 8, z);
        write_u32(rdram(), t + tr::kFlags, mem_u32(rdram(), t + tr::kFlags) | tr::kFlagEmit);
    }
    Log frame() { return run(game::routine::overlay_b_trails_update); }
    float lower_y(std::uint32_t t) { return mem_f32(rdram(), t + tr::kLowerEdge + 4); }
    float upper_y(std::uint32_t t) { return mem_f32(rdram(), t + tr::kUpperEdge + 4); }
    std::uint32_t segments() { return pool_in_use(game::g_overlay_b_segment_pool.address); }
    std::uint32_t first_segment() {
        return mem_u32(rdram(), game::g_overlay_b_segment_pool.address + game::pool_list::kFirstUsed);
    }
};

TEST_F(ProjectileTrails, CreationSetsTheKindFlagTheFirstDelayAndTheEdgesAroundTheStart) {
    struct Case {
        std::int32_t kind;
        std::uint32_t flags;
        float timer;
        float half_height;
    };
    const Case cases[] = {
        {0, tr::kFlagKind0, kFirstDelay, 0.75f},
        {1, tr::kFlagKind1, kFirstDelay, 0.5f},
        {2, tr::kFlagKind2, kFirstDelay, 2.5f},
        {3, tr::kFlagKind3, 0.0f, 3.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::uint32_t t = create(c.kind, 1.0f, 10.0f, -2.0f);
        ASSERT_NE(t, 0u);
        EXPECT_EQ(mem_u32(rdram(), t + tr::kFlags), c.flags);
        EXPECT_EQ(mem_f32(rdram(), t + tr::kTimer), c.timer);
        EXPECT_EQ(lower_y(t), 10.0f - c.half_height);
        EXPECT_EQ(upper_y(t), 10.0f + c.half_height);
        EXPECT_EQ(mem_f32(rdram(), t + tr::kLastEmission + 4), 10.0f);
        EXPECT_EQ(mem_f32(rdram(), t + tr::kPosition + 8), -2.0f);
    }
}

TEST_F(ProjectileTrails, TheFiftyFirstTrailIsNotMade) {
    for (int i = 0; i < 50; ++i) ASSERT_NE(create(0, 0.0f, 0.0f, 0.0f), 0u) << i;
    EXPECT_EQ(create(0, 0.0f, 0.0f, 0.0f), 0u);
}

TEST_F(ProjectileTrails, TheStartFollowsTheProjectileUntilTheFirstSegmentSpansToItsPosition) {
    const std::uint32_t t = create(0, 0.0f, 0.0f, 0.0f);
    follow(t, 4.0f, 20.0f, 0.0f);
    EXPECT_TRUE(frame().empty());  // first delay 0.0625 - 0.125: runs out, no segment yet
    EXPECT_EQ(lower_y(t), 19.25f);
    EXPECT_EQ(mem_f32(rdram(), t + tr::kLowerEdge), 4.0f);

    follow(t, 8.0f, 30.0f, 0.0f);
    // lower and upper edge at the old place, then the new place up and down; colour of kind 0.
    EXPECT_EQ(frame(), (Log{"element(19.25,20.75,30.75,29.25;8,1020301E,120F)"}));
    EXPECT_EQ(mem_u32(rdram(), t + tr::kFlags), tr::kFlagKind0 | tr::kFlagStarted);
    EXPECT_EQ(mem_f32(rdram(), t + tr::kTimer), kInterval);
    EXPECT_EQ(lower_y(t), 29.25f);
    EXPECT_EQ(upper_y(t), 30.75f);
    EXPECT_EQ(mem_f32(rdram(), t + tr::kLastEmission), 8.0f);
    const std::uint32_t s = first_segment();
    EXPECT_EQ(mem_u32(rdram(), s + seg::kElement), kFirstElement);
    EXPECT_EQ(mem_f32(rdram(), s + seg::kLife), 0.75f);
    EXPECT_EQ(mem_f32(rdram(), s + seg::kFadeTimer), kInterval);
    EXPECT_EQ(mem_u32(rdram(), s + seg::kTrail), t);

    // Once started, the edges stay where the last segment ended while the interval runs.
    follow(t, 12.0f, 40.0f, 0.0f);
    EXPECT_TRUE(frame().empty());
    EXPECT_EQ(lower_y(t), 29.25f);
}

TEST_F(ProjectileTrails, ThreeOrMorePlayersEmitAtTheOtherIntervalAndHalveTheLife) {
    struct Case {
        std::int16_t players;
        float interval;
        float life;
    };
    for (const Case& c : {Case{2, kInterval, 0.5f}, Case{3, kIntervalMany, 0.25f}, Case{4, kIntervalMany, 0.25f}}) {
        SCOPED_TRACE(c.players);
        run(game::routine::overlay_b_trail_pools_init);
        set_players(c.players);
        const std::uint32_t t = create(1, 0.0f, 0.0f, 0.0f);
        write_f32(rdram(), t + tr::kTimer, -1.0f);
        follow(t, 0.0f, 0.0f, 0.0f);
        frame();
        EXPECT_EQ(mem_f32(rdram(), t + tr::kTimer), c.interval);
        EXPECT_EQ(mem_f32(rdram(), first_segment() + seg::kLife), c.life);
    }
}

TEST_F(ProjectileTrails, ASegmentFadesFromAlphaThirtyToSevenAndIsThenReleased) {
    const std::uint32_t t = create(0, 0.0f, 0.0f, 0.0f);
    write_f32(rdram(), t + tr::kTimer, -1.0f);
    follow(t, 0.0f, 0.0f, 0.0f);
    frame();                                   // life 0.75, first fade step after 0.0625
    EXPECT_TRUE(frame().empty());              // 0.625
    EXPECT_TRUE(frame().empty());              // 0.5
    EXPECT_TRUE(frame().empty());              // 0.375
    EXPECT_EQ(frame(), (Log{"recolour(7)"}));  // 0.25: fading; the step time ran out
    EXPECT_EQ(mem_f32(rdram(), first_segment() + seg::kFadeTimer), kFadeStep);
    EXPECT_EQ(frame(), (Log{"release(" + std::to_string(static_cast<std::int32_t>(kFirstElement)) + ")"}));
    EXPECT_EQ(segments(), 0u);
}

TEST_F(ProjectileTrails, ARemovedTrailCutsItsSegmentsToTheFadeFirstAndGoesBackToItsPool) {
    const std::uint32_t t = create(3, 0.0f, 0.0f, 0.0f);  // kind flag 0x8: life 1.0, fade steps every frame
    follow(t, 0.0f, 0.0f, 0.0f);
    frame();  // no first delay: the timer runs out at once
    frame();  // the segment is made after the segments were aged: its full life is left
    ASSERT_EQ(segments(), 1u);
    EXPECT_EQ(mem_f32(rdram(), first_segment() + seg::kLife), 1.0f);
    write_u32(rdram(), t + tr::kFlags, mem_u32(rdram(), t + tr::kFlags) | tr::kFlagRemove);
    EXPECT_EQ(frame(), (Log{"recolour(7)"}));
    EXPECT_EQ(mem_f32(rdram(), first_segment() + seg::kLife), kFadeStart);
    EXPECT_EQ(mem_f32(rdram(), first_segment() + seg::kFadeTimer), 0.0f);
    EXPECT_EQ(pool_in_use(game::g_overlay_b_trail_pool.address), 0u);
    EXPECT_EQ(mem_u32(rdram(), t + tr::kFlags) & tr::kFlagRemove, 0u);
}

TEST_F(ProjectileTrails, ASegmentThatCouldNotBeDrawnLeavesTheEdgesForTheNextToSpanTheGap) {
    calls_["element"].returns({0, kFirstElement});
    const std::uint32_t t = create(0, 0.0f, 0.0f, 0.0f);
    write_f32(rdram(), t + tr::kTimer, -1.0f);
    follow(t, 0.0f, 10.0f, 0.0f);
    frame();
    EXPECT_EQ(segments(), 0u);
    EXPECT_EQ(lower_y(t), -0.75f);
    write_f32(rdram(), t + tr::kTimer, -1.0f);
    follow(t, 0.0f, 20.0f, 0.0f);
    EXPECT_EQ(frame(), (Log{"element(-0.75,0.75,20.75,19.25;0,1020301E,120F)"}));
    EXPECT_EQ(segments(), 1u);
}

}  // namespace
}  // namespace gametype_overlay_test
