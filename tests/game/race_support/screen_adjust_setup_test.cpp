// Opening the screen-position page: the box measured from hand-made texts (every character three
// pixels wide, lines nine high), the front end's scene made once with its images and places, the
// offsets taken from the settings and the cursor's start. Neighbours are recording fakes at their
// guest addresses.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <string>
#include <vector>

#include "game/core_services/scene_nodes.h"
#include "game/race_support/screen_adjust_setup.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/screen_adjust_page.h"
#include "game/ui/text_bank_records.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace screen_adjust_setup_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s32;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;

constexpr std::uint32_t kTexts = 0x80300000u;
constexpr std::uint32_t kGroup = 0x80290000u;

std::string guest_string(const std::uint8_t* rdram, std::uint32_t at) {
    std::string out;
    for (std::uint32_t i = 0; i < 64 && mem_u8(rdram, at + i) != 0; ++i)
        out += static_cast<char>(mem_u8(rdram, at + i));
    return out;
}

class ScreenAdjustSetup : public testing::Test {
protected:
    ScreenAdjustSetup() {
        test_support::GuestMachine::register_rows(game::screen_adjust_setup_rows());
        namespace r = game::routine;
        calls_.add("font", r::font_select_locked, 1);
        calls_.add("width", r::text_width, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "width(" + guest_string(rdram, runtime::arg_u32(rdram, ctx, 0)) + ")";
        });
        calls_.on("width", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            runtime::return_s32(
                ctx, 3 * static_cast<std::int32_t>(guest_string(rdram, runtime::arg_u32(rdram, ctx, 0)).size()));
        });
        calls_.add("line", r::text_line_height).returns({9});
        calls_.add("sprintf", r::text_sprintf);
        calls_.on("sprintf", [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            write_text(runtime::arg_u32(rdram, ctx, 0), guest_string(rdram, runtime::arg_u32(rdram, ctx, 2)) + "|" +
                                                            guest_string(rdram, runtime::arg_u32(rdram, ctx, 3)));
        });
        // The labels of items 0..3 (group 41) and the two strings of item 2's value (group 42).
        const std::vector<std::string> strings = {"AB", "ABCDEFG", "A", "ABCD", "XY", "XYZW"};
        write_u32(rdram(), game::g_text_bank.address + game::text_bank_index::kList1, kTexts);
        write_u16(rdram(), kTexts + 2 * 41, 0);
        write_u16(rdram(), kTexts + 2 * 42, 4);
        write_u32(rdram(), game::g_text_bank.address + game::text_bank_index::kTable2, kTexts + 0x100);
        for (std::uint32_t i = 0; i < strings.size(); ++i) {
            write_u32(rdram(), kTexts + 0x100 + 4 * i, kTexts + 0x200 + 0x20 * i);
            write_text(kTexts + 0x200 + 0x20 * i, strings[i]);
        }
        write_text(game::kAdjustValueText, "-00");
        write_text(game::kAdjustWideValueText, "-000");
    }
    std::uint8_t* rdram() { return m_.rdram(); }
    void write_text(std::uint32_t at, const std::string& text) {
        for (std::size_t i = 0; i <= text.size(); ++i)
            write_u8(rdram(), at + static_cast<std::uint32_t>(i), i < text.size() ? text[i] : 0);
    }
    void show(std::array<std::uint8_t, 4> flags) {
        for (std::uint32_t i = 0; i < 4; ++i) write_u8(rdram(), game::g_adjust_item_shown.address + i, flags[i]);
    }
    std::int32_t box(std::uint32_t word) { return mem_s32(rdram(), game::g_adjust_list_rect.address + 4 * word); }

    test_support::GuestMachine m_;
    test_support::RecordedCalls calls_;
};

TEST_F(ScreenAdjustSetup, TheBoxIsCentredAroundTheWidestLabelAndValueOfTheShownItems) {
    struct Case {
        const char* what;
        std::array<std::uint8_t, 4> shown;
        std::int32_t left, width, height, column;
    };
    // Labels 6, 21, 3, 12 wide; values 9 ("-00", 12 when wider than the widest so far) and item
    // 2's "XY|XYZW" 21; width = labels + values + 10.
    const Case cases[] = {
        {"every item", {1, 1, 1, 1}, 134, 52, 36, 160},
        {"item 1 alone: an odd width leaves the extra pixel on the right", {0, 1, 0, 0}, 139, 43, 9, 165},
        {"item 2 alone", {0, 0, 1, 0}, 143, 34, 9, 151},
        {"a flag other than 1 is not shown", {1, 2, 0, 0}, 146, 28, 9, 157},
        {"nothing shown", {0, 0, 0, 0}, 155, 10, 0, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        show(c.shown);
        m_.call().call(game::routine::screen_adjust_layout_measure);
        EXPECT_EQ(box(0), c.left);
        EXPECT_EQ(box(1), c.width);
        EXPECT_EQ(box(2), c.height);
        EXPECT_EQ(mem_s32(rdram(), game::g_adjust_column_x.address), c.column);
    }
    EXPECT_EQ(calls_.log().front(), "font(11)") << "the items' font, chosen before measuring";
}

class ScreenAdjustBuild : public testing::Test {
protected:
    ScreenAdjustBuild() {
        test_support::GuestMachine::register_rows(game::screen_adjust_setup_rows());
        namespace r = game::routine;
        calls_.add("measure", r::screen_adjust_layout_measure);
        calls_.add("helpers", r::screen_helpers_create);
        calls_.add("find", r::object_def_find, 4);
        calls_.on("find", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            runtime::return_u32(ctx, 0x1000u + mem_u8(rdram, runtime::arg_u32(rdram, ctx, 0)) - 'a');
        });
        calls_.add("node", r::scene_node_create, 4);
        calls_.on("node",
                  [this](std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_s32(ctx, next_node_++); });
        calls_.add("image", r::image_asset_find, 5);
        calls_.on("image", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            const std::uint32_t name = runtime::arg_u32(rdram, ctx, 0);
            runtime::return_u32(ctx, name == game::kAdjustBackImage ? 0 : 0x80280000u + (name & 0xFF));
        });
        calls_.add("texture", r::scene_node_set_texture, 3);
        calls_.add("tilt", r::mat3_post_rotate_x, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "tilt(" + std::to_string(runtime::fpr_float(*ctx, 12)) + "," +
                   std::to_string((runtime::arg_u32(rdram, ctx, 1) - game::g_adjust_items.address) / 64) + ")";
        });
        calls_.add("scale", r::mat3_scale, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "scale(" + std::to_string((runtime::arg_u32(rdram, ctx, 0) - game::g_adjust_items.address) / 64) +
                   "," + std::to_string(std::bit_cast<float>(runtime::arg_u32(rdram, ctx, 2))) + ")";
        });
        calls_.add("views", r::views_reset_all);
        calls_.add("group", r::sprite_desc_group_create, 4).returns({kGroup});
        calls_.add("clear_input", r::players_clear_input);
        for (std::uint32_t k = 0; k < 12; ++k) {
            write_u32(rdram(), entry(k), k % 9);
            write_u32(rdram(), entry(k) + 4, 0xFFFFFFFFu);
        }
        for (std::uint32_t m = 0; m < 9; ++m) {
            write_u32(rdram(), game::kAdjustModelNames + 4 * m, kNames + 8 * m);
            write_u8(rdram(), kNames + 8 * m, static_cast<std::uint8_t>('a' + m));
        }
        for (std::uint32_t i = 0; i < 9; ++i)
            runtime::write_f32(rdram(), game::kIdentityMatrix + 4 * i, i % 4 == 0 ? 1.0f : 0.0f);
        runtime::write_f32(rdram(), game::kAdjustSceneTilt, 0.25f);
        runtime::write_f32(rdram(), game::kAdjustSceneY, -40.0f);
        runtime::write_f32(rdram(), game::kAdjustBackX, -70.0f);
        runtime::write_f32(rdram(), game::kAdjustScreenX, 70.0f);
        write_u32(rdram(), game::g_adjust_node_colour.address, 0x11223344u);
        write_u8(rdram(), game::g_resource_slot_count.address, 6);
        write_u8(rdram(), game::g_settings.address + 20, 0xFB);
        write_u8(rdram(), game::g_settings.address + 19, 7);
        for (const game::GuestGlobal& g :
             {game::g_adjust_info_shown, game::g_adjust_question_shown, game::g_adjust_choice})
            write_u8(rdram(), g.address, 1);
        write_u32(rdram(), game::g_screen_adjust_leave.address, 5);
        for (std::uint32_t i = 0; i < 4; ++i) write_u8(rdram(), game::g_adjust_item_shown.address + i, 1);
    }
    static constexpr std::uint32_t kNames = 0x80310000u;
    std::uint8_t* rdram() { return m_.rdram(); }
    static std::uint32_t entry(std::uint32_t k) { return game::g_adjust_items.address + 64 * k; }
    void build(std::uint32_t mode) {
        write_u32(rdram(), game::g_game_mode.address, mode);
        m_.call().call(game::routine::screen_adjust_screen_build);
    }
    std::vector<std::string> logged(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& line : calls_.log())
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }

    test_support::GuestMachine m_;
    test_support::RecordedCalls calls_;
    std::int32_t next_node_ = 20;
};

TEST_F(ScreenAdjustBuild, InTheFrontEndTheSceneIsMadeForEntriesWithoutNodesAndPlaced) {
    write_u32(rdram(), entry(3) + 4, 7);
    runtime::write_f32(rdram(), entry(3) + 0x0C, 5.0f);
    build(0x10);
    const std::vector<std::string> nodes = logged("node(");
    ASSERT_EQ(nodes.size(), 11u) << "entry 3 keeps its node";
    const auto matrix = [](std::uint32_t k) { return std::to_string(static_cast<std::int32_t>(entry(k) + 0x0C)); };
    EXPECT_EQ(nodes[0], "node(4096," + matrix(0) + ",-1,270336)") << "models 0..2 with flags 0x42000";
    EXPECT_EQ(nodes[3], "node(4100," + matrix(4) + ",-1,0)");
    EXPECT_EQ(nodes[10], "node(4098," + matrix(11) + ",-1,270336)") << "entry 11 is model 2";
    EXPECT_EQ(logged("find(").front(), "find(" + std::to_string(static_cast<std::int32_t>(kNames)) + ",0,5,1)");
    EXPECT_EQ(mem_s32(rdram(), entry(0) + 4), 20);
    EXPECT_EQ(mem_s32(rdram(), entry(4) + 4), 23);
    EXPECT_EQ(mem_s32(rdram(), entry(3) + 4), 7);
    EXPECT_EQ(mem_f32(rdram(), entry(3) + 0x0C), 5.0f) << "an entry with a node is left as it is";
    EXPECT_EQ(mem_f32(rdram(), entry(4) + 0x0C), 1.0f);
    EXPECT_EQ(mem_u32(rdram(), game::scene_node_address(23) + game::scene_node::kColour), 0x11223344u);

    // Entry 8 is node 27, entry 11 node 30; the back image is not in the resources.
    EXPECT_EQ(logged("texture("),
              (std::vector<std::string>{
                  "texture(27," + std::to_string(static_cast<std::int32_t>(0x80280000u + 0x8C)) + ",-1)",
                  "texture(30," + std::to_string(static_cast<std::int32_t>(0x80280000u + 0x98)) + ",-1)"}));
    EXPECT_EQ(logged("tilt("),
              (std::vector<std::string>{"tilt(0.250000,9)", "tilt(0.250000,10)", "tilt(0.250000,11)"}));
    EXPECT_EQ(logged("scale("), (std::vector<std::string>{"scale(9,0.500000)"}));
    const float places[3][3] = {{-70.0f, -40.0f, 100.0f}, {70.0f, -40.0f, 100.0f}, {0.0f, 115.0f, 200.0f}};
    for (std::uint32_t k = 9; k < 12; ++k)
        for (std::uint32_t a = 0; a < 3; ++a) EXPECT_EQ(mem_f32(rdram(), entry(k) + 0x30 + 4 * a), places[k - 9][a]);
    EXPECT_EQ(mem_u32(rdram(), game::g_adjust_active.address), 1u);
    EXPECT_EQ(mem_u32(rdram(), game::g_adjust_snap.address), 1u);
    const std::vector<std::string> log = calls_.log();
    EXPECT_EQ(log.front(), "measure");
    EXPECT_EQ(log[1], "helpers");
    ASSERT_EQ(logged("group(").size(), 1u);
    EXPECT_EQ(logged("group(").front(),
              "group(0,0," + std::to_string(static_cast<std::int32_t>(game::kAdjustSceneTemplate)) + ",2)");
    EXPECT_EQ(log[log.size() - 3], "views");
    EXPECT_EQ(log.back(), "clear_input");
}

TEST_F(ScreenAdjustBuild, OutsideTheFrontEndNoSceneIsMadeAndThePlainTemplateIsUsed) {
    build(0x00200000);
    EXPECT_EQ(
        calls_.log(),
        (std::vector<std::string>{
            "measure", "group(0,0," + std::to_string(static_cast<std::int32_t>(game::kAdjustPlainTemplate)) + ",2)",
            "clear_input"}));
    EXPECT_EQ(mem_u32(rdram(), game::g_adjust_page_group.address), kGroup);
    EXPECT_EQ(mem_s32(rdram(), game::g_screen_adjust_offset0.address), -5) << "setting 20, signed";
    EXPECT_EQ(mem_s32(rdram(), game::g_screen_adjust_offset1.address), 7) << "setting 19";
    EXPECT_EQ(mem_u8(rdram(), game::g_settings_live.address), 1u);
    for (const game::GuestGlobal& g : {game::g_adjust_info_shown, game::g_adjust_question_shown, game::g_adjust_choice})
        EXPECT_EQ(mem_u8(rdram(), g.address), 0u) << g.name;
    EXPECT_EQ(mem_u32(rdram(), game::g_screen_adjust_leave.address), 0u);
    EXPECT_EQ(mem_u8(rdram(), game::g_adjust_page_open.address), 1u);
    EXPECT_EQ(mem_s32(rdram(), entry(0) + 4), -1);
}

TEST_F(ScreenAdjustBuild, TheCursorStaysOnAShownItemOrMovesToTheNextShownOneOrItemZero) {
    struct Case {
        std::array<std::uint8_t, 4> shown;
        std::int32_t selected, expected;
    };
    const Case cases[] = {
        {{1, 1, 1, 1}, 2, 2}, {{1, 0, 0, 1}, 1, 3}, {{1, 0, 0, 0}, 1, 0},  {{0, 0, 0, 0}, 0, 0},
        {{0, 1, 0, 0}, 3, 0}, {{0, 0, 2, 0}, 2, 2}, {{0, 0, 1, 0}, -1, 2}, {{1, 1, 0, 0}, 7, 0},
    };
    for (const Case& c : cases) {
        for (std::uint32_t i = 0; i < 4; ++i) write_u8(rdram(), game::g_adjust_item_shown.address + i, c.shown[i]);
        write_u32(rdram(), game::g_adjust_selected.address, static_cast<std::uint32_t>(c.selected));
        build(0);
        EXPECT_EQ(mem_s32(rdram(), game::g_adjust_selected.address), c.expected) << "selected " << c.selected;
    }
}

}  // namespace
}  // namespace screen_adjust_setup_test
