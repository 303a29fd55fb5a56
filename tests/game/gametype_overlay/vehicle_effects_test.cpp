// A vehicle's timed effect and protective bubble over frames: the bubble's whole timeline (grow
// in steps to the model's largest scale, hold 30 seconds, pause, shrink, removal), its node and
// colour, and the end of both when the vehicle goes out of play.
#include <gtest/gtest.h>

#include "game/gametype_overlay/overlay_vehicle_fields.h"
#include "game/gametype_overlay/vehicle_effects.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "tests/game/gametype_overlay/overlay_machine.h"

namespace gametype_overlay_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s32;
using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u32;
using runtime::write_u8;
namespace ov = game::overlay_vehicle;

// Steps one vehicle's effect update a quarter of a second at a time and checks flags, timers, the
// bubble record and the recorded node calls after chosen frames. The fixture's tuning values are
// exact binary fractions, so the bubble's timers reach zero exactly and its changes fall on
// countable frames. start_bubble() writes the state of a new bubble, and frame() loads the
// registers and runs one update. In the flag word 0x1 goes with the timed effect and 0x2 with the
// bubble, which adds 0x8 while growing, 0x4 while held and 0x10 while pausing and shrinking.
constexpr std::uint32_t kEffectTime = 0x390;
constexpr std::uint32_t kBubbleTime = 0x394;
constexpr std::uint32_t kBubbleScale = 0x398;
// The add fake hands out this number, so the colour and free calls must carry it.
constexpr std::uint32_t kBubbleNode = 33;
// Index 1 rather than 0, so that an update working on the first record by mistake would be
// noticed.
constexpr std::uint32_t kVehicleIndex = 1;

class VehicleEffects : public OverlayTest {
protected:
    VehicleEffects() {
        test_support::GuestMachine::register_rows(game::vehicle_effect_rows());
        calls_.add("add", game::routine::scene_node_add, 4).returns({kBubbleNode});
        calls_.add("free", game::routine::scene_node_free_single, 1);
        calls_.add("colour", game::routine::scene_node_set_colour,
                   [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
                       char text[40];
                       // The second argument is the address of the colour word, so the word itself
                       // has to be read while the call runs.
                       std::snprintf(text, sizeof(text), "colour(%d,%08X)", runtime::arg_s32(rdram, ctx, 0),
                                     mem_u32(rdram, runtime::arg_u32(rdram, ctx, 1)));
                       return std::string(text);
                   });
        // The largest scales are 4-byte floats indexed by model, and entry 2 belongs to the model
        // byte set below.
        const std::pair<std::uint32_t, float> data[] = {
            {game::kOverlayBEffectEndTime, 0.75f},
            {game::kOverlayBBubbleTurn, 0.5f},
            {game::kOverlayBBubbleGrowth, 0.5f},
            {game::kOverlayBBubbleGrowthTime, 0.25f},
            {game::kOverlayBBubbleSmallest, 0.5f},
            {game::kOverlayBBubbleShrink, 0.5f},
            {game::kOverlayBBubbleShrinkTime, 0.5f},
            {game::kOverlayBBubblePause, 1.0f},
            {game::kOverlayBBubbleMaxScales + 4 * 2, 2.0f},
        };
        for (const auto& [address, value] : data) write_f32(rdram(), address, value);
        write_u32(rdram(), game::kOverlayBBubbleColour, 0x11223344u);
        // This handle turns up as the first argument of the add call, where 0xDEF5 is printed as
        // 57077.
        write_u32(rdram(), game::g_overlay_b_object_defs_b.address + 20, 0xDEF5u);
        // -1 in the first word of a bubble's record means that it has no node yet.
        write_u32(rdram(), bubble(), 0xFFFFFFFFu);
        write_u8(rdram(), race(kVehicleIndex) + game::overlay_race::kModel, 2);
        for (std::uint32_t k = 0; k < 9; ++k)
            write_f32(rdram(), v() + ov::kOrientation + 4 * k, k % 4 == 0 ? 1.0f : 0.0f);
        write_f32(rdram(), v() + ov::kPosition, 7.0f);
        set_frame_seconds(0.25f);
    }
    std::uint32_t v() const { return vehicle(kVehicleIndex); }
    // A record is 52 bytes: the node number, nine matrix floats from byte 4 and three position
    // floats from 0x28.
    std::uint32_t bubble() const { return game::g_overlay_b_bubbles.address + 52 * kVehicleIndex; }
    Log frame() {
        calls_.clear();
        // The update takes its inputs in saved registers and not as arguments: S0 is the address
        // of the flag word, S2 the vehicle, S3 its race record and S5 the index.
        ctx().r[runtime::kS0] = runtime::sign_extend(v() + ov::kFlags);
        ctx().r[runtime::kS2] = runtime::sign_extend(v());
        ctx().r[runtime::kS3] = runtime::sign_extend(race(kVehicleIndex));
        ctx().r[runtime::kS5] = 0x100u + kVehicleIndex;  // only the low byte is the index
        ctx().r[runtime::kA0] = 0;
        call().call(game::routine::overlay_b_vehicle_effects_update);
        return calls_.log();
    }
    std::uint32_t flags() { return mem_u32(rdram(), v() + ov::kFlags); }
    float scale() { return mem_f32(rdram(), v() + kBubbleScale); }
    // A bubble as the pick-up starts it.
    void start_bubble() {
        write_u32(rdram(), v() + ov::kFlags, 0x2 | 0x8);
        // This is one frame's worth of time, so the first frame already takes a growth step. The
        // node word is left alone, so a second start keeps a node made earlier.
        write_f32(rdram(), v() + kBubbleTime, 0.25f);
        write_f32(rdram(), v() + kBubbleScale, 1.0f);
    }
};

TEST_F(VehicleEffects, TheBubbleGrowsHoldsPausesShrinksAndIsRemoved) {
    start_bubble();
    // The first frame counts 0.25 - 0.25 = 0, grows from 1 to 1.5 and makes the node, which is
    // given the address of the matrix at byte 4 of the record.
    EXPECT_EQ(frame(), (Log{"add(57077," + std::to_string(static_cast<std::int32_t>(bubble() + 4)) + ",-1,8396800)",
                            "colour(33,11223344)"}));
    EXPECT_EQ(scale(), 1.5f);
    EXPECT_EQ(mem_f32(rdram(), bubble() + 4), 1.5f) << "the matrix scaled";
    EXPECT_EQ(mem_f32(rdram(), bubble() + 0x28), 7.0f) << "at the vehicle";
    EXPECT_EQ(frame(), (Log{"colour(33,11223344)"})) << "the node is made once";
    EXPECT_EQ(scale(), 2.0f) << "clamped to the model's largest";
    EXPECT_EQ(flags(), 0x2u | 0x8u);
    frame();
    EXPECT_EQ(flags(), 0x2u | 0x4u) << "at the largest, growth ends without a step";
    EXPECT_EQ(scale(), 2.0f);
    // Thirty seconds are 120 frames of 0.25, so after 119 the bubble is still held and the next
    // frame ends the hold.
    for (int f = 0; f < 119; ++f) frame();
    EXPECT_EQ(flags(), 0x2u | 0x4u) << "held for 30 seconds";
    frame();
    EXPECT_EQ(flags(), 0x2u | 0x10u);
    // The pause of 1 second is four frames, and the fourth already takes the step from 2 to 1.5.
    // Later steps come every 0.5 seconds, two frames each, to 1 and then 0.5.
    for (int f = 0; f < 4; ++f) frame();
    EXPECT_EQ(scale(), 1.5f) << "first shrink after the pause";
    frame();
    frame();
    EXPECT_EQ(scale(), 1.0f);
    frame();
    frame();
    EXPECT_EQ(scale(), 0.5f);
    // At the smallest scale, 0.5, the bubble waits out one more step of two frames. The second
    // frees the node instead of shrinking further, and no colour call follows.
    EXPECT_EQ(frame(), (Log{"colour(33,11223344)"})) << "still counting its step";
    EXPECT_EQ(frame(), (Log{"free(33)"}));
    EXPECT_EQ(flags(), 0u);
    EXPECT_EQ(mem_s32(rdram(), bubble()), -1);
    EXPECT_EQ(mem_f32(rdram(), v() + kBubbleTime), 0.0f);
}

TEST_F(VehicleEffects, TheBubbleTurnsEachFrame) {
    start_bubble();
    // The scale is already the largest and the timer is long, so a changed matrix value can come
    // only from the turn.
    write_f32(rdram(), v() + kBubbleScale, 2.0f);
    write_f32(rdram(), v() + kBubbleTime, 5.0f);
    frame();
    // The angle lies right behind the scale and falls by 0.5 a frame. It is stepped after the
    // matrix is built, so the first frame still shows angle 0.
    EXPECT_EQ(mem_f32(rdram(), v() + 0x39C), -0.5f);
    EXPECT_EQ(mem_f32(rdram(), bubble() + 4 + 16), 2.0f) << "not turned in its first frame";
    frame();
    EXPECT_EQ(mem_f32(rdram(), v() + 0x39C), -1.0f);
    // The second frame is built with -0.5, so this middle element becomes about 2 x cos 0.5 =
    // 1.76.
    EXPECT_NE(mem_f32(rdram(), bubble() + 4 + 16), 2.0f) << "turned about its side axis";
    EXPECT_EQ(mem_f32(rdram(), bubble() + 4), 2.0f) << "the side row stays";
}

TEST_F(VehicleEffects, WhileTheTimedEffectRunsTheBubbleTakesItsAlphaNoLowerThan48) {
    // Alpha is the low byte of the colour, so 0x44 is replaced: 20 is raised to 48 (0x30), and 200
    // is used as it is (0xC8).
    const std::pair<int, std::string> cases[] = {{20, "11223330"}, {200, "112233C8"}};
    for (const auto& [alpha, colour] : cases) {
        start_bubble();
        write_u32(rdram(), v() + ov::kFlags, 0x1 | 0x2 | 0x8);
        write_f32(rdram(), v() + kEffectTime, 10.0f);
        write_u8(rdram(), v() + ov::kAlpha, static_cast<std::uint8_t>(alpha));
        // Only the last call is compared, because the first round also logs the add, while the
        // second finds the node already made.
        EXPECT_EQ(frame().back(), "colour(33," + colour + ")");
    }
}

TEST_F(VehicleEffects, TheTimedEffectEndsOnceAndLeavesTheFadeItsStart) {
    write_u32(rdram(), v() + ov::kFlags, 0x1);
    // One frame leaves 0.05, so the effect outlives the first frame. The second would take it
    // below zero and must stop at exactly 0.
    write_f32(rdram(), v() + kEffectTime, 0.3f);
    write_u8(rdram(), v() + ov::kFadeState, 1);
    write_u8(rdram(), v() + ov::kAlpha, 255);
    frame();
    EXPECT_FLOAT_EQ(mem_f32(rdram(), v() + kEffectTime), 0.05f);
    EXPECT_EQ(runtime::mem_s8(rdram(), v() + ov::kFadeState), 1);
    frame();
    EXPECT_EQ(mem_f32(rdram(), v() + kEffectTime), 0.0f);
    EXPECT_EQ(runtime::mem_s8(rdram(), v() + ov::kFadeState), 2);
    EXPECT_EQ(runtime::mem_u8(rdram(), v() + ov::kAlpha), 16);
    EXPECT_EQ(mem_f32(rdram(), v() + ov::kFadeTime), 0.75f);
    EXPECT_EQ(flags(), 0x1u) << "the flag stays";
    // The flag is still set and there is time to count, so an unchanged 4 shows that the flag
    // alone does not keep the effect running.
    write_f32(rdram(), v() + kEffectTime, 4.0f);
    frame();
    EXPECT_EQ(mem_f32(rdram(), v() + kEffectTime), 4.0f) << "ended: not counted again";
}

TEST_F(VehicleEffects, OutOfPlayEndsBothAtOnce) {
    start_bubble();
    write_u32(rdram(), v() + ov::kFlags, 0x1 | 0x2 | 0x4 | 0x8);
    // Ten seconds are left on the effect, so what ends it two frames from now is the out-of-play
    // byte and not the timer.
    write_f32(rdram(), v() + kEffectTime, 10.0f);
    frame();
    write_u8(rdram(), race(kVehicleIndex) + game::overlay_race::kOutOfPlay, 1);
    EXPECT_EQ(frame(), (Log{"free(33)"}));
    EXPECT_EQ(flags(), 0x1u) << "bubble bits cleared";
    EXPECT_EQ(runtime::mem_s8(rdram(), v() + ov::kFadeState), 2);
    EXPECT_EQ(mem_f32(rdram(), v() + kEffectTime), 0.0f);
    // A bubble that never made its node frees nothing when it ends.
    write_u32(rdram(), v() + ov::kFlags, 0x2 | 0x10);
    // The free above put -1 back in the record, so there is no node here, and a call to free it
    // would show in the log.
    EXPECT_EQ(frame(), Log{});
    EXPECT_EQ(flags(), 0u);
}

}  // namespace
}  // namespace gametype_overlay_test
