// Frame boxes: the five rectangles of a box drawn by the frame render and read back through
// the decoder, worked by hand; corners in any order; the release with and without kept boxes;
// a full box table; the header and race title boxes sized around text measured by fakes.
#include "game/ui/frame_boxes.h"

#include <gtest/gtest.h>

#include "game/core_services/queue_lock.h"
#include "game/core_services/sprite_desc_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/game/ui/element_machine.h"

namespace ui_test {
namespace {

using runtime::mem_s16;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
namespace sd = game::sprite_desc;
namespace box = game::ui_box;

constexpr std::uint32_t kParts[5] = {box::kTop, box::kLeft, box::kInterior, box::kRight, box::kBottom};

struct Rect {
    std::int32_t x, y, w, h;
    bool operator==(const Rect&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "(" << r.x << "," << r.y << " " << r.w << "x" << r.h << ")";
}

class FrameBoxes : public ElementTest {
protected:
    FrameBoxes() {
        game::create_queue_lock(rdram(), &ctx(), game::g_text_lock_queue.address, game::g_text_lock_buffer.address);
        calls_.add("font_select", game::routine::font_select, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "font_select(" + std::to_string(static_cast<std::int32_t>(ctx->r[runtime::kS2])) + ")";
        });
        calls_.add("text_width", game::routine::text_width);
        calls_.add("text_line_height", game::routine::text_line_height);
        calls_.add("text_sprintf", game::routine::text_sprintf);
    }

    std::uint32_t create(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint32_t alpha = 176,
                         std::uint32_t keep = 0) {
        return call().s32(x0).s32(y0).s32(x1).s32(y1).u32(alpha).u32(0).u32(0).u32(keep).call(
            game::routine::ui_box_create);
    }
    // The five descriptors' rectangles in the order top, left, interior, right, bottom.
    std::vector<Rect> parts(std::uint32_t b) {
        std::vector<Rect> rects;
        for (std::uint32_t part : kParts) {
            const std::uint32_t d = mem_u32(rdram(), b + part);
            rects.push_back({mem_s16(rdram(), d + sd::kX), mem_s16(rdram(), d + sd::kY),
                             mem_s16(rdram(), d + sd::kWidth), mem_s16(rdram(), d + sd::kHeight)});
        }
        return rects;
    }
};

TEST_F(FrameBoxes, ABoxDrawsItsFiveRectanglesInItsColours) {
    const std::uint32_t b = create(110, 56, 100, 50, 176);
    ASSERT_EQ(b, game::ui_box_record(0));
    const render_test::DecodedList list = render_sprites();
    // Fill rectangles: lower-right corner (exclusive) and upper-left corner in quarter pixels.
    // Top 10 x 1 at (100, 50); left 1 x 4 at (100, 51); interior 8 x 4 at (101, 51); right 1 x 4
    // at (109, 51); bottom 10 x 1 at (100, 55).
    std::vector<std::string> fills;
    std::vector<std::uint32_t> colours;
    std::uint32_t colour = 0;
    for (const render_test::DecodedCommand& c : list.commands) {
        if (c.opcode() == 0xFA) colour = c.w1;
        if (c.opcode() != 0xF6) continue;
        fills.push_back(render_test::command_words(c.w0, c.w1));
        colours.push_back(colour);
    }
    EXPECT_EQ(fills, (std::vector<std::string>{"F61B80CC 001900C8", "F61940DC 001900CC", "F61B40DC 001940CC",
                                               "F61B80DC 001B40CC", "F61B80E0 001900DC"}));
    // The frame in blue 192, the interior in blue 16, both at the box's alpha.
    EXPECT_EQ(colours, (std::vector<std::uint32_t>{0x0000C0B0u, 0x0000C0B0u, 0x000010B0u, 0x0000C0B0u, 0x0000C0B0u}));
}

TEST_F(FrameBoxes, CornersInAnyOrderGiveTheSameBox) {
    const std::vector<Rect> expected{
        {100, 50, 10, 1}, {100, 51, 1, 4}, {101, 51, 8, 4}, {109, 51, 1, 4}, {100, 55, 10, 1}};
    struct Corners {
        std::int32_t x0, y0, x1, y1;
    };
    for (const Corners& c :
         {Corners{100, 50, 110, 56}, Corners{110, 56, 100, 50}, Corners{110, 50, 100, 56}, Corners{100, 56, 110, 50}}) {
        const std::uint32_t b = create(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(parts(b), expected) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
        call().u32(b).s32(c.x1).s32(c.y1).s32(c.x0).s32(c.y0).call(game::routine::ui_box_set_rect);
        EXPECT_EQ(parts(b), expected);
    }
    // The colour words point at the box's own colour bytes; the top edge names the box.
    const std::uint32_t b = game::ui_box_record(0);
    EXPECT_EQ(mem_u32(rdram(), mem_u32(rdram(), b + box::kInterior) + sd::kWord04), b + box::kInteriorColour);
    EXPECT_EQ(mem_u32(rdram(), mem_u32(rdram(), b + box::kLeft) + sd::kWord04), b + box::kFrameColour);
    EXPECT_EQ(mem_u32(rdram(), mem_u32(rdram(), b + box::kTop) + sd::kUser), b);
    EXPECT_EQ(mem_u32(rdram(), mem_u32(rdram(), b + box::kBottom) + sd::kUser), 0u);
}

TEST_F(FrameBoxes, ReleasingFreesTheBoxesNotKeptThenAll) {
    const std::uint32_t plain = create(0, 0, 20, 20, 100, 0);
    const std::uint32_t kept = create(0, 0, 20, 20, 100, 1);
    const std::uint32_t other = create(0, 0, 20, 20, 100, 0);
    EXPECT_EQ(desc_count(), 15u);
    call().u32(0).call(game::routine::ui_boxes_release);
    EXPECT_EQ(desc_count(), 5u);
    EXPECT_EQ(mem_u8(rdram(), plain + box::kInUse), 0u);
    EXPECT_EQ(mem_u8(rdram(), other + box::kInUse), 0u);
    EXPECT_EQ(mem_u32(rdram(), plain + box::kInterior), 0u);
    EXPECT_EQ(mem_u8(rdram(), kept + box::kInUse), 1u);
    // The freed records are taken again first.
    EXPECT_EQ(create(0, 0, 1, 1), plain);
    call().u32(1).call(game::routine::ui_boxes_release);
    EXPECT_EQ(desc_count(), 0u);
    EXPECT_EQ(mem_u8(rdram(), kept + box::kInUse), 0u);
}

TEST_F(FrameBoxes, AFullBoxTableGivesZeroAndBoxRoutinesIgnoreZero) {
    for (std::uint32_t i = 0; i < game::kUiBoxCount; ++i) ASSERT_EQ(create(0, 0, 8, 8), game::ui_box_record(i));
    EXPECT_EQ(create(0, 0, 8, 8), 0u);
    EXPECT_EQ(desc_count(), 5 * game::kUiBoxCount);
    call().u32(0).s32(1).s32(2).s32(3).s32(4).call(game::routine::ui_box_set_rect);
    // A pool that runs out inside a box gives back what the box took.
    call().u32(1).call(game::routine::ui_boxes_release);
    for (std::uint32_t i = 0; i < 197; ++i) alloc(0, 0, 0);
    EXPECT_EQ(create(0, 0, 8, 8), 0u);
    EXPECT_EQ(desc_count(), 197u);
    EXPECT_EQ(mem_u8(rdram(), game::ui_box_record(0) + box::kInUse), 0u);
}

TEST_F(FrameBoxes, TheHeaderBoxIsSizedAroundItsTextInFont13) {
    calls_["text_width"].returns({41, 10});
    calls_["text_line_height"].returns({9});
    call().call(game::routine::ui_header_box_update);
    const std::uint32_t b = mem_u32(rdram(), game::g_header_box.address);
    ASSERT_EQ(b, game::ui_box_record(0));
    // 152 - 41 / 2 = 132 .. 168 + 20 = 188, 6 .. 9 + 14 = 23.
    EXPECT_EQ(parts(b)[0], (Rect{132, 6, 56, 1}));
    EXPECT_EQ(parts(b)[4], (Rect{132, 22, 56, 1}));
    EXPECT_EQ(mem_u8(rdram(), b + box::kInteriorColour + 3), 176u);
    EXPECT_EQ(calls_.log().front(), "font_select(13)");
    // The next call moves the same box.
    call().call(game::routine::ui_header_box_update);
    EXPECT_EQ(mem_u32(rdram(), game::g_header_box.address), b);
    EXPECT_EQ(parts(b)[0], (Rect{147, 6, 26, 1}));
    EXPECT_EQ(desc_count(), 5u);
}

TEST_F(FrameBoxes, TheRaceTitleBoxFollowsItsTextAndLeavesTheScreenWithoutOne) {
    write_u16(rdram(), game::g_race_title_pos.address, 160);
    write_u16(rdram(), game::g_race_title_pos.address + 2, 30);
    calls_["text_width"].returns({31});
    calls_["text_line_height"].returns({12});
    write_u32(rdram(), game::g_race_state.address, 1);
    call().call(game::routine::race_title_box_update);
    const std::uint32_t b = mem_u32(rdram(), game::g_race_title_box.address);
    ASSERT_NE(b, 0u);
    // 160 - 15 - 8 = 137 .. 160 + 15 + 8 = 183, 30 - 4 = 26 .. 30 + 12 + 4 = 46.
    EXPECT_EQ(parts(b)[0], (Rect{137, 26, 46, 1}));
    EXPECT_EQ(parts(b)[2], (Rect{138, 27, 44, 18}));
    // Race state 6 has no title: the box stays but lies off the screen.
    write_u32(rdram(), game::g_race_state.address, 6);
    call().call(game::routine::race_title_box_update);
    EXPECT_EQ(mem_u32(rdram(), game::g_race_title_box.address), b);
    EXPECT_EQ(parts(b)[0], (Rect{-20, 0, 10, 1}));
}

}  // namespace
}  // namespace ui_test
