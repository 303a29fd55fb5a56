// The viewport rescale: rectangles converted toward zero (negative results stored as 0xFFFF),
// sizes and centres scaled, the view count re-read, and only the four records touched.
#include <gtest/gtest.h>

#include "game/symbols/main_section_globals.h"
#include "game/system_services/views/viewports.h"
#include "runtime/base/guest_calling_convention.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace system_services_test {
namespace {

using runtime::mem_f32;
using runtime::mem_u16;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;

// Four rectangles of 8 bytes each, one per view, so that view 2's begins at byte 16.
constexpr std::uint32_t kRects = 0x80200000u;

class ViewportsTest : public ::testing::Test {
protected:
    ViewportsTest() {
        for (std::uint32_t view = 0; view < 4; ++view) {
            const std::uint32_t r = game::viewport_record(view);
            write_u32(rdram(), r + game::viewport::kRect, kRects + 8 * view);
            // Every rectangle holds 100, 110, 120, 130: x edges at bytes 0 and 4, y edges at bytes
            // 2 and 6. The values differ, so a factor applied to the wrong axis shows up.
            for (std::uint32_t i = 0; i < 4; ++i)
                write_u16(rdram(), kRects + 8 * view + 2 * i, static_cast<std::uint16_t>(100 + 10 * i));
            write_f32(rdram(), r + game::viewport::kWidth, 320.0f);
            write_f32(rdram(), r + game::viewport::kHeight, 240.0f);
            write_f32(rdram(), r + game::viewport::kCentreX, 160.0f);
            write_f32(rdram(), r + game::viewport::kCentreY, 120.0f);
        }
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    std::uint32_t rescale(float x, float y) {
        // The two factors are placed by hand in floating-point registers 12 and 14, where the
        // calling convention passes the first two float arguments, because the function is called
        // directly with the machine's context. The returned count comes back in v0.
        runtime::set_fpr_float(machine_.ctx(), 12, x);
        runtime::set_fpr_float(machine_.ctx(), 14, y);
        game::views_rescale(rdram(), &machine_.ctx());
        return static_cast<std::uint32_t>(machine_.ctx().r[runtime::kV0]);
    }
    test_support::GuestMachine machine_;
};

TEST_F(ViewportsTest, ScalesRectanglesSizesAndCentres) {
    // With two active views, 100 and 120 are halved to 50 and 60 while 110 and 130 double to 220
    // and 260. View 1 is checked for sizes and centres, view 2 for staying as it was.
    write_u8(rdram(), game::g_viewport_count.address, 2);
    EXPECT_EQ(rescale(0.5f, 2.0f), 2u);
    EXPECT_EQ(mem_u16(rdram(), kRects + 0), 50);
    EXPECT_EQ(mem_u16(rdram(), kRects + 2), 220);
    EXPECT_EQ(mem_u16(rdram(), kRects + 4), 60);
    EXPECT_EQ(mem_u16(rdram(), kRects + 6), 260);
    const std::uint32_t r = game::viewport_record(1);
    EXPECT_EQ(mem_f32(rdram(), r + game::viewport::kWidth), 160.0f);
    EXPECT_EQ(mem_f32(rdram(), r + game::viewport::kHeight), 480.0f);
    EXPECT_EQ(mem_f32(rdram(), r + game::viewport::kCentreX), 80.0f);
    EXPECT_EQ(mem_f32(rdram(), r + game::viewport::kCentreY), 240.0f);
    EXPECT_EQ(mem_u16(rdram(), kRects + 16), 100) << "view 2 is not active";
}

TEST_F(ViewportsTest, NegativeProductsAndConversionsTowardZero) {
    write_u8(rdram(), game::g_viewport_count.address, 1);
    // Small x edges bring the products close to zero, where cutting toward zero and rounding down
    // differ: -0.5 would round down to -1, and -1.5 to -2.
    write_u16(rdram(), kRects + 0, 1);
    write_u16(rdram(), kRects + 4, 3);
    rescale(-0.5f, 1.0f / 3.0f);
    EXPECT_EQ(mem_u16(rdram(), kRects + 0), 0) << "-0.5 converts to 0";
    EXPECT_EQ(mem_u16(rdram(), kRects + 4), 0xFFFF) << "-1.5 converts to -1";
    EXPECT_EQ(mem_u16(rdram(), kRects + 2), 36) << "110 / 3 toward zero";
}

TEST_F(ViewportsTest, OnlyTheFourRecordsAreRescaled) {
    write_u8(rdram(), game::g_viewport_count.address, 5);
    // Record 4 directly follows the four real ones and gets a recognisable value as its rectangle
    // pointer. The expected result is 4 views, not the stored count of 5.
    write_u32(rdram(), game::viewport_record(4) + game::viewport::kRect, 0x12345678u);
    EXPECT_EQ(rescale(2.0f, 2.0f), 4u);
}

}  // namespace
}  // namespace system_services_test
