// The impact, scrape and bump sounds of a player's vehicle with the sound layer as recording
// fakes: a burst sounds once after settling and cools down, the wheel mask keeps the wheels
// above half the strongest, the external force's direction masks, the toggle time, the scrape
// onset and loop, the bump rises within the interval, a crashed vehicle.
#include "game/vehicle_simulation/impact_sounds.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <string>
#include <vector>

#include "game/core_services/vec3_values.h"
#include "game/core_services/vehicle_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace vehicle_simulation_test {
namespace {

using game::Vec3;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u8;
namespace race = game::race;
namespace ic = game::impact_sound_constants;
constexpr std::uint32_t kU = 1;

std::string play_text(std::uint8_t* m, runtime::GuestCpuContext* ctx) {
    char text[96];
    std::snprintf(text, sizeof text, "play(%u,%u,%.3g,%g,%g)", runtime::arg_u32(m, ctx, 0), runtime::arg_u32(m, ctx, 3),
                  runtime::arg_f32_bits(m, ctx, 4), runtime::arg_f32_bits(m, ctx, 5), runtime::arg_f32_bits(m, ctx, 6));
    return text;
}

class ImpactSounds : public core_services_test::CoreServicesTest {
protected:
    ImpactSounds() {
        test_support::GuestMachine::register_rows(game::impact_sound_rows());
        calls_.add("play", game::routine::sound_play_ex, play_text);
        calls_.on("play", [](std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, 77); });
        calls_.add("stop", game::routine::sound_stop, 1);
        calls_.add("reset", game::routine::vehicle_sound_reset, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "reset(" + std::to_string(static_cast<std::uint32_t>(ctx->r[runtime::kS2])) + ")";
        });
        std::uint8_t* m = rdram();
        write_f32(m, ic::kSettlingTime, 0.1f);
        write_f32(m, ic::kLeastPush, 1.0f);
        write_f32(m, ic::kWheelVolumeScale, 10.0f);
        write_f32(m, ic::kImpactVolume, 0.5f);
        write_f32(m, ic::kOuterVolumeScale, 10.0f);
        write_f32(m, ic::kScrapeOnsetTime, 0.2f);
        write_f32(m, ic::kBumpInterval, 0.5f);
        for (std::uint32_t i = 0; i < 16; ++i) {
            write_u16(m, game::kDirectionPans + 2 * i, static_cast<std::uint16_t>(i));
            write_u16(m, game::kDirectionBalances + 2 * i, static_cast<std::uint16_t>(-static_cast<std::int16_t>(i)));
        }
        write_u16(m, r() + race::kVehicleNumber, kU);
        runtime::write_u32(m, game::g_scrape_sound_handles.address + 4 * kU, 0xFFFFFFFFu);
    }
    static std::uint32_t r() { return game::vehicle_race_record(kU); }
    void wheel(std::uint32_t k, Vec3 push) {
        game::write_vec3(rdram(), r() + race::kWheelContactForces + 12 * k, push);
    }
    void outer(Vec3 push) { game::write_vec3(rdram(), r() + race::kPreviousExternalForce, push); }
    // One update at frame clock `now`; the sounds it played.
    std::vector<std::string> update(float now) {
        calls_.clear();
        write_f32(rdram(), game::g_frame_elapsed.address, now);
        ctx().r[runtime::kS1] = runtime::sign_extend(r());
        call().call(game::routine::mode_select_handler);
        std::vector<std::string> plays;
        for (const auto& entry : calls_.log())
            if (entry.rfind("play", 0) == 0) plays.push_back(entry);
        return plays;
    }
    std::size_t played(float now) { return update(now).size(); }

    test_support::RecordedCalls calls_;
};

// One push of 20 at wheel 0 held on: it settles after 0.1 s and sounds at once, once; while the wheel
// keeps pushing nothing more sounds; after 0.5 s without a push a new burst sounds again.
TEST_F(ImpactSounds, BurstSoundsOnceThenCoolsDown) {
    wheel(0, {20.0f, 0.0f, 0.0f});
    std::vector<std::size_t> counts;
    for (const float now : {1.0f, 1.05f, 1.15f, 1.2f, 1.5f, 2.0f}) counts.push_back(played(now));
    EXPECT_EQ(counts, (std::vector<std::size_t>{0, 0, 1, 0, 0, 0}));
    wheel(0, {0.0f, 0.0f, 0.0f});
    counts.clear();
    for (const float now : {2.2f, 2.4f, 2.6f}) counts.push_back(played(now));
    wheel(0, {20.0f, 0.0f, 0.0f});
    for (const float now : {2.7f, 2.85f, 2.9f}) counts.push_back(played(now));
    EXPECT_EQ(counts, (std::vector<std::size_t>{0, 0, 0, 0, 1, 0}));
}

// Strengths 10 and 4 settling together: only the first wheel's bit (4 is not above half of
// 10); both records are consumed. Volume 0.5 / 256 x clamp(10 x 10, 150, 235).
TEST_F(ImpactSounds, WheelMaskKeepsWheelsAboveHalfTheStrongest) {
    wheel(1, {0.0f, 10.0f, 0.0f});
    wheel(3, {0.0f, 0.0f, 4.0f});
    update(1.0f);
    const auto plays = update(1.2f);
    ASSERT_EQ(plays.size(), 1u);
    char want[64];
    std::snprintf(want, sizeof want, ",1,%.3g,2,-2)", 0.5f / 256.0f * 150.0f);
    EXPECT_NE(plays[0].find(want), std::string::npos) << plays[0];
    const int sound = std::stoi(plays[0].substr(5));
    EXPECT_GE(sound, 48);
    EXPECT_LE(sound, 60);
    for (const std::uint32_t c : {1u, 3u}) {
        EXPECT_EQ(runtime::mem_f32(rdram(), game::g_impact_records.address + 120 * kU + 24 * c), 0.0f);
        EXPECT_EQ(runtime::mem_u32(rdram(), game::g_impact_records.address + 120 * kU + 24 * c + 0x14), 0u);
    }
}

TEST_F(ImpactSounds, ExternalForceDirectionMasks) {
    const struct {
        Vec3 push;
        int mask;
    } cases[] = {{{-30.0f, 0.0f, 0.0f}, 1},
                 {{30.0f, 0.0f, 0.0f}, 2},
                 {{0.0f, 20.0f, 20.0f}, 9},
                 {{0.0f, -20.0f, 0.0f}, 4},
                 {{-20.0f, -20.0f, 20.0f}, 6}};
    float now = 1.0f;
    for (const auto& c : cases) {
        outer(c.push);
        update(now);
        const auto plays = update(now + 0.2f);
        outer({0.0f, 0.0f, 0.0f});
        update(now + 0.3f);
        update(now + 0.9f);  // cooled down
        now += 2.0f;
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_NE(plays[0].find("," + std::to_string(c.mask) + ",-" + std::to_string(c.mask) + ")"), std::string::npos)
            << plays[0];
    }
}

TEST_F(ImpactSounds, ToggleTimeAlternatesAtEachWheelImpact) {
    std::vector<float> toggles;
    float now = 1.0f;
    for (int i = 0; i < 3; ++i) {
        wheel(2, {0.0f, 30.0f, 0.0f});
        update(now);
        update(now + 0.2f);
        toggles.push_back(runtime::mem_f32(rdram(), game::g_impact_toggle_time.address + 4 * kU));
        wheel(2, {0.0f, 0.0f, 0.0f});
        update(now + 0.3f);
        update(now + 0.9f);
        now += 0.95f;  // within a second of the last toggle
    }
    ASSERT_EQ(toggles.size(), 3u);
    EXPECT_NEAR(toggles[0], 1.2f, 1e-6f);
    EXPECT_EQ(toggles[1], 0.0f);
    EXPECT_NEAR(toggles[2], 3.1f, 1e-5f);
}

// Both sides in contact at speed: the onset plays with balance 0 at once, the loop (sound 19)
// after the onset time, and the scrape stops when the side forces end.
TEST_F(ImpactSounds, ScrapeOnsetThenLoopThenStop) {
    write_f32(rdram(), r() + race::kSpeed, 30.0f);
    wheel(0, {1e-3f, 0.0f, 0.0f});
    wheel(3, {-1e-3f, 0.0f, 0.0f});
    const auto first = update(1.0f);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NE(first[0].find(",1,0.5,0,0)"), std::string::npos) << first[0];
    EXPECT_EQ(update(1.1f).size(), 0u);
    const auto loop = update(1.3f);
    ASSERT_EQ(loop.size(), 1u);
    EXPECT_EQ(loop[0], "play(19,2,0.5,0,0)");
    EXPECT_EQ(runtime::mem_s16(rdram(), game::g_scrape_state.address + 2 * kU), 6);
    EXPECT_EQ(runtime::mem_s32(rdram(), game::g_scrape_sound_handles.address + 4 * kU), 77);
    wheel(0, {0.0f, 0.0f, 0.0f});
    wheel(3, {0.0f, 0.0f, 0.0f});
    update(1.4f);
    EXPECT_EQ(calls_.log().front(), "stop(77)");
    EXPECT_EQ(runtime::mem_s16(rdram(), game::g_scrape_state.address + 2 * kU), 0);
}

// Levels 0, 2, 1, 3 within the interval: only the rise to 2 sounds (sound 5, balanced by the
// wheel mask); the others are recorded. After the interval a rise sounds again.
TEST_F(ImpactSounds, BumpRisesWithinTheIntervalSoundOnce) {
    write_u16(rdram(), r() + race::kBumpWheels, 3);
    std::vector<std::string> all;
    const struct {
        std::int8_t level;
        float now;
    } steps[] = {{0, 1.0f}, {2, 1.1f}, {1, 1.2f}, {3, 1.3f}, {0, 1.7f}, {1, 1.8f}};
    for (const auto& s : steps) {
        write_u8(rdram(), r() + race::kBumpLevel, static_cast<std::uint8_t>(s.level));
        for (const auto& p : update(s.now)) all.push_back(p);
        EXPECT_EQ(runtime::mem_s8(rdram(), r() + race::kSeenBumpLevel), s.level);
    }
    EXPECT_EQ(all, (std::vector<std::string>{"play(5,2,1,3,-3)", "play(9,2,1,3,-3)"}));
}

TEST_F(ImpactSounds, CrashedVehicleOnlyResetsItsSounds) {
    write_u8(rdram(), r() + race::kCrashed, 1);
    wheel(0, {50.0f, 0.0f, 0.0f});
    update(1.0f);
    EXPECT_EQ(calls_.log(), (std::vector<std::string>{"reset(1)"}));
    EXPECT_EQ(runtime::mem_f32(rdram(), game::g_impact_records.address + 120 * kU), 0.0f);
}

}  // namespace
}  // namespace vehicle_simulation_test
