// The impact, scrape and bump sounds on the synthetic game's impact sound data, with the sound
// layer as recording fakes: wheel bursts settling after a quarter of a second at the volume their
// strength gives and placed by the wheels that took them, the external force's blows on masks 1
// and 9, a scrape's onset and loop on one side, bump rises at most one a second. With the data
// left zero every touch of the body is an impact, the wheels' blows and the scrapes are silent
// and every blow is heard centred.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "game/core_services/vec3_values.h"
#include "game/core_services/vehicle_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/sections.h"
#include "game/vehicle_simulation/impact_sounds.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"
#include "tests/support/synthetic_game/synthetic_game.h"
#include "tests/support/synthetic_game/synthetic_impact_sounds.h"

namespace vehicle_simulation_test::impact_data {
namespace {

using game::Vec3;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
namespace race = game::race;
namespace ic = game::impact_sound_constants;

constexpr std::uint32_t kU = 2;
constexpr std::uint32_t kLoopHandle = 77;
constexpr std::uint32_t kScrapeLoop = 19;
constexpr Vec3 kNone{0.0f, 0.0f, 0.0f};

// One sound_play_ex call: the sound, the instance byte (1 once, 2 looped or bump), the volume and
// the two balance values as passed, before the sound layer clamps them.
struct Play {
    std::uint32_t sound;
    std::uint32_t kind;
    float volume;
    float side;
    float end;
    bool operator==(const Play&) const = default;
};

void PrintTo(const Play& p, std::ostream* os) {
    *os << "play(" << p.sound << ", " << p.kind << ", " << p.volume << ", " << p.side << ", " << p.end << ")";
}

// The game's random numbers, a model of their generator: the impact sample an advance picks.
class RandomModel {
public:
    explicit RandomModel(std::uint32_t seed) : state_(seed) {}
    std::uint32_t next_impact_sound() {
        state_ = state_ * 1103515245u + 12345u;
        const std::uint32_t r = (state_ >> 16) & 0x7FFFu;
        return 48 + 13 * r / 32768;
    }

private:
    std::uint32_t state_;
};

constexpr std::uint32_t kSeed = 0x5EED1234u;

class SyntheticImpactSoundData : public core_services_test::CoreServicesTest {
protected:
    SyntheticImpactSoundData() {
        test_support::GuestMachine::register_rows(game::impact_sound_rows());
        calls_.add("play", game::routine::sound_play_ex, [this](std::uint8_t* m, runtime::GuestCpuContext* c) {
            plays_.push_back({runtime::arg_u32(m, c, 0), runtime::arg_u32(m, c, 3), runtime::arg_f32_bits(m, c, 4),
                              runtime::arg_f32_bits(m, c, 5), runtime::arg_f32_bits(m, c, 6)});
            return std::string("play");
        });
        calls_.on("play", [](std::uint8_t*, runtime::GuestCpuContext* c) { runtime::return_u32(c, kLoopHandle); });
        calls_.add("stop", game::routine::sound_stop, 1);
        for (const test_support::GuestImage& image : test_support::impact_sounds::main_section_data())
            image.write_to(rdram());
        set_up_vehicle();
    }
    void set_up_vehicle() {
        std::uint8_t* m = rdram();
        write_u32(m, game::g_rand_state.address, kSeed);
        write_u16(m, r() + race::kVehicleNumber, kU);
        write_u32(m, game::g_scrape_sound_handles.address + 4 * kU, 0xFFFFFFFFu);
    }
    // Back to no burst, no scrape and no push, as between two blows far apart.
    void quiet() {
        runtime::fill_guest(rdram(), game::g_impact_records.address + game::impact_record::kPerVehicle * kU, 0,
                            game::impact_record::kPerVehicle);
        for (std::uint32_t k = 0; k < 4; ++k) wheel(k, kNone);
        outer(kNone);
    }
    void zero_the_data() {
        for (const std::uint32_t constant :
             {ic::kSettlingTime, ic::kLeastPush, ic::kWheelVolumeScale, ic::kImpactVolume, ic::kOuterVolumeScale,
              ic::kScrapeOnsetTime, ic::kBumpInterval})
            write_f32(rdram(), constant, 0.0f);
        runtime::fill_guest(rdram(), game::kDirectionPans, 0, 2 * 2 * test_support::impact_sounds::kBalanceMasks);
    }
    static std::uint32_t r() { return game::vehicle_race_record(kU); }
    void wheel(std::uint32_t k, Vec3 push) {
        game::write_vec3(rdram(), r() + race::kWheelContactForces + 12 * k, push);
    }
    void outer(Vec3 push) { game::write_vec3(rdram(), r() + race::kPreviousExternalForce, push); }
    // One sound update at frame clock `now`: the sounds it played.
    std::vector<Play> update(float now) {
        plays_.clear();
        write_f32(rdram(), game::g_frame_elapsed.address, now);
        ctx().r[runtime::kS1] = runtime::sign_extend(r());
        call().call(game::routine::mode_select_handler);
        return plays_;
    }

    test_support::RecordedCalls calls_;
    std::vector<Play> plays_;
};

// Volumes by hand: a wheel's 3/4 x clamp(strength / 2, 150, 235) / 256, the external force's
// clamp(largest component, 180, 235) / 256.
constexpr float kWheelAt400 = 0.75f * 200.0f / 256.0f;  // 0.5859375
constexpr float kWheelLeast = 0.75f * 150.0f / 256.0f;  // 0.439453125
constexpr float kWheelMost = 0.75f * 235.0f / 256.0f;   // 0.6884765625

// Pushes held from 1.0 on: nothing at 1.25 (held a quarter, not longer), the burst at 1.5 with
// the mask of the wheels above half the strongest; a push of 100 is no impact at all.
TEST_F(SyntheticImpactSoundData, WheelBurstsSoundAtTheirStrengthPlacedByTheirWheels) {
    const struct {
        const char* what;
        Vec3 pushes[4];
        std::vector<Play> heard;  // at 1.5, sound numbers filled in below
    } cases[] = {
        {"front left, 400", {{0.0f, -400.0f, 0.0f}, kNone, kNone, kNone}, {{0, 1, kWheelAt400, 1.0f, 1.0f}}},
        {"rear right, 1000", {kNone, kNone, kNone, {0.0f, -1000.0f, 0.0f}}, {{0, 1, kWheelMost, -1.0f, -1.0f}}},
        {"front right, 200", {kNone, {0.0f, 0.0f, 200.0f}, kNone, kNone}, {{0, 1, kWheelLeast, -1.0f, 1.0f}}},
        // 300 is above half of 400: both front wheels, heard in the middle, at the front.
        {"front pair", {{0.0f, -400.0f, 0.0f}, {0.0f, -300.0f, 0.0f}, kNone, kNone}, {{0, 1, kWheelAt400, 0.0f, 1.0f}}},
        // 250 is not above half of 600: only the rear left wheel.
        {"rear left and a lesser front left",
         {{0.0f, -250.0f, 0.0f}, kNone, {0.0f, -600.0f, 0.0f}, kNone},
         {{0, 1, kWheelMost, 1.0f, -1.0f}}},
        // Front left and rear right alike: a diagonal blow, centred.
        {"diagonal", {{0.0f, -400.0f, 0.0f}, kNone, kNone, {0.0f, -400.0f, 0.0f}}, {{0, 1, kWheelAt400, 0.0f, 0.0f}}},
        {"a push of 100", {kNone, kNone, {60.0f, 0.0f, -80.0f}, kNone}, {}},
    };
    RandomModel random(kSeed);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        quiet();
        for (std::uint32_t k = 0; k < 4; ++k) wheel(k, c.pushes[k]);
        EXPECT_TRUE(update(1.0f).empty());
        EXPECT_TRUE(update(1.25f).empty());
        std::vector<Play> heard = c.heard;
        for (Play& p : heard) p.sound = random.next_impact_sound();
        EXPECT_EQ(update(1.5f), heard);
        EXPECT_TRUE(update(1.75f).empty()) << "still pushing: the burst is cooling down";
    }
}

// A blow of the external force from -x alone is mask 1; one along +y and z alike is mask 9. A
// wheel's blow in the same update goes first and the external force's waits for the next.
TEST_F(SyntheticImpactSoundData, ExternalForceBlowsOnMasksOneAndNine) {
    RandomModel random(kSeed);
    outer({-200.0f, 0.0f, 0.0f});
    update(1.0f);
    update(1.25f);
    EXPECT_EQ(update(1.5f), (std::vector<Play>{{random.next_impact_sound(), 1, 200.0f / 256.0f, 1.0f, 1.0f}}));

    quiet();
    outer({0.0f, 150.0f, 150.0f});  // largest 150: held up to 180
    update(1.0f);
    update(1.25f);
    EXPECT_EQ(update(1.5f), (std::vector<Play>{{random.next_impact_sound(), 1, 180.0f / 256.0f, 0.0f, 0.0f}}));

    quiet();
    outer({-300.0f, 0.0f, 0.0f});  // held down to 235
    wheel(3, {0.0f, -400.0f, 0.0f});
    update(1.0f);
    update(1.25f);
    const std::uint32_t wheel_sound = random.next_impact_sound();
    EXPECT_EQ(update(1.5f), (std::vector<Play>{{wheel_sound, 1, kWheelAt400, -1.0f, -1.0f}}));
    EXPECT_EQ(update(1.75f), (std::vector<Play>{{random.next_impact_sound(), 1, 235.0f / 256.0f, 1.0f, 1.0f}}));
}

// A side force of 5 on the front right wheel at speed 30 (too weak to be an impact): the onset at
// once on the right, the loop once the onset has lasted longer than half a second, both at the
// scrapes' 3/4; the loop stops when the side force ends.
TEST_F(SyntheticImpactSoundData, ScrapeOnsetThenLoopOnOneSide) {
    RandomModel random(kSeed);
    write_f32(rdram(), r() + race::kSpeed, 30.0f);
    wheel(1, {5.0f, 0.0f, 0.0f});
    EXPECT_EQ(update(1.0f), (std::vector<Play>{{random.next_impact_sound(), 1, 0.75f, -1.0f, 0.0f}}));
    EXPECT_TRUE(update(1.25f).empty());
    EXPECT_TRUE(update(1.5f).empty()) << "half a second, not longer";
    EXPECT_EQ(update(1.75f), (std::vector<Play>{{kScrapeLoop, 2, 0.75f, -1.0f, 0.0f}}));
    EXPECT_EQ(runtime::mem_s16(rdram(), game::g_scrape_state.address + 2 * kU), 5);
    EXPECT_TRUE(update(2.5f).empty());
    wheel(1, kNone);
    calls_.clear();
    EXPECT_TRUE(update(2.75f).empty());
    EXPECT_EQ(calls_.log(), (std::vector<std::string>{"stop(77)"}));
    EXPECT_EQ(runtime::mem_s16(rdram(), game::g_scrape_state.address + 2 * kU), 0);
}

// Rises of the bump level at most one a second: level 1 at 1.25 (sound 9) placed by the hit
// wheels' mask; the rise to 3 three quarters of a second later unheard, a fall recorded and the
// rise to 3 again at 2.5 heard (sound 3); the same with level 2 (sound 5) from 2.5 on, with the
// mask 0 play leaves: centred.
TEST_F(SyntheticImpactSoundData, BumpRisesAtMostOneASecond) {
    const struct {
        std::int8_t level;
        std::uint16_t wheels;
        float now;
        std::vector<Play> heard;
    } steps[] = {
        {0, 5, 1.0f, {}},   {1, 5, 1.25f, {{9, 2, 1.0f, 1.0f, 0.0f}}},  // both left wheels
        {0, 12, 1.5f, {}},  {3, 12, 2.0f, {}},
        {2, 12, 2.25f, {}}, {3, 12, 2.5f, {{3, 2, 1.0f, 0.0f, -1.0f}}},  // both rear wheels
        {1, 0, 2.75f, {}},  {2, 0, 3.25f, {}},
        {0, 0, 3.5f, {}},   {2, 0, 3.75f, {{5, 2, 1.0f, 0.0f, 0.0f}}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.now);
        write_u8(rdram(), r() + race::kBumpLevel, static_cast<std::uint8_t>(s.level));
        write_u16(rdram(), r() + race::kBumpWheels, s.wheels);
        EXPECT_EQ(update(s.now), s.heard);
    }
}

// The synthetic game's main section holds the same data where the game reads it.
TEST_F(SyntheticImpactSoundData, TheSyntheticGameCarriesTheData) {
    zero_the_data();
    const std::vector<std::uint8_t>& section = test_support::synthetic_game().main_section;
    for (std::uint32_t a = game::kMainSectionDataAddress; a < game::kMainSectionAddress + section.size(); ++a)
        write_u8(rdram(), a, section[a - game::kMainSectionAddress]);
    set_up_vehicle();
    RandomModel random(kSeed);
    wheel(2, {0.0f, 0.0f, -400.0f});
    EXPECT_TRUE(update(1.0f).empty());
    EXPECT_TRUE(update(1.25f).empty());
    EXPECT_EQ(update(1.5f), (std::vector<Play>{{random.next_impact_sound(), 1, kWheelAt400, 1.0f, -1.0f}}));
    write_u8(rdram(), r() + race::kBumpLevel, 1);
    write_u16(rdram(), r() + race::kBumpWheels, 10);  // both right wheels
    EXPECT_EQ(update(2.0f), (std::vector<Play>{{9, 2, 1.0f, -1.0f, 0.0f}}));
}

// With the data left zero: the scrape's side force of 5 counts as a push and, settling at the
// next update, becomes an impact that ends the scrape; the onset and that impact play at volume
// 0, a blow of 400 too; the external force's blow from -x is heard (at the least 180/256) but
// centred; and every bump rise sounds, however close.
TEST_F(SyntheticImpactSoundData, WithTheDataLeftZeroTheImpactsAreSilentAndCentred) {
    zero_the_data();
    RandomModel random(kSeed);
    write_f32(rdram(), r() + race::kSpeed, 30.0f);
    wheel(1, {5.0f, 0.0f, 0.0f});
    EXPECT_EQ(update(1.0f), (std::vector<Play>{{random.next_impact_sound(), 1, 0.0f, -1.0f, 0.0f}}));
    EXPECT_EQ(update(1.25f), (std::vector<Play>{{random.next_impact_sound(), 1, 0.0f, 0.0f, 0.0f}}));
    EXPECT_EQ(runtime::mem_s16(rdram(), game::g_scrape_state.address + 2 * kU), 0) << "the scrape ended";

    quiet();
    write_f32(rdram(), r() + race::kSpeed, 0.0f);
    wheel(0, {0.0f, -400.0f, 0.0f});
    EXPECT_TRUE(update(1.0f).empty());
    EXPECT_EQ(update(1.25f), (std::vector<Play>{{random.next_impact_sound(), 1, 0.0f, 0.0f, 0.0f}}));

    quiet();
    outer({-200.0f, 0.0f, 0.0f});
    EXPECT_TRUE(update(1.0f).empty());
    EXPECT_EQ(update(1.25f), (std::vector<Play>{{random.next_impact_sound(), 1, 180.0f / 256.0f, 0.0f, 0.0f}}));

    write_u16(rdram(), r() + race::kBumpWheels, 5);
    std::vector<std::uint32_t> bumps;
    float now = 2.0f;
    for (const std::int8_t level : {1, 2, 3}) {
        write_u8(rdram(), r() + race::kBumpLevel, static_cast<std::uint8_t>(level));
        for (const Play& p : update(now += 0.25f)) bumps.push_back(p.sound);
    }
    EXPECT_EQ(bumps, (std::vector<std::uint32_t>{9, 5, 3}));
}

}  // namespace
}  // namespace vehicle_simulation_test::impact_data
