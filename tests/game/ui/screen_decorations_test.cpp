// The screen decorations against recording fakes of the image lookup, the instance routines and
// the group creation: the four quads' corners from the layout row worked by hand, their flags
// and colours, the stored scroll position taken back, the group by mode, a full instance table,
// and the release.
#include "game/ui/screen_decorations.h"

#include <gtest/gtest.h>

#include <sstream>

#include "game/core_services/asset_instances.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace ui_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s16;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using Log = std::vector<std::string>;
namespace ue = game::ui_element;
namespace sq = game::scroll_quad;

// The elements are placed 0x100 bytes apart, so quad i is expected at kElements + 0x100 x i.
constexpr std::uint32_t kImage = 0x80281000u;
constexpr std::uint32_t kElements = 0x80283000u;
constexpr std::uint32_t kGroup = 0x80284000u;

// The real creation and release run against fakes that behave like the lookup and the element
// routine: the lookup supplies an image and a handle, and the element fake hands out addresses and
// fills in the fields that the code under test reads afterwards. The constructor fills the layout
// row for two views; mode, stored-position flag and full table are left to the tests.
class ScreenDecorations : public ::testing::Test {
protected:
    ScreenDecorations() {
        test_support::GuestMachine::register_rows(game::screen_decoration_rows());
        calls_.add("find", game::routine::image_asset_find);
        // The lookup has two results: the image address is returned, and the handle is written
        // through the second argument. The handle shows up again as c05 in the create calls.
        calls_.on("find", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            write_u16(rdram, runtime::arg_u32(rdram, ctx, 1), 0x0C05);
            runtime::return_u32(ctx, kImage);
        });
        // create(flags, handle, colour, corners (x y z)...)
        calls_.add("create", game::routine::ui_element_create, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            std::ostringstream out;
            out << "create(" << std::hex << runtime::arg_u32(rdram, ctx, 4) << "," << runtime::arg_u32(rdram, ctx, 2)
                << "," << mem_u32(rdram, runtime::arg_u32(rdram, ctx, 3)) << std::dec;
            for (std::uint32_t k = 0; k < 12; ++k)
                out << " " << mem_f32(rdram, runtime::arg_u32(rdram, ctx, 1) + 4 * k);
            return out.str() + ")";
        });
        calls_["create"].returns({kElements, kElements + 0x100, kElements + 0x200, kElements + 0x300});
        // Runs with the chosen element address already in v0. It sets four parts and the flags
        // 0x8400, so a test can see the 0x8000 bit being taken away.
        calls_.on("create", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            const auto element = static_cast<std::uint32_t>(ctx->r[runtime::kV0]);
            // A zero result means that no element was made. Without this check the fake itself
            // would write through address 0 and spoil the full-table test.
            if (element == 0) return;
            write_u16(rdram, element + ue::kPartCount, 4);
            write_u16(rdram, element + ue::kFlags, 0x8000 | 0x0400);
        });
        calls_.add("group", game::routine::sprite_desc_group_create, 4).returns({kGroup});
        calls_.add("release", game::routine::ui_element_release, 1);
        runtime::write_u8(rdram(), game::g_resource_slot_count.address, 4);
        // Two views select the second row of the tables, which is why the flags below start 16
        // bytes in.
        write_u16(rdram(), game::g_view_count.address, 2);
        for (std::uint32_t i = 0; i < 4; ++i) {
            // The edges are fractions of the depth: with depth 1025, the left edge of quad 1 is
            // -0.5 x 1025 = -512.5.
            const std::uint32_t record = game::scroll_quad_record(2, i);
            write_f32(rdram(), record + sq::kLeft, -0.25f * static_cast<float>(i + 1));
            write_f32(rdram(), record + sq::kRight, 0.5f);
            write_f32(rdram(), record + sq::kTop, 0.125f);
            write_f32(rdram(), record + sq::kBottom, -0.375f);
            // The table value is combined with the bits 0x1210: 0x100 gives 0x1310, 0x200 adds
            // nothing new and gives 0x1210, and 0x400 gives 0x1610.
            write_u32(rdram(), game::kScreenHelperFlags + 16 + 4 * i, 0x100u * (i + 1));
            write_u32(rdram(), game::kScreenHelperColours + 4 * i, 0xA0B0C000u + i);
            for (std::uint32_t j = 0; j < 4; ++j) {
                // Stored positions with fractions, negative for t, so that rounding down and
                // cutting toward zero give different results.
                write_f32(rdram(), record + sq::kStoredS + 4 * j, 10.75f * static_cast<float>(j + 1));
                write_f32(rdram(), record + sq::kStoredT + 4 * j, -3.5f * static_cast<float>(j + 1));
            }
        }
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    Log create() {
        calls_.clear();
        machine_.call().call(game::routine::screen_helpers_create);
        return calls_.log();
    }
    std::uint32_t helper(std::uint32_t i) { return mem_u32(rdram(), game::g_screen_helpers.address + 4 * i); }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(ScreenDecorations, FourQuadsFromTheLayoutRowAndTheGroupOfTheMode) {
    // 0x80 and 0x7F are neighbouring modes on either side of the change from the settings group to
    // the plain one.
    write_u32(rdram(), game::g_game_mode.address, 0x80);
    const Log log = create();
    // Corners x0 y0, x1 y0, x1 y1, x0 y1 at depth 1025: x0 = -0.25 (i + 1) x 1025, x1 = 512.5,
    // y0 = 128.125, y1 = -384.375.
    const Log expected{
        "find",
        "create(1310,c05,a0b0c000 -256.25 128.125 1025 512.5 128.125 1025 512.5 -384.375 1025 -256.25 -384.375 1025)",
        "find",
        "create(1210,c05,a0b0c001 -512.5 128.125 1025 512.5 128.125 1025 512.5 -384.375 1025 -512.5 -384.375 1025)",
        "find",
        "create(1310,c05,a0b0c002 -768.75 128.125 1025 512.5 128.125 1025 512.5 -384.375 1025 -768.75 -384.375 1025)",
        "find",
        "create(1610,c05,a0b0c003 -1025 128.125 1025 512.5 128.125 1025 512.5 -384.375 1025 -1025 -384.375 1025)",
        "group(0,0," + std::to_string(static_cast<std::int32_t>(game::kScreenHelperTemplatesSettings)) + ",2)"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(mem_u32(rdram(), game::g_screen_helper_depth.address), 1025u);
    EXPECT_EQ(mem_u32(rdram(), game::g_screen_helper_image.address), kImage);
    EXPECT_EQ(mem_u32(rdram(), game::g_screen_helper_group.address), kGroup);
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(helper(i), kElements + 0x100 * i);
        // The fake left 0x8400 here; creation must clear 0x8000 and keep the other bit.
        EXPECT_EQ(mem_u16(rdram(), helper(i) + ue::kFlags), 0x0400u) << "shown";
        // The row does hold stored positions, but its valid word is 0, so they must not be used.
        EXPECT_EQ(mem_s16(rdram(), helper(i) + ue::kParts + ue::kPartS), 0) << "no stored position yet";
    }
    write_u32(rdram(), game::g_game_mode.address, 0x7F);
    // The slots are emptied by hand, so the second creation starts as the first one did.
    for (std::uint32_t i = 0; i < 4; ++i) write_u32(rdram(), game::g_screen_helpers.address + 4 * i, 0);
    calls_["create"].returns({kElements});
    // The group is created after the quads, so its call is the last in the log.
    EXPECT_EQ(create().back(),
              "group(0,0," + std::to_string(static_cast<std::int32_t>(game::kScreenHelperTemplatesPlain)) + ",2)");
}

TEST_F(ScreenDecorations, AStoredScrollPositionIsTakenBackWhenItsRowIsValid) {
    // There is one valid word for each view count, and offset 4 is the one for two views.
    write_u32(rdram(), game::g_screen_helper_points_valid.address + 4, 1);
    create();
    for (std::uint32_t j = 0; j < 4; ++j) {
        const std::uint32_t part = helper(2) + ue::kParts + ue::kPartSize * j;
        // 10.75 (j + 1) and -3.5 (j + 1), truncated toward zero.
        EXPECT_EQ(mem_s16(rdram(), part + ue::kPartS), static_cast<std::int16_t>((43 * (j + 1)) / 4)) << j;
        // Integer division in C++ cuts toward zero, as the stored value must be: -7 / 2 gives -3
        // for -3.5, where rounding down would give -4. The cast to int keeps the negation from
        // wrapping in unsigned arithmetic.
        EXPECT_EQ(mem_s16(rdram(), part + ue::kPartT), static_cast<std::int16_t>(-(7 * (static_cast<int>(j) + 1)) / 2))
            << j;
    }
}

TEST_F(ScreenDecorations, MendAFullInstanceTableLeavesThatDecorationOut) {
    // The second creation fails and the others succeed.
    calls_["create"].returns({kElements, 0, kElements + 0x200, kElements + 0x300});
    // A known word at the start of guest memory, which shows if the failed quad's fields were
    // written through a null element.
    runtime::write_u32(rdram(), 0x80000000u, 0x11223344u);
    create();
    EXPECT_EQ(helper(0), kElements);
    EXPECT_EQ(helper(1), 0u);
    // The later quads keep their own slots; they do not move up to fill the empty one.
    EXPECT_EQ(helper(2), kElements + 0x200);
    EXPECT_EQ(mem_u32(rdram(), 0x80000000u), 0x11223344u) << "nothing written through address 0";
}

TEST_F(ScreenDecorations, TheReleaseFreesWhatWasMade) {
    calls_.clear();
    // Nothing has been created yet, so the release must cope with empty slots and make no calls.
    machine_.call().call(game::routine::screen_helpers_release);
    EXPECT_TRUE(calls_.log().empty());
    calls_["create"].returns({kElements, 0, kElements + 0x200, kElements + 0x300});
    create();
    calls_.clear();
    machine_.call().call(game::routine::screen_helpers_release);
    // Slot 1 is empty and gets no release call; the other three are released in slot order.
    EXPECT_EQ(calls_.log(), (Log{"release(" + std::to_string(static_cast<std::int32_t>(kElements)) + ")",
                                 "release(" + std::to_string(static_cast<std::int32_t>(kElements + 0x200)) + ")",
                                 "release(" + std::to_string(static_cast<std::int32_t>(kElements + 0x300)) + ")"}));
    // The slots are cleared as well, so the addresses of released elements do not stay behind.
    for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(helper(i), 0u);
    EXPECT_EQ(mem_u32(rdram(), game::g_screen_helper_group.address), 0u);
}

}  // namespace
}  // namespace ui_test
