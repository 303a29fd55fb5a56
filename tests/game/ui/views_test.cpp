// Views against recording fakes of the matrix copy and the race display: which view a mask
// resets, the derived matrix with its four negated elements, the previous position, the
// following object while racing, and the countdown switched by the race start's number.
#include "game/ui/views.h"

#include <gtest/gtest.h>

#include "game/core_services/view_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace ui_test {
namespace {

using runtime::mem_f32;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using Log = std::vector<std::string>;
namespace vf = game::view_field;

// Stands for the object attached to view 1; the update test reads its words at 0x24 and 0x2C back
// as the followed x and z.
constexpr std::uint32_t kObject = 0x80280000u;

// Fixture that seeds four view records and replaces the routines the views call with logging
// fakes, so a test can check both the memory and the order of calls.
class Views : public ::testing::Test {
protected:
    Views() {
        test_support::GuestMachine::register_rows(game::view_rows());
        calls_.add("copy", game::routine::mat3_copy);
        // Argument 0 is the source and argument 1 the destination. The nine elements move as raw
        // words, so the derived matrix starts as an exact copy of the orientation before its signs
        // change.
        calls_.on("copy", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            for (std::uint32_t i = 0; i < 9; ++i) {
                write_u32(rdram, runtime::arg_u32(rdram, ctx, 1) + 4 * i,
                          mem_u32(rdram, runtime::arg_u32(rdram, ctx, 0) + 4 * i));
            }
        });
        calls_.add("display", game::routine::race_display_update);
        // The trailing 1 makes the log show one argument, as in "countdown(1)"; the display fake
        // is logged by name alone.
        calls_.add("countdown", game::routine::race_countdown_update, 1);
        // Elements 0, 4 and 8 are the diagonal of the 3x3 matrix.
        for (std::uint32_t i = 0; i < 9; ++i)
            write_f32(rdram(), game::kIdentityMatrix + 4 * i, i % 4 == 0 ? 1.0f : 0.0f);
        // Each view gets its own numbers, so data taken from the wrong view shows up: view 0 has
        // orientation 1 to 9 and position 1, 2, 3, while view 1 has 11 to 19 and 101, 102, 103.
        for (std::uint32_t v = 0; v < 4; ++v) {
            const std::uint32_t r = game::view_record(v);
            for (std::uint32_t i = 0; i < 9; ++i) write_f32(rdram(), r + vf::kOrientation + 4 * i, 10.0f * v + i + 1);
            for (std::uint32_t a = 0; a < 3; ++a) write_f32(rdram(), r + vf::kPosition + 4 * a, 100.0f * v + a + 1);
            write_f32(rdram(), r + game::kViewCameraShake, 7.0f);
        }
    }
    std::uint8_t* rdram() { return machine_.rdram(); }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(Views, AMaskResetsTheViewOfItsLowestTestedBit) {
    struct Case {
        std::int32_t mask;
        std::uint32_t view;
    };
    // Bits 0, 1 and 2 select views 0, 1 and 2, the lowest set bit winning: 6 has bits 1 and 2 and
    // resets view 1. With none of them set, as in 0, 8 or 0x8000, view 3 is reset.
    for (const Case& c :
         {Case{1, 0}, Case{6, 1}, Case{4, 2}, Case{8, 3}, Case{0, 3}, Case{0x10007, 0}, Case{0x8000, 3}}) {
        const std::uint32_t r = game::view_record(c.view);
        // Views 0 and 3 occur in several cases, so the fields are made nonzero again; otherwise a
        // later case would pass on zeros left by an earlier reset.
        write_f32(rdram(), r + vf::kPosition, 5.0f);
        write_f32(rdram(), r + game::kViewCameraShake, 7.0f);
        machine_.call().u32(static_cast<std::uint32_t>(c.mask)).call(game::routine::view_reset);
        EXPECT_EQ(mem_u8(rdram(), r + vf::kIndex), c.view) << c.mask;
        EXPECT_EQ(mem_f32(rdram(), r + vf::kOrientation), 1.0f) << c.mask;
        EXPECT_EQ(mem_f32(rdram(), r + vf::kOrientation + 4), 0.0f) << c.mask;
        EXPECT_EQ(mem_f32(rdram(), r + vf::kPosition), 0.0f) << c.mask;
        EXPECT_EQ(mem_f32(rdram(), r + game::kViewCameraShake), 0.0f) << c.mask;
    }
}

TEST_F(Views, TheUpdateDerivesEachViewsMatrixAndRunsTheRaceDisplay) {
    write_u16(rdram(), game::g_view_count.address, 2);
    // Element 1 was seeded with 2; a value that differs from the seed pattern shows that the
    // current orientation is used.
    write_f32(rdram(), game::view_record(0) + vf::kOrientation + 4, 0.5f);
    write_u32(rdram(), game::g_view_objects.address + 4, kObject);
    write_u32(rdram(), game::g_race_state.address, 0);
    write_u16(rdram(), game::g_countdown_number.address, 3);
    machine_.call().call(game::routine::views_update);
    // Both views in use are copied before the display runs, and the countdown comes last. The
    // number 3 is positive, so the countdown receives 1.
    EXPECT_EQ(calls_.log(), (Log{"copy", "copy", "display", "countdown(1)"}));
    const std::uint32_t r0 = game::view_record(0);
    // Elements 1, 2, 3 and 6 negated, the rest as the orientation.
    const float expected[9] = {1.0f, -0.5f, -3.0f, -4.0f, 5.0f, 6.0f, -7.0f, 8.0f, 9.0f};
    for (std::uint32_t i = 0; i < 9; ++i) EXPECT_EQ(mem_f32(rdram(), r0 + vf::kDerived + 4 * i), expected[i]) << i;
    EXPECT_EQ(mem_f32(rdram(), r0 + vf::kPreviousPosition + 8), 3.0f);
    // View 1's object follows its x and z; view 2 is not in use.
    EXPECT_EQ(mem_f32(rdram(), kObject + 0x24), 101.0f);
    EXPECT_EQ(mem_f32(rdram(), kObject + 0x2C), 103.0f);
    EXPECT_EQ(mem_f32(rdram(), game::view_record(2) + vf::kPreviousPosition), 0.0f);

    // Not racing: no following; no number: the countdown is told to end.
    write_u32(rdram(), kObject + 0x24, 0);
    // State 0 counted as racing above; with 3 the object must stay where it is.
    write_u32(rdram(), game::g_race_state.address, 3);
    // Zero and a negative number both mean no countdown. The -1 is stored as 0xFFFF, so a routine
    // reading the halfword as unsigned would see a large number and pass 1.
    for (std::int16_t number : {0, -1}) {
        write_u16(rdram(), game::g_countdown_number.address, static_cast<std::uint16_t>(number));
        calls_.clear();
        machine_.call().call(game::routine::views_update);
        EXPECT_EQ(calls_.log().back(), "countdown(0)") << number;
    }
    // View 1 still stands at x = 101, so any following would have replaced the zero word.
    EXPECT_EQ(mem_u32(rdram(), kObject + 0x24), 0u);
}

}  // namespace
}  // namespace ui_test
