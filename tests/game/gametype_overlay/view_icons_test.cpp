// Game type 6's view icons frame by frame with recording node, matrix and unprojection fakes:
// item icons replaced by kind (kind 7 scaled and placed deeper, kind 8 none), flag icons by the
// flag word's bits, side icons made once, every icon placed under its screen point, only the views
// in use touched; and the uses-left texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "game/gametype_overlay/hud_display.h"
#include "game/gametype_overlay/overlay_vehicle_fields.h"
#include "game/gametype_overlay/view_icons.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "game/ui/text_strings.h"
#include "tests/game/gametype_overlay/overlay_machine.h"

namespace gametype_overlay_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s16;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
namespace ov = game::overlay_vehicle;
namespace ic = game::overlay_icon;

// Runs the item, flag and side icon updates and the uses-left display on guest memory filled with
// distinct points, scales and names, and checks the calls they make. An icon is a record with a
// kind, a scene node and a matrix: the update compares the kind with the vehicle's state, replaces
// the node if needed, then scales, turns and places the matrix for its view. The fixture starts
// every record without an icon, hold() changes what a vehicle carries, and run() returns the log
// of one update. Records last between runs, which is how the tests see that nodes are kept.
constexpr std::uint32_t kNames = core_services_test::kScratch;

// Formats a call whose one number comes in floating-point register 12. %g drops trailing zeros, so
// 2.0 is logged as 2 and the expected strings are written that way.
std::string icon_call(const char* name, runtime::GuestCpuContext* ctx) {
    char text[48];
    std::snprintf(text, sizeof(text), "%s(%g)", name, runtime::fpr_float(*ctx, 12));
    return text;
}

class ViewIcons : public OverlayTest {
protected:
    ViewIcons() {
        test_support::GuestMachine::register_rows(game::view_icon_rows());
        test_support::GuestMachine::register_rows(game::text_string_rows());
        write_u32(rdram(), game::g_game_type.address, 6);
        set_players(2);
        write_u16(rdram(), game::g_view_count.address, 2);
        // New nodes are numbered from 60, so when both views get an icon in one run, view 0 has
        // node 60 and view 1 has 61.
        record_node_calls(60);
        // The scale comes as float bits in the third integer argument, unlike the angles of spin
        // and tilt, which come in a floating-point register, so this fake reads it in another way.
        calls_.add("scale", game::routine::mat3_scale, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            char text[48];
            std::snprintf(text, sizeof(text), "scale(%X,%g)", runtime::arg_u32(rdram, ctx, 0),
                          runtime::arg_f32_bits(rdram, ctx, 2));
            return std::string(text);
        });
        calls_.add("spin", game::routine::mat3_rotate_y,
                   [](std::uint8_t*, runtime::GuestCpuContext* ctx) { return icon_call("spin", ctx); });
        calls_.add("tilt", game::routine::mat3_rotate_x,
                   [](std::uint8_t*, runtime::GuestCpuContext* ctx) { return icon_call("tilt", ctx); });
        calls_.add(
            "place", game::routine::unproject_screen_point, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
                // The screen point is passed by address as two 16-bit numbers, x and then y, so
                // both are read while the call runs. The last number logged is the depth.
                const std::uint32_t point = runtime::arg_u32(rdram, ctx, 1);
                char text[64];
                std::snprintf(text, sizeof(text), "place(%d,%d,%d,%g)", runtime::arg_s32(rdram, ctx, 0),
                              mem_s16(rdram, point), mem_s16(rdram, point + 2), runtime::arg_f32_bits(rdram, ctx, 3));
                return std::string(text);
            });
        calls_.add("find", game::routine::object_def_find, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "find(" + guest_text(rdram, runtime::arg_u32(rdram, ctx, 0)) + ")";
        });
        // 0x4444 is the 17476 of the expected add call, which ties the definition found by name to
        // the node made from it.
        calls_["find"].returns({0x4444});
        // Each scale has a value of its own, so the number in a scale entry tells which of them
        // was used.
        write_f32(rdram(), game::kOverlayBItemIconScale, 2.0f);
        write_f32(rdram(), game::kOverlayBItemIconScaleKind7, 3.0f);
        write_f32(rdram(), game::kOverlayBFlagIconScale, 4.0f);
        write_f32(rdram(), game::kOverlayBSideIconScale, 5.0f);
        write_f32(rdram(), game::kOverlayBSideIconScaleMany, 6.0f);
        write_f32(rdram(), game::kOverlayBSideIconTilt, 0.25f);
        write_f32(rdram(), game::g_display_spin_angle.address, 0.5f);
        write_u32(rdram(), game::kOverlayBItemIconColour, 0xAABBCCDDu);
        for (std::uint32_t i = 0; i < 4; ++i) {
            // View 0 gets mask 16 and view 1 gets 32. These differ from the view indexes, so the
            // show calls prove that this table was read.
            write_u32(rdram(), game::kOverlayBViewMasks + 4 * i, 0x10u << i);
            // Row of two views: item points (10 + i, 20), flag points (30 + i, 40), score words.
            write_u16(rdram(), game::kOverlayBItemIconPoints + 16 + 4 * i, static_cast<std::uint16_t>(10 + i));
            // A row is four points of 4 bytes, so the row for two views starts at byte 16. Score
            // places take 8 bytes each, so theirs starts at 32.
            write_u16(rdram(), game::kOverlayBItemIconPoints + 16 + 4 * i + 2, 20);
            write_u16(rdram(), game::kOverlayBFlagIconPoints + 16 + 4 * i, static_cast<std::uint16_t>(30 + i));
            write_u16(rdram(), game::kOverlayBFlagIconPoints + 16 + 4 * i + 2, 40);
            // The high half is filled on purpose: 0x10000 + 51 must come out as 51 when only the
            // low 16 bits are used.
            write_u32(rdram(), game::kOverlayBScorePlaces + 32 + 8 * i, 0x10000u + 50 + i);
            write_u32(rdram(), game::kOverlayBScorePlaces + 32 + 8 * i + 4, 0x20000u + 60);
            write_u32(rdram(), game::kOverlayBSideIconNames + 4 * i, kNames + 16 * i);
            put_text(rdram(), kNames + 16 * i, "SIDE" + std::to_string(i));
        }
        put_text(rdram(), kNames + 0x80, "FLAG1");
        put_text(rdram(), kNames + 0x90, "FLAG2");
        // Names start at entry 1, because flag kind 0 means no icon and looks nothing up.
        write_u32(rdram(), game::kOverlayBFlagIconNames + 4, kNames + 0x80);
        write_u32(rdram(), game::kOverlayBFlagIconNames + 8, kNames + 0x90);
        // Item kind k has its handle at entry 216 + k, so kind 2 gives 0x702 = 1794 and kind 7
        // gives 0x707 = 1799 in the add calls.
        for (std::uint32_t k = 0; k < 8; ++k)
            write_u16(rdram(), game::g_object_handle_table.address + 2 * (216 + k),
                      static_cast<std::uint16_t>(0x700 + k));
        // The display set-up's reset values.
        for (std::uint32_t i = 0; i < 4; ++i) {
            // Having no icon is written differently in each record: item kind 8, flag kind 0 and
            // side kind -1. The item and flag nodes are -1 as well, so the first update has
            // nothing to free.
            write_u16(rdram(), item_icon(i) + ic::kKind, 8);
            write_u16(rdram(), item_icon(i) + ic::kNode, 0xFFFF);
            write_u16(rdram(), flag_icon(i) + ic::kKind, 0);
            write_u16(rdram(), flag_icon(i) + ic::kNode, 0xFFFF);
            write_u16(rdram(), side_icon(i) + ic::kKind, 0xFFFF);
        }
    }
    std::uint32_t item_icon(std::uint32_t i) const { return game::g_overlay_b_player_slots.address + ic::kSize * i; }
    std::uint32_t flag_icon(std::uint32_t i) const { return game::g_overlay_b_flag_icons.address + ic::kSize * i; }
    std::uint32_t side_icon(std::uint32_t i) const { return game::g_overlay_b_score_icons.address + ic::kSize * i; }
    // Changes only the vehicle. The icon record follows when the next update compares its kind
    // with this one.
    void hold(std::uint32_t i, std::uint8_t kind, std::int8_t uses = 1) {
        write_u8(rdram(), vehicle(i) + ov::kItemKind, kind);
        write_u8(rdram(), vehicle(i) + ov::kItemUses, static_cast<std::uint8_t>(uses));
    }
    // The add calls log a matrix address as a signed decimal and the scale calls log a view record
    // in hexadecimal, so at() and view() format their addresses differently to match.
    static std::string at(std::uint32_t address) { return std::to_string(static_cast<std::int32_t>(address)); }
    static std::string view(std::uint32_t i) {
        char text[16];
        std::snprintf(text, sizeof(text), "%X", game::g_view_records.address + 152 * i);
        return text;
    }
};

TEST_F(ViewIcons, ItemIconsAreMadeForTheKindHeldAndPlacedUnderTheirPoint) {
    hold(0, 2);
    hold(1, 7);
    // A new icon takes seven calls, and their order is compared too: the node is hidden with mask
    // 15 before it is shown with its own view's mask, and the matrix is scaled and spun before it
    // is placed.
    const Log log = run(game::routine::overlay_b_func_80391864);
    EXPECT_EQ(log, (Log{
                       "add(1794," + at(item_icon(0) + 4) + ",-1,270336)", "colour(60,AABBCCDD)", "hide(60,1,15)",
                       "show(60,0,16)", "scale(" + view(0) + ",2)", "spin(0.5)", "place(0,10,20,2)",
                       "add(1799," + at(item_icon(1) + 4) + ",-1,270336)", "colour(61,AABBCCDD)", "hide(61,1,15)",
                       "show(61,0,32)",
                       "scale(" + view(1) + ",3)",  // kind 7: its own scale
                       "spin(0.5)",
                       "place(1,11,20,5.75)",  // and deeper
                   }));
    EXPECT_EQ(mem_s16(rdram(), item_icon(0) + ic::kNode), 60);
    EXPECT_EQ(mem_f32(rdram(), game::g_scene_nodes.address + 68 * 60 + 0x10), 1.5f);
    // The same kind next frame keeps the node; a new kind replaces it; kind 8 and unknown kinds
    // show none.
    hold(0, 2);
    // Only view 1 changes, from kind 7 to kind 3, so view 0 must get by with the matrix calls
    // alone.
    hold(1, 3);
    Log next = run(game::routine::overlay_b_func_80391864);
    EXPECT_EQ(std::count(next.begin(), next.end(), "free(61)"), 1);
    EXPECT_EQ(std::count(next.begin(), next.end(), "add(1795," + at(item_icon(1) + 4) + ",-1,270336)"), 1);
    // View 0 logs scale, spin and place. View 1 logs the free and then the seven calls of a new
    // icon, so the total is 3 + 8 = 11.
    EXPECT_EQ(next.size(), 3u + 8u);
    // Kinds 9 and 0xF0 are stored as 8, so the record has a single value for no item. From the
    // second round on there is no node left, and still none may be made.
    for (std::uint8_t nothing : {8, 9, 0xF0}) {
        hold(0, nothing);
        next = run(game::routine::overlay_b_func_80391864);
        EXPECT_EQ(mem_s16(rdram(), item_icon(0) + ic::kKind), 8);
        EXPECT_EQ(mem_s16(rdram(), item_icon(0) + ic::kNode), -1);
        EXPECT_EQ(std::count_if(next.begin(), next.end(), [](const std::string& l) { return l.rfind("add(", 0) == 0; }),
                  0);
    }
}

TEST_F(ViewIcons, TheFlagIconFollowsTheFlagWordsTwoBits) {
    struct Case {
        std::uint32_t word;
        std::int16_t kind;
        const char* name;
    };
    // Bit 0 wins when both are set, so 0x3 gives FLAG1. Other bits are ignored: 0x4 gives no icon,
    // and 0x12 counts as 0x2.
    const Case cases[] = {{0x0, 0, nullptr}, {0x1, 1, "FLAG1"}, {0x2, 2, "FLAG2"},
                          {0x3, 1, "FLAG1"}, {0x4, 0, nullptr}, {0x12, 2, "FLAG2"}};
    write_u16(rdram(), game::g_view_count.address, 1);
    // With one view in use the first row of points applies, and the fixture fills only the second,
    // so this point is set here.
    write_u16(rdram(), game::kOverlayBFlagIconPoints, 30);
    write_u16(rdram(), game::kOverlayBFlagIconPoints + 2, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        write_u32(rdram(), vehicle(0) + ov::kFlags, c.word);
        const Log log = run(game::routine::overlay_b_flag_icons_update);
        EXPECT_EQ(mem_s16(rdram(), flag_icon(0) + ic::kKind), c.kind);
        const bool made = c.name != nullptr;
        EXPECT_EQ(std::count(log.begin(), log.end(), std::string("find(") + (made ? c.name : "") + ")"), made ? 1 : 0);
        // The matrix is scaled and placed even in the cases without a flag, so this check and the
        // next hold for every row of the table.
        EXPECT_EQ(log.back(), "place(0,30,40,2)");
        EXPECT_EQ(std::count(log.begin(), log.end(), "scale(" + view(0) + ",4)"), 1);
        // Back to no flag before the next case, so every case starts from none.
        write_u32(rdram(), vehicle(0) + ov::kFlags, 0);
        run(game::routine::overlay_b_flag_icons_update);
    }
    EXPECT_EQ(mem_s16(rdram(), flag_icon(1) + ic::kNode), -1);  // view 1 is not in use
}

TEST_F(ViewIcons, SideIconsAreMadeOnceAndPlacedAtTheLowHalvesOfTheScorePlaces) {
    // Vehicle 1 is moved to side 3, so its icon must be looked up as SIDE3. SIDE1 would mean that
    // the vehicle's index was used in place of its side.
    write_u8(rdram(), game::kVehicleSides + 1, 3);
    Log log = run(game::routine::overlay_b_hud_draw);
    EXPECT_EQ(std::count(log.begin(), log.end(), "find(SIDE0)"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "find(SIDE3)"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "add(17476," + at(side_icon(1) + 4) + ",-1,0)"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "scale(" + view(1) + ",5)"), 1);
    // One tilt for each of the two views in use.
    EXPECT_EQ(std::count(log.begin(), log.end(), "tilt(0.25)"), 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "place(1,51,60,2)"), 1);
    EXPECT_NE(mem_s16(rdram(), side_icon(1)), -1);
    // A third player changes the scale from 5 to 6. The icons made in the first run are kept, so
    // no name is looked up again.
    set_players(3);
    log = run(game::routine::overlay_b_hud_draw);
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("find(", 0) == 0; }), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "scale(" + view(0) + ",6)"), 1);
    // Other game types draw nothing here.
    write_u32(rdram(), game::g_game_type.address, 2);
    EXPECT_TRUE(run(game::routine::overlay_b_hud_draw).empty());
}

TEST_F(ViewIcons, UsesLeftAreDrawnShadowedBesideItemsThatHaveThem) {
    calls_.add("draw", game::routine::text_draw, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        return "draw(" + std::to_string(runtime::arg_s32(rdram, ctx, 0)) + "," +
               std::to_string(runtime::arg_s32(rdram, ctx, 1)) + "," +
               guest_text(rdram, runtime::arg_u32(rdram, ctx, 2)) + ")";
    });
    calls_.add("ink", game::routine::text_set_color_index, 1);
    calls_.add("font", game::routine::font_select_locked, 1);
    calls_.add("align", game::routine::text_set_align, 2);
    calls_.add("depth", game::routine::text_set_depth,
               [](std::uint8_t*, runtime::GuestCpuContext* ctx) { return icon_call("depth", ctx); });
    put_text(rdram(), game::kOverlayBUsesFormat, "x%d");
    set_players(3);
    // Three views select the third row of points, which starts at byte 32. Only x is filled in
    // below, so the texts are drawn at y = 0 and their shadows at y = 1.
    write_u16(rdram(), game::g_view_count.address, 3);
    for (std::uint32_t i = 0; i < 4; ++i)
        write_u16(rdram(), game::kOverlayBItemIconPoints + 32 + 4 * i, static_cast<std::uint16_t>(100 + i));
    // Vehicle 0 has two uses left. Vehicle 1 holds the kind for no item with -1 uses and gets no
    // text. Vehicle 2 has 0 uses, which is still a count and is drawn as x0.
    hold(0, 4, 2);
    hold(1, 8, -1);
    hold(2, 1, 0);
    // Each text is drawn first in colour 0 one step right and down, then in colour 1 at the item's
    // point, so 101,1 comes before 100,0. After 100 the log goes on with 102, as vehicle 1's point
    // at 101 is passed over.
    EXPECT_EQ(run(game::routine::overlay_b_item_uses_draw),
              (Log{"depth(0)", "font(10)", "align(1,1)", "ink(0)", "draw(101,1,x2)", "ink(1)", "draw(100,0,x2)",
                   "ink(0)", "draw(103,1,x0)", "ink(1)", "draw(102,0,x0)", "align(0,3)", "depth(-1)"}));
}

}  // namespace
}  // namespace gametype_overlay_test
