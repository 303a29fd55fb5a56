// Button codes entered frame by frame on a fabricated code record: the step that completes the
// code, a wrong press that restarts it, an extra held button that only blocks, the one-second
// time-out, a step matched by holding alone, and no record chosen.
#include "game/frontend/button_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace frontend_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s32;
using runtime::mem_u32;

// A record other than 0 makes the offset count: 3 x 164 bytes past the first.
constexpr std::uint32_t kRecord = 3;

// The held mask leaves out the button being pressed: for the step {0x100, 0x400} the frame's held
// word has to be 0x500, the two masks together.
struct Step {
    std::uint32_t held;
    std::uint32_t press;
};

// A frame: the frame clock's seconds, the new presses and the held buttons.
struct Frame {
    float elapsed;
    std::uint32_t pressed;
    std::uint32_t held;
};

// The three lists run in parallel, one entry a frame.
struct Case {
    std::string name;
    std::vector<Frame> frames;
    std::vector<std::int32_t> results;  // fe_code_step's v0 per frame
    std::vector<std::int32_t> steps;    // g_code_step after each frame
};

// Press 0x2; hold 0x100 and press 0x400; hold 0x100 and 0x20 (no press).
const std::vector<Step> kCode = {{0, 0x2}, {0x100, 0x400}, {0x120, 0}};

class ButtonCodes : public ::testing::Test {
protected:
    // A record holds the step count in one byte and two separate arrays of words, the held masks
    // and the press masks, both indexed by step.
    ButtonCodes() {
        test_support::GuestMachine::register_rows(game::button_code_rows());
        const std::uint32_t record = game::kCodeRecords + kRecord * game::code_record::kBytes;
        runtime::write_u8(rdram(), record + game::code_record::kStepCount, static_cast<std::uint8_t>(kCode.size()));
        for (std::uint32_t i = 0; i < kCode.size(); ++i) {
            runtime::write_u32(rdram(), record + game::code_record::kHeldMasks + 4 * i, kCode[i].held);
            runtime::write_u32(rdram(), record + game::code_record::kPressMasks + 4 * i, kCode[i].press);
        }
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    void select() { machine_.call().u32(kRecord).call(game::routine::fe_code_select); }
    std::int32_t step(const Frame& frame) {
        runtime::write_f32(rdram(), game::g_frame_elapsed.address, frame.elapsed);
        runtime::write_u32(rdram(), game::g_menu_buttons_pressed.address, frame.pressed);
        runtime::write_u32(rdram(), game::g_menu_buttons_held.address, frame.held);
        return static_cast<std::int32_t>(machine_.call().call(game::routine::fe_code_step));
    }

    test_support::GuestMachine machine_;
};

TEST_F(ButtonCodes, SelectingARecordRestartsItsEntry) {
    // Left-over values in the step and the deadline make sure the zeros below come from the
    // selection.
    runtime::write_u32(rdram(), game::g_code_step.address, 2);
    runtime::write_f32(rdram(), game::g_code_deadline.address, 7.5f);
    select();
    EXPECT_EQ(mem_u32(rdram(), game::g_code_record.address), 0x803B3460u + 3 * 164);
    EXPECT_EQ(mem_f32(rdram(), game::g_code_deadline.address), 0.0f);
    EXPECT_EQ(mem_s32(rdram(), game::g_code_step.address), 0);
}

// Presses and held buttons are judged differently: a wrong press sets the step back to 0, whereas
// wrong held buttons just fail to match, as 0x508 does with its extra 0x8.
TEST_F(ButtonCodes, FrameByFrame) {
    // A matched step moves the deadline to its own time plus one second. In the first case the
    // steps at 10.0 and 10.5 give 11.0 and 11.5, so 11.4 is in time. A step at 11.0 against a
    // deadline of 11.0 is already late.
    const std::vector<Case> cases = {
        {"each step within its second completes the code",
         {{10.0f, 0x2, 0x2}, {10.5f, 0x400, 0x500}, {11.4f, 0, 0x120}},
         {0, 0, 1},
         {1, 2, 3}},
        {"frames without presses neither advance nor reset",
         {{10.0f, 0x2, 0x2}, {10.2f, 0, 0}, {10.4f, 0, 0x100}, {10.6f, 0x400, 0x500}},
         {0, 0, 0, 0},
         {1, 1, 1, 2}},
        {"a wrong press restarts the code within the second",
         {{10.0f, 0x2, 0x2}, {10.3f, 0x800, 0x900}, {10.5f, 0x400, 0x500}},
         {0, 0, 0},
         {1, 0, 0}},
        {"the right press with a wrong one beside it restarts",
         {{10.0f, 0x2, 0x2}, {10.3f, 0x402, 0x502}},
         {0, 0},
         {1, 0}},
        {"an extra held button blocks the step without resetting it",
         {{10.0f, 0x2, 0x2}, {10.3f, 0x400, 0x508}, {10.5f, 0x400, 0x500}},
         {0, 0, 0},
         {1, 1, 2}},
        {"the held buttons missing: the press does not count",
         {{10.0f, 0x2, 0x2}, {10.3f, 0x400, 0x400}},
         {0, 0},
         {1, 1}},
        {"a step one second late has timed out and the code starts again",
         {{10.0f, 0x2, 0x2}, {11.0f, 0x400, 0x500}, {11.2f, 0x2, 0x2}},
         {0, 0, 0},
         {1, 0, 1}},
        {"a step of holding alone matches in the first frame that holds",
         {{10.0f, 0x2, 0x2}, {10.5f, 0x400, 0x500}, {10.6f, 0, 0x100}, {10.7f, 0, 0x120}},
         {0, 0, 0, 1},
         {1, 2, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Selecting again clears the step and the deadline, so a code completed in one case does
        // not carry into the next.
        select();
        for (std::size_t f = 0; f < c.frames.size(); ++f) {
            SCOPED_TRACE(f);
            EXPECT_EQ(step(c.frames[f]), c.results[f]);
            EXPECT_EQ(mem_s32(rdram(), game::g_code_step.address), c.steps[f]);
        }
    }
}

TEST_F(ButtonCodes, TheDeadlineIsOneSecondAfterTheMatchedStep) {
    select();
    // 12.25 and 13.25 are exact as floats, so plain equality holds.
    step({12.25f, 0x2, 0x2});
    EXPECT_EQ(mem_f32(rdram(), game::g_code_deadline.address), 13.25f);
}

TEST_F(ButtonCodes, AFinishedTwentyStepCodeMatchesNothingMoreDeviation) {
    const std::uint32_t record = game::kCodeRecords + kRecord * game::code_record::kBytes;
    runtime::write_u8(rdram(), record + game::code_record::kStepCount, 20);
    select();
    // These are written after select, which would zero them. Steps count from 0, so 20 lies one
    // past the last, and an idle frame is used because it would match an empty mask pair there.
    // The deadline of 100 keeps a time-out from resetting the step.
    runtime::write_u32(rdram(), game::g_code_step.address, 20);
    runtime::write_f32(rdram(), game::g_code_deadline.address, 100.0f);
    EXPECT_EQ(step({10.0f, 0, 0}), 0) << "no step 21 is read from past the masks";
    EXPECT_EQ(mem_s32(rdram(), game::g_code_step.address), 20);
}

TEST_F(ButtonCodes, WithoutARecordNothingChanges) {
    runtime::write_u32(rdram(), game::g_code_record.address, 0);
    runtime::write_u32(rdram(), game::g_code_step.address, 2);
    runtime::write_f32(rdram(), game::g_code_deadline.address, 1.0f);
    // The frame has both a press that matches the code's first step and a clock far past the
    // deadline, so it tests advancing and timing out at once.
    EXPECT_EQ(step({50.0f, 0x2, 0x2}), 0);
    EXPECT_EQ(mem_s32(rdram(), game::g_code_step.address), 2);
    EXPECT_EQ(mem_f32(rdram(), game::g_code_deadline.address), 1.0f);
}

}  // namespace
}  // namespace frontend_test
