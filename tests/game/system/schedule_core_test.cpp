// __scScheduleCore's choice of tasks, as one table over task kinds, task states, free units
// and the framebuffer conditions that hold graphics tasks back.
#include <gtest/gtest.h>

#include "game/symbols/boot_segment_globals.h"
#include "game/system/scheduler/scheduler.h"
#include "runtime/base/guest_calling_convention.h"
#include "tests/game/system/system_layer_machine.h"
#include "tests/support/guest_harness/fake_guest_function.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace system_layer_test {
namespace {

using runtime::mem_u32;
using runtime::write_u32;

// The scheduler object sits at its real game address, while the tasks and result slots below are
// placed in otherwise unused guest memory.
constexpr std::uint32_t kSc = game::g_scheduler.address;
constexpr std::uint32_t kGfx = 0x80400000u;
constexpr std::uint32_t kAudio = 0x80400100u;
constexpr std::uint32_t kSlots = 0x80400200u;  // RSP slot, then RDP slot
constexpr std::uint32_t kNone = 0;

// One row holds the state before the call and what must be true after it. Units are a bit mask in
// both free and result: 2 is the RSP, 1 is the RDP and 3 is both. The result is what remains free,
// so 3 with only the RSP handed out gives 1.
struct CoreCase {
    const char* name;
    // The low bits carry the task kind. Bit 0x10 is the mark for going before audio: it is the
    // only difference between the 0x63 and 0x73 rows.
    std::uint32_t gfx_flags;  // 0: no graphics task
    // Names the parts of the task still to run, with 2 for the RSP and 1 for the RDP; 0x20 marks a
    // yielded task. So 0x22 needs the RSP alone and 0x23 needs both.
    std::uint32_t gfx_state;
    bool audio;  // an audio task is queued
    bool audio_pending;
    std::uint32_t free;
    bool vi_swap_outstanding;
    // With 1 graphics is held back, and with 2 it may start. 0 leaves no framebuffer pending, so
    // the retrace counts are not written at all.
    std::uint32_t retraces_since_swap;  // with a framebuffer pending when not 0
    // Expected.
    std::uint32_t result;
    std::uint32_t rsp_slot;
    std::uint32_t rdp_slot;
    std::uint32_t gfx_head_after;
    std::uint32_t audio_head_after;
    bool audio_pending_after;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case shows its name instead of
// the raw bytes of the struct.
void PrintTo(const CoreCase& c, std::ostream* out) { *out << c.name; }

// Seven inputs follow the name, then six expected values in the struct's order. Take the
// second-pass row: 3 units are free, pending audio takes the RSP and leaves 1, then the split
// task's RDP part takes that and leaves 0. Both lists end empty and the pending flag is cleared.
const CoreCase kCases[] = {
    {"nothing to do returns the free units unchanged", 0, 0, false, false, 3, false, 0, 3, kNone, kNone, kNone, kNone,
     false},
    {"pending audio takes the free RSP before a frame task", 0x63, 3, true, true, 3, false, 0, 1, kAudio, kNone, kGfx,
     kNone, false},
    {"a task marked to go before audio takes the RSP and audio stays pending", 0x73, 3, true, true, 3, false, 0, 1,
     kGfx, kNone, kGfx, kAudio, true},
    {"kind 3 starts on both units when both are free", 0x63, 3, false, false, 3, false, 0, 0, kGfx, kGfx, kNone, kNone,
     false},
    {"kind 3 waits while the RDP is busy", 0x63, 3, false, false, 2, false, 0, 2, kNone, kNone, kGfx, kNone, false},
    {"kind 3 waits while the RSP is busy", 0x63, 3, false, false, 1, false, 0, 1, kNone, kNone, kGfx, kNone, false},
    {"a yielded kind 3 task resumes on the RSP alone", 0x63, 0x22, false, false, 2, false, 0, 0, kGfx, kNone, kNone,
     kNone, false},
    {"a yielded kind 3 task with its RDP part left takes both slots", 0x63, 0x23, false, false, 3, false, 0, 0, kGfx,
     kGfx, kNone, kNone, false},
    {"a split task takes the RSP for its first part and stays queued", 0x02, 2, false, false, 3, false, 0, 1, kGfx,
     kNone, kGfx, kNone, false},
    {"a split task's RDP part takes the RDP and leaves the list", 0x07, 1, false, false, 3, false, 0, 2, kNone, kGfx,
     kNone, kNone, false},
    {"a split task's RDP part waits for the RDP", 0x07, 1, false, false, 2, false, 0, 2, kNone, kNone, kGfx, kNone,
     false},
    {"kind 1 never starts from the graphics list", 0x01, 1, false, false, 3, false, 0, 3, kNone, kNone, kGfx, kNone,
     false},
    {"kind 4 never starts from the graphics list", 0x04, 0, false, false, 3, false, 0, 3, kNone, kNone, kGfx, kNone,
     false},
    {"a swap still outstanding in the video interface holds graphics back", 0x63, 3, false, false, 3, true, 0, 3, kNone,
     kNone, kGfx, kNone, false},
    {"a frame waiting for its retrace holds graphics back", 0x63, 3, false, false, 3, false, 1, 3, kNone, kNone, kGfx,
     kNone, false},
    {"two retraces after the last swap graphics may start again", 0x63, 3, false, false, 3, false, 2, 0, kGfx, kGfx,
     kNone, kNone, false},
    {"a second pass gives the RDP to a split task after audio took the RSP", 0x07, 1, true, true, 3, false, 0, 0,
     kAudio, kGfx, kNone, kNone, false},
    {"a stale audio flag with no audio task lets graphics run", 0x63, 3, false, true, 3, false, 0, 0, kGfx, kGfx, kNone,
     kNone, true},
};

class ScheduleCore : public ::testing::TestWithParam<CoreCase> {
protected:
    // The two fakes stand at the addresses of the calls that ask for the current and the next
    // framebuffer.
    ScheduleCore() : current_(0x80007790u), next_(0x800077D0u) { register_system_layer_rows(); }

    void set_up_case(const CoreCase& c) {
        std::uint8_t* rdram = machine_.rdram();
        // Flags of 0 link no task, so the graphics list stays empty as the new machine has it.
        if (c.gfx_flags != 0) {
            write_u32(rdram, kGfx + game::kSchedTaskFlags, c.gfx_flags);
            write_u32(rdram, kGfx + game::kSchedTaskState, c.gfx_state);
            write_u32(rdram, kGfx + game::kSchedTaskOsTask, game::kOsTaskGraphics);
            // A list of one task has the same head and tail.
            write_u32(rdram, kSc + game::kSchedGfxHead, kGfx);
            write_u32(rdram, kSc + game::kSchedGfxTail, kGfx);
        }
        if (c.audio) {
            write_u32(rdram, kAudio + game::kSchedTaskOsTask, game::kOsTaskAudio);
            // State 2 means that audio needs only the RSP, so it can start while the RDP is busy.
            write_u32(rdram, kAudio + game::kSchedTaskState, 2);
            write_u32(rdram, kSc + game::kSchedAudioHead, kAudio);
            write_u32(rdram, kSc + game::kSchedAudioTail, kAudio);
        }
        // Written apart from the audio list, which allows the stale case where the flag is set but
        // no task is queued.
        write_u32(rdram, kSc + game::kSchedAudioPending, c.audio_pending ? 1 : 0);
        current_.returns({0x80500000u});
        // Equal answers mean the last swap has taken effect; a different next buffer means it is
        // still outstanding.
        next_.returns({c.vi_swap_outstanding ? 0x80600000u : 0x80500000u});
        if (c.retraces_since_swap != 0) {
            write_u32(rdram, game::g_fb_pending.address, 0x80500000u);
            write_u32(rdram, kSc + game::kSchedRetraceCount, 100);
            // The swap is dated back from a count of 100: 1 retrace gives 99 and 2 gives 98, so
            // the scheduler sees a difference of 1 or 2.
            write_u32(rdram, game::g_fb_swap_retrace.address, 100 - c.retraces_since_swap);
        }
    }

    test_support::GuestMachine machine_;
    test_support::FakeGuestFunction current_;
    test_support::FakeGuestFunction next_;
};

TEST_P(ScheduleCore, ChoosesTasksForTheFreeUnits) {
    const CoreCase& c = GetParam();
    set_up_case(c);
    std::uint8_t* rdram = machine_.rdram();
    // The two slot addresses are outputs: the call writes the chosen RSP and RDP tasks there and
    // returns the units left over.
    const std::uint32_t result = machine_.call().u32(kSc).u32(kSlots).u32(kSlots + 4).u32(c.free).call(0x80000FE8u);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(mem_u32(rdram, kSlots), c.rsp_slot);
    EXPECT_EQ(mem_u32(rdram, kSlots + 4), c.rdp_slot);
    // A started task normally leaves its list. The exception in the table is a split task's first
    // part, which keeps the task at the head until its RDP part has run.
    EXPECT_EQ(mem_u32(rdram, kSc + game::kSchedGfxHead), c.gfx_head_after);
    EXPECT_EQ(mem_u32(rdram, kSc + game::kSchedAudioHead), c.audio_head_after);
    EXPECT_EQ(mem_u32(rdram, kSc + game::kSchedAudioPending) != 0, c.audio_pending_after);
    if (c.gfx_head_after == kNone) {
        EXPECT_EQ(mem_u32(rdram, kSc + game::kSchedGfxTail), kNone) << "an emptied list has no tail";
    }
}

// Each row becomes a test of its own with a fresh fixture, so no lists or flags carry over between
// cases.
INSTANTIATE_TEST_SUITE_P(Cases, ScheduleCore, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace system_layer_test
