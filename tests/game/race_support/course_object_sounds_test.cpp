// A course object's sound phases over recording fakes of the sound routines at their guest
// addresses: the start, moving and end sounds in turn, the levels of the moving sounds, sounds
// switched off, and an end asked for while the start sound still plays.
#include <gtest/gtest.h>

#include <bit>
#include <sstream>

#include "game/race_support/course_object_sounds.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace race_support_test {
namespace course_object_sounds {

constexpr std::uint32_t kObject = 0x80200000u;
constexpr std::uint32_t kMover = 0x80200100u;
constexpr std::int16_t kKind = 30;

using Log = std::vector<std::string>;

// Uses the stream's default six significant digits, so 0.8f prints as "0.8" and 1.0f as "1" in the
// expected logs.
std::string level(std::uint32_t bits) {
    std::ostringstream text;
    text << std::bit_cast<float>(bits);
    return text.str();
}

// gtest builds a fresh fixture for each test, so each one begins with sounds on, phase 2 and no
// handle. That is why the first update in a test begins the start sound.
class CourseObjectSounds : public testing::Test {
protected:
    CourseObjectSounds() {
        test_support::GuestMachine::register_rows(game::course_object_sound_rows());
        using Ctx = runtime::GuestCpuContext;
        const auto a = [](Ctx* ctx, int r) { return std::to_string(static_cast<std::int32_t>(ctx->r[r])); };
        calls.add("play", game::routine::sound_play_at, [](std::uint8_t* rdram, Ctx* ctx) {
            // The sound id is the seventh argument word, beyond the four register arguments, so it
            // is read from the guest stack.
            const std::uint32_t sp = static_cast<std::uint32_t>(ctx->r[runtime::kSp]);
            return "play(" + std::to_string(runtime::mem_s32(rdram, sp + 24)) + ")";
        });
        // Handles run on across steps: the first play of a test yields 100, the second 101, so a
        // handle in a log tells which play it came from.
        calls["play"].returns({100, 101, 102, 103, 104});
        calls.add("stop", game::routine::sound_stop_if_valid,
                  [a](std::uint8_t*, Ctx* ctx) { return "stop(" + a(ctx, runtime::kA0) + ")"; });
        // The empty entry is dropped by step(), so the expected logs need not mention these
        // queries.
        calls.add("playing", game::routine::sound_is_playing, [](std::uint8_t*, Ctx*) { return std::string(); });
        calls.add("place", game::routine::sound_set_position, [a](std::uint8_t* rdram, Ctx* ctx) {
            // The volume arrives as float bits in a3 and the factor as the fifth argument word, at
            // sp + 16.
            const std::uint32_t sp = static_cast<std::uint32_t>(ctx->r[runtime::kSp]);
            return "place(" + a(ctx, runtime::kA0) + "," + level(static_cast<std::uint32_t>(ctx->r[runtime::kA3])) +
                   "," + level(runtime::mem_u32(rdram, sp + 16)) + ")";
        });
        runtime::write_u8(rdram(), game::g_sound_effects_enabled.address, 1);
        runtime::write_u16(rdram(), kObject + 0x10, static_cast<std::uint16_t>(kKind));
        runtime::write_u32(rdram(), kObject + 0x60, static_cast<std::uint32_t>(-1));
        runtime::write_u8(rdram(), kObject + 0x64, 2);
        runtime::write_u32(rdram(), kObject + 0x6C, kMover);
        kind(5, 1, 7);
    }
    std::uint8_t* rdram() { return machine.rdram(); }
    // Writes the three sound ids into the record of kind 30, which lies 48 * 30 = 1440 bytes into
    // the table. A moving id of -1 stands for no sound.
    void kind(std::int32_t start, std::int32_t moving, std::int32_t end) {
        const std::uint32_t k = game::kCoursePartTypes + 48 * kKind;
        runtime::write_u32(rdram(), k + 0x1C, static_cast<std::uint32_t>(start));
        runtime::write_u32(rdram(), k + 0x20, static_cast<std::uint32_t>(moving));
        runtime::write_u32(rdram(), k + 0x24, static_cast<std::uint32_t>(end));
    }
    // Runs one routine and returns only the calls made during it. The answer to the playing query
    // is set anew each time, so by default the current sound counts as finished.
    Log step(std::uint32_t routine, bool start_sound_playing = false) {
        calls["playing"].returns({start_sound_playing ? 1u : 0u});
        calls.clear();
        // The routine takes the object in s0 rather than in an argument register, so it has to be
        // set before the call.
        machine.ctx().r[runtime::kS0] = runtime::sign_extend(kObject);
        machine.call().call(routine);
        Log log;
        for (const std::string& entry : calls.log()) {
            if (!entry.empty()) log.push_back(entry);
        }
        return log;
    }
    std::int32_t handle() { return runtime::mem_s32(rdram(), kObject + 0x60); }
    std::int8_t phase() { return runtime::mem_s8(rdram(), kObject + 0x64); }
    test_support::GuestMachine machine;
    test_support::RecordedCalls calls;
};

TEST_F(CourseObjectSounds, StartMovingAndEndSoundsFollowOneAnother) {
    const auto update = game::routine::course_object_sound_update;
    runtime::write_f32(rdram(), kMover + 0x14, 2.0f);  // top speed
    EXPECT_EQ(step(update), (Log{"stop(-1)", "play(5)"}));
    EXPECT_EQ(phase(), 0);
    EXPECT_EQ(step(update, true), Log{});  // the start sound still plays
    // The moving sound is placed at volume 0 in the step that starts it; its proper level comes
    // with the next update.
    EXPECT_EQ(step(update), (Log{"stop(100)", "play(1)", "place(101,0,1)"}));
    EXPECT_EQ(phase(), 1);
    // At rest the speed-following sound is at half level: volume 0.625, factor 0.5.
    EXPECT_EQ(step(update), (Log{"place(101,0.625,0.5)"}));
    runtime::write_f32(rdram(), kMover + 0x10, -1.5f);  // speed -1: half the top speed of 2
    // The level is 0.5 + 0.5 * 1/2 = 0.75, which is the factor, and the volume is 0.25 + 0.75 *
    // 0.75 = 0.8125. Keeping the fraction of -1.5 would give a factor of 0.875 instead.
    EXPECT_EQ(step(update), (Log{"place(101,0.8125,0.75)"}));
    EXPECT_EQ(step(game::routine::course_object_sound_end), (Log{"stop(101)", "play(7)"}));
    EXPECT_EQ(phase(), 2);
    // Phase 2 is already reached, so a repeated end neither stops the end sound nor plays it
    // again, and handle 102 stays.
    EXPECT_EQ(step(game::routine::course_object_sound_end), Log{});
    EXPECT_EQ(handle(), 102);
}

TEST_F(CourseObjectSounds, TheEndWaitsForTheStartSoundAndFixedLevelSoundsKeepTheirs) {
    kind(5, 18, 7);
    const auto update = game::routine::course_object_sound_update;
    step(update);
    // An end asked for during the start sound changes nothing and is not remembered: the next
    // update goes on to the moving sound.
    EXPECT_EQ(step(game::routine::course_object_sound_end, true), Log{});
    EXPECT_EQ(phase(), 0);
    step(update);
    EXPECT_EQ(step(update), (Log{"place(101,0.8,1)"}));
    // The new id takes effect without another play, because the update reads the kind's record
    // each time to choose the level.
    kind(5, 97, 7);
    EXPECT_EQ(step(update), (Log{"place(101,1,0.75)"}));
}

TEST_F(CourseObjectSounds, WithoutSoundsEveryHandleIsNoneAndThePhasesStillAdvance) {
    runtime::write_u8(rdram(), game::g_sound_effects_enabled.address, 0);
    const auto update = game::routine::course_object_sound_update;
    // The old handle is still stopped when sounds are off; only the play is left out.
    EXPECT_EQ(step(update), (Log{"stop(-1)"}));
    EXPECT_EQ(handle(), -1);
    step(update);
    EXPECT_EQ(phase(), 1);
    EXPECT_EQ(step(update), Log{});  // no handle: nothing to place
    step(game::routine::course_object_sound_end);
    EXPECT_EQ(phase(), 2);
    EXPECT_EQ(handle(), -1);
}

TEST_F(CourseObjectSounds, AKindWithoutAMovingSoundIsSilentWhileMoving) {
    kind(5, -1, 7);
    const auto update = game::routine::course_object_sound_update;
    step(update);
    // The start sound is stopped as usual, but with no moving id there is no play and no first
    // placement, and the handle falls back to -1.
    EXPECT_EQ(step(update), (Log{"stop(100)"}));
    EXPECT_EQ(phase(), 1);
    EXPECT_EQ(handle(), -1);
    EXPECT_EQ(step(update), Log{});
}

}  // namespace course_object_sounds
}  // namespace race_support_test
