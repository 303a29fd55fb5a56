// The vehicle effects' per-frame update as frame tables on guest memory: attached effects at
// drive values around their limits (9, 10, 90 and backwards), the pulsing effect growing to
// its size and then pulsing, free effects fading over their last second, and the jittering
// type against the generator worked here. Scene-node and matrix routines are recording fakes;
// the tuning floats are exact binary fractions so the values can be worked by hand.
#include "game/flow/vehicle_effect_update.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/core_services/effect_particles.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/vehicle_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace flow_test {
namespace {

using Log = std::vector<std::string>;
using runtime::GuestCpuContext;
using runtime::mem_f32;
using runtime::mem_s16;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
namespace item = game::effect_particle;

// Tuning: pulse and large step, base, range, attached frame time, growth, x jitter, z offset,
// jitter scale step, free frame time, small step.
constexpr float kTuning[] = {0.0625f, 0.5f, 0.25f, 0.125f, 0.25f, 2.0f, 0.75f, 0.03125f, 0.5f, 0.015625f};
// An eighth of a second is exact in binary, so timers counted down by it reach 0 without rounding:
// a life of 0.5 is used up after exactly four frames.
constexpr float kDt = 0.125f;
constexpr std::uint32_t kVehicle = 2;
constexpr std::int32_t kNode = 40;

std::uint32_t effect(std::uint32_t index) { return game::g_effect_particles.address + 0x58 * index; }
std::uint32_t node_address(std::int32_t node) { return game::scene_node_address(node); }

// Each test lays out effects in guest memory, runs the update a frame at a time, and checks both
// the calls the fakes recorded, in order, and the values left in effect, node and flag memory.
class VehicleEffects : public ::testing::Test {
protected:
    VehicleEffects() {
        test_support::GuestMachine::register_rows(game::vehicle_effect_update_rows());
        // The last number given to add is how many arguments the log line shows, so a freed node
        // reads free(40,0,0) while a fake added without it logs its bare name.
        calls_.add("free", game::routine::scene_node_free_recursive, 3);
        // The record's address in argument 1 is logged as its list index, so effect(1) reads
        // remove(1). The fake unlinks nothing: the list stays as place built it.
        calls_.add("remove", game::routine::pool_list_remove, [](std::uint8_t* rdram, GuestCpuContext* ctx) {
            return "remove(" + std::to_string((runtime::arg_u32(rdram, ctx, 1) - effect(0)) / 0x58) + ")";
        });
        calls_.add("hide", game::routine::scene_node_set_flags, 3);
        calls_.add("show", game::routine::scene_node_clear_flags, 3);
        calls_.add("normalize", game::routine::vec3_normalize_in_place);
        calls_.add("from_forward", game::routine::mat3_from_forward);
        // The fake matrix holds 1 to 9, all different and none zero, so a scaled, missing or
        // swapped entry shows up in the comparison.
        calls_.on("from_forward", [](std::uint8_t* rdram, GuestCpuContext* ctx) {
            for (std::uint32_t k = 0; k < 9; ++k) write_f32(rdram, runtime::arg_u32(rdram, ctx, 1) + 4 * k, k + 1.0f);
        });
        calls_.add("copy", game::routine::mat3_copy);
        calls_.on("copy", [](std::uint8_t* rdram, GuestCpuContext* ctx) {
            for (std::uint32_t k = 0; k < 9; ++k)
                write_u32(rdram, runtime::arg_u32(rdram, ctx, 1) + 4 * k,
                          mem_u32(rdram, runtime::arg_u32(rdram, ctx, 0) + 4 * k));
        });
        for (std::uint32_t k = 0; k < 10; ++k) write_f32(rdram(), game::kEffectTuning + 4 * k, kTuning[k]);
        write_f32(rdram(), game::g_frame_seconds.address, kDt);
        // The hundreds tell which table an image came from and the last digit which entry: 106 is
        // entry 6 of the first table, 200 entry 0 of the second. Both have eight entries, the
        // length at which the counters wrap.
        for (std::uint32_t n = 0; n < 8; ++n) {
            write_u16(rdram(), game::kShapeBurstFirst + 2 * n, static_cast<std::uint16_t>(100 + n));
            write_u16(rdram(), game::kShapeVariants + 2 * n, static_cast<std::uint16_t>(200 + n));
        }
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    static std::uint32_t vehicle() { return game::vehicle_record(kVehicle); }
    static std::uint32_t race() { return game::vehicle_race_record(kVehicle); }

    // The effects of `flags` in list order, each with its own node from kNode on.
    void place(std::vector<std::uint32_t> flags) {
        write_u32(rdram(), game::g_effect_particle_pool.address + 0x10, flags.empty() ? 0 : effect(0));
        for (std::uint32_t i = 0; i < flags.size(); ++i) {
            const std::uint32_t e = effect(i);
            // The first word of a record links to the next, and the last effect's link is 0, which
            // ends the walk.
            write_u32(rdram(), e, i + 1 < flags.size() ? effect(i + 1) : 0);
            write_u32(rdram(), e + item::kNode, kNode + i);
            write_u32(rdram(), e + item::kKind, flags[i]);
            write_u16(rdram(), e + item::kVehicle, kVehicle);
            write_f32(rdram(), node_address(kNode + i) + game::scene_node::kScale, 1.0f);
        }
    }
    // Clearing the log first makes each result cover one frame. The three matrix helpers are
    // filtered out, since their work is checked through the resulting transform.
    Log update() {
        calls_.clear();
        machine_.call().call(game::routine::vehicle_effects_update);
        Log log;
        for (const std::string& line : calls_.log())
            if (line != "normalize" && line != "from_forward" && line != "copy") log.push_back(line);
        return log;
    }
    float f(std::uint32_t address) { return mem_f32(rdram(), address); }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

// The type sits from bit 17 up and 0x10 marks an effect as attached: attached(1) is 0x20010,
// attached(3) is 0x60010.
constexpr std::uint32_t attached(std::uint32_t type) { return 0x10 | type << 17; }

TEST_F(VehicleEffects, AttachedEffectsFollowTheDriveValue) {
    struct Case {
        std::int16_t speed;  // the drive value is a quarter of it
        bool stays;
        float factor;  // 0 = the matrix unscaled
    };
    // Forwards the factor is base + range x a / 90 with the tuning's 0.5 and 0.25: 0.5278 at 10
    // and 0.7472 at 89. At 90 the formula would give 0.75, so the unscaled matrix there is a real
    // jump, and the pair 89 and 90 fixes where it falls. Backwards, 10 gives 0.25 + 0.75 x 10 / 70
    // = 0.3571.
    const Case cases[] = {
        {36, false, 0},                              // a = 9
        {40, true, 0.5f + 0.25f * 10.0f / 90.0f},    // a = 10
        {-40, true, 0.25f + 0.75f * 10.0f / 70.0f},  // backwards
        {356, true, 0.5f + 0.25f * 89.0f / 90.0f},   // a = 89
        {360, true, 0},                              // a = 90
        {-2000, true, 0},                            // a = 500
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed));
        place({attached(1)});
        write_u16(rdram(), vehicle() + game::vehicle::kSpeed, static_cast<std::uint16_t>(c.speed));
        // Each type has its own surface halfword at kSurfaces + 2 x type, here type 1. The value 2
        // keeps the effect wanted, which leaves the speed as the only reason for a removal.
        write_u16(rdram(), race() + game::race::kSurfaces + 2, 2);
        write_u32(rdram(), game::g_vehicle_effect_flags.address + 4 * kVehicle, 0xF00);
        const Log log = update();
        if (!c.stays) {
            // Even in its last frame the effect is shown before it goes. The node is freed first,
            // then the record removed, and the type's bit in the vehicle's flag word is cleared:
            // bit 8 + 1 is 0x200, so 0xF00 becomes 0xD00.
            EXPECT_EQ(log, (Log{"show(40,0,1)", "free(40,0,0)", "remove(0)"}));
            EXPECT_EQ(mem_u32(rdram(), game::g_vehicle_effect_flags.address + 4 * kVehicle), 0xD00u);
            continue;
        }
        EXPECT_EQ(log, (Log{"show(40,0,1)"}));
        for (std::uint32_t k = 0; k < 9; ++k) {
            const float want = c.factor == 0 ? k + 1.0f : (k + 1.0f) * c.factor;
            EXPECT_FLOAT_EQ(f(effect(0) + item::kTransform + 4 * k), want) << "entry " << k;
        }
    }
}

TEST_F(VehicleEffects, AnAttachedEffectSitsOnItsPointAndStepsItsImages) {
    place({attached(3)});
    write_u16(rdram(), vehicle() + game::vehicle::kSpeed, 400);
    write_u8(rdram(), vehicle() + game::vehicle::kOwnView, 2);
    write_u8(rdram(), vehicle() + game::vehicle::kCameraMode, 2);
    write_u16(rdram(), race() + game::race::kSurfaces + 6, 2);
    // The contact points are three floats each, so 36 is 3 x 12 bytes, the point of type 3. The
    // effect's velocity serves as a fixed offset from it: x is still 10 + 0.5 after four frames,
    // and y gets a further 1.25 on top of 20 + 1.
    for (std::uint32_t k = 0; k < 3; ++k) {
        write_f32(rdram(), vehicle() + game::vehicle::kWheelContacts + 36 + 4 * k, 10.0f * (k + 1));
        write_f32(rdram(), effect(0) + item::kVelocity + 4 * k, 0.5f * (k + 1));
    }
    write_u16(rdram(), effect(0) + item::kVariant, 6);
    write_f32(rdram(), effect(0) + item::kConstant, 0.25f);
    // Frame timer 0.25 with frames of 0.125: the image changes on the second frame, then every
    // frame after (its time is 0.125), the counter wrapping from 8 to 0.
    struct Frame {
        std::uint16_t image;
        std::int16_t counter;
    };
    // The image is taken from the counter before it steps. Frame one brings the timer to 0.125 and
    // changes nothing; frame two brings it to 0, so entry 6 gives 106 and the counter goes to 7;
    // frame three shows 107 and wraps to 0.
    const Frame frames[] = {{0, 6}, {106, 7}, {107, 0}, {100, 1}};
    for (const Frame& fr : frames) {
        EXPECT_EQ(update(), (Log{"hide(40,1,4)"})) << "hidden in the vehicle's own view";
        EXPECT_EQ(mem_u16(rdram(), node_address(kNode) + game::scene_node::kKind), fr.image);
        EXPECT_EQ(mem_s16(rdram(), effect(0) + item::kVariant), fr.counter);
    }
    EXPECT_FLOAT_EQ(f(effect(0) + item::kPosition), 10.5f);
    EXPECT_FLOAT_EQ(f(effect(0) + item::kPosition + 4), 21.0f + 1.25f);
    EXPECT_FLOAT_EQ(f(effect(0) + item::kPosition + 8), 31.5f);

    // Surface value 1 ends the effect although the speed would keep it. With all flags set
    // beforehand, the result shows that just bit 8 + 3, 0x800, is cleared.
    write_u16(rdram(), race() + game::race::kSurfaces + 6, 1);
    write_u32(rdram(), game::g_vehicle_effect_flags.address + 4 * kVehicle, 0xFFFFFFFFu);
    EXPECT_EQ(update(), (Log{"hide(40,1,4)", "free(40,0,0)", "remove(0)"})) << "no longer wanted";
    EXPECT_EQ(mem_u32(rdram(), game::g_vehicle_effect_flags.address + 4 * kVehicle), 0xFFFFF7FFu);
}

TEST_F(VehicleEffects, APulsingEffectGrowsToItsSizeThenPulsesOnFifteenSteps) {
    place({5u << 17});
    // This type carries no 0x10 bit, yet it stays with its vehicle and lasts while kOutOfPlay is
    // set; clearing that byte at the end of the test is what removes it.
    write_u8(rdram(), race() + game::race::kOutOfPlay, 1);
    // A counter of -1 means the effect is still growing. Once the scale has reached its target,
    // the counter numbers the pulse steps from 0.
    write_u16(rdram(), effect(0) + item::kVariant, static_cast<std::uint16_t>(-1));
    write_f32(rdram(), effect(0) + item::kLifetime, 1.0f);  // target scale
    write_f32(rdram(), node_address(kNode) + game::scene_node::kScale, 0.5f);
    // Two growth steps of 0.25, then the pulse: 8 steps down by 1/16 and 7 up, and again.
    std::vector<float> want = {0.75f, 1.0f};
    float scale = 1.0f;
    // Eight steps down and seven up leave each cycle 0.0625 lower than it began: 1.0 falls to 0.5,
    // rises to 0.9375, and the last two steps reach 0.8125. Seventeen steps are enough to run past
    // the wrap.
    for (int step = 0; step < 17; ++step) {
        const int s = step % 15;
        scale += s < 8 ? -0.0625f : 0.0625f;
        want.push_back(scale);
    }
    for (std::size_t fr = 0; fr < want.size(); ++fr) {
        EXPECT_EQ(update(), Log{}) << "frame " << fr;
        EXPECT_FLOAT_EQ(f(node_address(kNode) + game::scene_node::kScale), want[fr]) << "frame " << fr;
    }
    EXPECT_EQ(mem_s16(rdram(), effect(0) + item::kVariant), 2) << "two steps into the second cycle";

    // Beside the vehicle: position + right x side + forward x ahead + up x the model's height.
    write_u8(rdram(), race() + game::race::kModel, 3);
    write_f32(rdram(), game::kModelHeights + 12, 4.0f);
    // With each axis along one coordinate, the terms can be read off separately: 100 + 3 to the
    // side, 200 + 4 for the height and 300 - 2 ahead.
    const float axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (std::uint32_t k = 0; k < 3; ++k) {
        write_f32(rdram(), vehicle() + game::vehicle::kPosition + 4 * k, 100.0f * (k + 1));
        write_f32(rdram(), vehicle() + game::vehicle::kRightAxis + 4 * k, axes[0][k]);
        write_f32(rdram(), vehicle() + game::vehicle::kUpAxis + 4 * k, axes[1][k]);
        write_f32(rdram(), vehicle() + game::vehicle::kForwardAxis + 4 * k, axes[2][k]);
    }
    write_f32(rdram(), effect(0) + item::kVelocity, 3.0f);
    write_f32(rdram(), effect(0) + item::kVelocity + 8, -2.0f);
    update();
    EXPECT_FLOAT_EQ(f(effect(0) + item::kPosition), 103.0f);
    EXPECT_FLOAT_EQ(f(effect(0) + item::kPosition + 4), 204.0f);
    EXPECT_FLOAT_EQ(f(effect(0) + item::kPosition + 8), 298.0f);

    write_u8(rdram(), race() + game::race::kOutOfPlay, 0);
    EXPECT_EQ(update(), (Log{"free(40,0,0)", "remove(0)"}));
}

TEST_F(VehicleEffects, FreeEffectsFadeOverTheirLastSecondAndEndWithTheirLife) {
    place({2u << 17, 7u << 17});
    // The two alphas cover both outcomes of the fade: 30 drops by 9 a frame to 21, 12 and 3, while
    // 5, smaller than that drop, stays 5 instead of wrapping below zero in its byte.
    write_u8(rdram(), node_address(kNode) + game::scene_node::kColour + 3, 30);
    write_u8(rdram(), node_address(kNode + 1) + game::scene_node::kColour + 3, 5);
    for (std::uint32_t i = 0; i < 2; ++i) {
        write_f32(rdram(), effect(i) + item::kLifetime, 0.5f);
        // A timer of 10 seconds keeps image changes out of this test, and 8.0 along x moves the
        // effect by 8 x 0.125 = 1 a frame.
        write_f32(rdram(), effect(i) + item::kConstant, 10.0f);
        write_f32(rdram(), effect(i) + item::kVelocity, 8.0f);
    }
    struct Frame {
        std::uint8_t alpha_a, alpha_b;
        float scale_a, scale_b, x;
    };
    const Frame frames[] = {
        {21, 5, 1.015625f, 1.0625f, 1.0f}, {12, 5, 1.03125f, 1.125f, 2.0f}, {3, 5, 1.046875f, 1.1875f, 3.0f}};
    for (const Frame& fr : frames) {
        EXPECT_EQ(update(), Log{});
        EXPECT_EQ(mem_u8(rdram(), node_address(kNode) + game::scene_node::kColour + 3), fr.alpha_a);
        EXPECT_EQ(mem_u8(rdram(), node_address(kNode + 1) + game::scene_node::kColour + 3), fr.alpha_b);
        EXPECT_FLOAT_EQ(f(node_address(kNode) + game::scene_node::kScale), fr.scale_a) << "small step below type 6";
        EXPECT_FLOAT_EQ(f(node_address(kNode + 1) + game::scene_node::kScale), fr.scale_b) << "large step from 6";
        EXPECT_FLOAT_EQ(f(effect(0) + item::kPosition), fr.x);
    }
    // The fourth frame uses up the life of 0.5. Both effects go in the same update, so the walk
    // must reach the second although the first was just removed.
    EXPECT_EQ(update(), (Log{"free(40,0,0)", "remove(0)", "free(41,0,0)", "remove(1)"}));
}

TEST_F(VehicleEffects, FreeEffectsChangeImagesOnlyWithTheExpansionOrOnLaterTracks) {
    struct Case {
        std::uint8_t expansion;
        std::int8_t track;
        std::uint32_t direction;
        std::uint16_t image;
        std::int16_t counter;
    };
    // Without the expansion, track 5 is still too early and 6 is enough; with it even track 0
    // qualifies. Bit 0 of the kind sets the direction, and either way entry 0 is shown before the
    // counter moves to 1 or back to 7.
    const Case cases[] = {
        {0, 5, 1, 0, 0},    // image fixed, counter too
        {1, 0, 1, 200, 1},  // forward
        {0, 6, 0, 200, 7},  // backward, wrapping below 0
    };
    for (const Case& c : cases) {
        place({(3u << 17) | c.direction});
        write_u16(rdram(), node_address(kNode) + game::scene_node::kKind, 0);
        write_f32(rdram(), effect(0) + item::kLifetime, 5.0f);
        // Half a frame is left on the timer, so a single update runs it out.
        write_f32(rdram(), effect(0) + item::kConstant, 0.0625f);
        write_u16(rdram(), effect(0) + item::kVariant, 0);
        write_u8(rdram(), game::g_ram_expanded.address, c.expansion);
        write_u8(rdram(), game::g_current_track.address, static_cast<std::uint8_t>(c.track));
        update();
        EXPECT_EQ(mem_u16(rdram(), node_address(kNode) + game::scene_node::kKind), c.image) << int(c.track);
        EXPECT_EQ(mem_s16(rdram(), effect(0) + item::kVariant), c.counter) << int(c.track);
        EXPECT_FLOAT_EQ(f(effect(0) + item::kConstant), 0.5f) << "the frame time restarts in every case";
    }
}

TEST_F(VehicleEffects, TheJitteringTypeDrawsThreeNumbersAFrame) {
    place({4u << 17});
    write_f32(rdram(), effect(0) + item::kLifetime, 100.0f);
    write_f32(rdram(), effect(0) + item::kConstant, 100.0f);
    std::uint32_t state = 20261217u;
    write_u32(rdram(), game::g_rand_state.address, state);
    // The generator is a linear congruential step: 32-bit unsigned arithmetic wraps by definition,
    // and bits 16 to 30 give a number from 0 to 32767.
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<double>((state >> 16) & 0x7FFF);
    };
    double x = 0, y = 0, z = 0, scale = 1.0;
    for (int fr = 0; fr < 5; ++fr) {
        update();
        // Declarators are evaluated from left to right, so r1, r2 and r3 are drawn in the order x,
        // y, z.
        const double r1 = next(), r2 = next(), r3 = next();
        // A frame moves x by -0.5 up to 1.5, y by 0 up to 0.25 and z by -0.75 up to -0.25, the
        // upper ends not included. Type 4 also gets the small step, so the scale grows by 0.046875
        // a frame.
        x += 2.0 * r1 / 32768.0 - 0.5;
        y += 0.25 * r2 / 32768.0;
        z += 0.5 * r3 / 32768.0 - 0.75;
        scale += 0.03125 + 0.015625;
        EXPECT_NEAR(f(effect(0) + item::kPosition), x, 1e-4) << fr;
        EXPECT_NEAR(f(effect(0) + item::kPosition + 4), y, 1e-4) << fr;
        EXPECT_NEAR(f(effect(0) + item::kPosition + 8), z, 1e-4) << fr;
        EXPECT_FLOAT_EQ(f(node_address(kNode) + game::scene_node::kScale), static_cast<float>(scale)) << fr;
    }
    // Equal states after five frames mean exactly fifteen draws, no more and no fewer.
    EXPECT_EQ(mem_u32(rdram(), game::g_rand_state.address), state);
}

TEST_F(VehicleEffects, AnEmptyListChangesNothing) {
    place({});
    write_u32(rdram(), game::g_rand_state.address, 77);
    EXPECT_EQ(update(), Log{});
    EXPECT_EQ(mem_u32(rdram(), game::g_rand_state.address), 77u);
}

TEST_F(VehicleEffects, DeviationAnEffectNamingNoVehicleIsRemovedRatherThanFollowed) {
    place({attached(0), 1u << 17});
    // Vehicle 9 replaces the 2 that place wrote. No show call is logged, so the effect is dropped
    // before the attached handling gets to its node.
    write_u16(rdram(), effect(0) + item::kVehicle, 9);
    write_f32(rdram(), effect(1) + item::kLifetime, 3.0f);
    EXPECT_EQ(update(), (Log{"free(40,0,0)", "remove(0)"}));
    EXPECT_FLOAT_EQ(f(effect(1) + item::kLifetime), 2.875f) << "the next effect still runs";
}

}  // namespace
}  // namespace flow_test
