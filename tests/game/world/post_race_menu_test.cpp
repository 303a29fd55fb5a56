// The post-race menu against recording fakes: the items each game type offers, where the
// cursor starts and how it wraps, the boxes measured from the fonts' widths, the sub-page,
// retrying, leaving with each item's origin, and the abort.
#include "game/world/post_race_menu.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/core_services/vehicle_records.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/ui/text_bank_records.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace world_test {
namespace {

using runtime::mem_s32;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;

// Each block has its own address, so a wrong pointer shows up in the log as a different number or
// name. kGroup and kSplitGroup are handles that the tests only compare; nothing is stored behind
// them.
constexpr std::uint32_t kMessages = 0x80300000u;
constexpr std::uint32_t kTitle = 0x80301000u;
constexpr std::uint32_t kGroups = 0x80302000u;
constexpr std::uint32_t kStrings = 0x80303000u;
// The texts hold no characters here. Item i is known by its address alone, kItemTexts + 0x40 * i,
// which the width fake turns back into i.
constexpr std::uint32_t kItemTexts = 0x80304000u;
constexpr std::uint32_t kGroup = 0x80400000u;
constexpr std::uint32_t kSplitGroup = 0x80410000u;
constexpr std::uint32_t kNode = 0x80420000u;
// The widest item is 5 with 90, which none of the box rows offers. If refused items were measured
// too, type 0's box would take its half width from 90 (45) instead of 81 (40).
constexpr std::int32_t kItemWidths[7] = {40, 51, 60, 75, 81, 90, 33};

// The fixture builds the text bank the menu reads and replaces the routines it calls with fakes
// that log their name and arguments. The tests then compare whole logs, so the order of calls
// matters as much as the calls themselves.
class PostRaceMenu : public ::testing::Test {
protected:
    PostRaceMenu() {
        test_support::GuestMachine::register_rows(game::post_race_menu_rows());
        namespace r = game::routine;
        // Receiving and sending on a queue serve as taking and giving back a lock, so one helper
        // names both directions from the queue address in argument 0. The text lock uses the
        // caller's two names, the sound lock has its own.
        auto queue = [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx, const char* take, const char* give,
                        bool taking) -> std::string {
            const std::uint32_t q = runtime::arg_u32(rdram, ctx, 0);
            if (q == game::g_text_lock_queue.address) return taking ? take : give;
            if (q == game::g_sound_lock.address) return taking ? "slock" : "sunlock";
            // The number logged is the result of a comparison, not a value: send(1) means the
            // message was kNode, send(0) that it was something else.
            if (q == game::g_sound_cmd_queue.address)
                return "send(" + std::to_string(runtime::arg_u32(rdram, ctx, 1) == kNode) + ")";
            // No expected log contains this name, so traffic on an unexpected queue fails the
            // exact comparisons.
            return "other";
        };
        calls_.add("recv", game::os::kRecvMesg, [queue](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return queue(rdram, ctx, "lock", "unlock", true);
        });
        calls_.add("send", game::os::kSendMesg, [queue](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return queue(rdram, ctx, "lock", "unlock", false);
        });
        // Zero stands for a full command pool and is the default in all tests; the retry step
        // replaces it with kNode to see a command filled in and sent.
        calls_.add("alloc", r::sound_cmd_alloc).returns({0});
        // The last number is how many arguments go into the log, here four, as in
        // groupnew(0,0,templates,1). Without it only the name is logged.
        calls_.add("groupnew", r::sprite_desc_group_create, 4).returns({kGroup});
        // Groups are logged by name, so freeing the two in the wrong order, or freeing a stale
        // handle, can be read straight from the log.
        calls_.add("groupfree", r::sprite_desc_group_free, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            const std::uint32_t g = runtime::arg_u32(rdram, ctx, 0);
            return std::string(g == kGroup        ? "groupfree(menu)"
                               : g == kSplitGroup ? "groupfree(split)"
                                                  : "groupfree(?)");
        });
        calls_.add("flash", r::vehicles_flash_update);
        // The font number is read from register S2, not from an argument slot, so this fake
        // depends on the caller having it there at the time of the call.
        calls_.add("font", r::font_select, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "font(" + std::to_string(ctx->r[runtime::kS2]) + ")";
        });
        calls_.add("width", r::text_width);
        // This hook gives the answer while the line above gives the log entry. The text at
        // kItemTexts + 0xC0 yields index 3 and so width 75; a text that is neither the title nor
        // one of the seven items would index outside the table.
        calls_.on("width", [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            const std::uint32_t text = runtime::arg_u32(rdram, ctx, 0);
            runtime::return_s32(ctx, text == kTitle ? title_width_ : kItemWidths[(text - kItemTexts) / 0x40]);
        });
        calls_.add("height", r::text_line_height).returns({12});
        calls_.add("box", r::ui_box_create, 8);
        calls_.add("release", r::ui_boxes_release, 1);
        calls_.add("choice", r::menu_sound_choice, 1);
        calls_.add("move", r::menu_sound_move, 1);
        calls_.add("assets", r::race_assets_release, 1);
        calls_.add("free", r::object_free, 2);
        // Freeing moves the list head to the word stored at the start of the freed object, its
        // link to the next one. This is what lets the abort walk on from object to object until
        // the head is 0.
        calls_.on("free", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            write_u32(rdram, game::g_object_list.address, mem_u32(rdram, runtime::arg_u32(rdram, ctx, 0)));
        });
        calls_.add("elements", r::ui_element_list_reset);
        calls_.add("layout", r::view_layout_setup, 1);
        calls_.add("fill", r::framebuffer_clear, 1);
        calls_.add("quit", r::race_quit);

        // The title is found in two steps: the bank names the message table, and entry 63 of that
        // table names the title text.
        write_u32(rdram(), game::g_text_bank.address + game::text_bank_index::kMessages, kMessages);
        write_u32(rdram(), kMessages + 4 * 63, kTitle);
        // The items take one step more: halfword 45 of the group list gives the first string
        // index, 10, so item i is string 10 + i. Item 3 is string 13, whose text is kItemTexts +
        // 0xC0.
        write_u32(rdram(), game::g_text_bank.address + game::text_bank_index::kList1, kGroups);
        write_u16(rdram(), kGroups + 2 * 45, 10);
        write_u32(rdram(), game::g_text_bank.address + game::text_bank_index::kTable2, kStrings);
        for (std::uint32_t i = 0; i < 7; ++i) write_u32(rdram(), kStrings + 4 * (10 + i), kItemTexts + 0x40 * i);
        // The title position is two bytes, x then y. With x 160, a half width of 50 and a margin
        // of 8, the title box runs from 102 to 218.
        write_u8(rdram(), game::g_results_title_pos.address, 160);
        write_u8(rdram(), game::g_results_title_pos.address + 1, 40);
        // The track number comes back as the argument in assets(3).
        write_u8(rdram(), game::g_current_track.address, 3);
    }

    std::uint8_t* rdram() { return machine_.rdram(); }
    void game_type(std::int32_t type) {
        write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(type));
    }
    std::int32_t cursor() { return mem_s32(rdram(), game::g_results_menu_item.address); }
    // The page word is the menu's state: 0 before it is built and after it is left, 1 while the
    // items are shown, 2 on the sub-page.
    std::int32_t state() { return mem_s32(rdram(), game::g_results_page.address); }
    // Clearing first means the returned log covers this one call, even when an earlier call such
    // as allowed() ran on the same machine.
    Log run(std::uint32_t routine) {
        calls_.clear();
        machine_.call().call(routine);
        return calls_.log();
    }
    Log update() { return run(game::routine::post_race_menu_update); }
    // Asks the game's own rule for one item; the first-frame test also uses it to work out how
    // many widths must be measured.
    bool allowed(std::int32_t item) { return machine_.call().s32(item).call(game::routine::game_type_allows) != 0; }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
    // An odd width shows that halving rounds down: 101 becomes 50.
    std::int32_t title_width_ = 101;
};

// The rule is called directly, without building a menu. Item 5 is offered only in the last row,
// where type 3 has its series player finished.
TEST_F(PostRaceMenu, EachGameTypeOffersItsItems) {
    struct Row {
        const char* shows;
        std::int32_t type;
        std::uint8_t series_finished;
        std::string offered;  // one character per item 0..6
    };
    const std::vector<Row> rows = {
        {"type 0", 0, 0, "1101101"},
        {"type 2", 2, 0, "1101101"},
        {"type 1", 1, 0, "0001101"},
        {"type 3, series player running", 3, 0, "1000001"},
        {"type 3, series player finished", 3, 1, "1000011"},
    };
    // The finished flag is read from the vehicle of the course player, so player 4 is named here
    // and the flag is written to vehicle record 4. A rule that looked at vehicle 0 would fail the
    // last row.
    write_u8(rdram(), game::kCoursePlayer, 4);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        game_type(row.type);
        write_u8(rdram(), game::vehicle_record(4) + game::vehicle::kFinished, row.series_finished);
        std::string offered;
        for (std::int32_t item = 0; item < 7; ++item) offered += allowed(item) ? '1' : '0';
        EXPECT_EQ(offered, row.offered);
    }
}

TEST_F(PostRaceMenu, TheFirstFrameBuildsTheBoxesFromTheFontsWidthsAndPutsTheCursorOnTheFirstOfferedItem) {
    struct Row {
        std::int32_t type;
        std::int32_t cursor;
        std::string items_box;
    };
    // Title 101 wide: half 50; 12 high. Items: the widest offered one, halved, and 12 a line.
    const std::vector<Row> rows = {
        {0, 0, "box(112,114,208,182,176,0,0,0)"},
        {1, 3, "box(112,114,208,158,176,0,0,0)"},
        {3, 0, "box(132,114,188,146,176,0,0,0)"},
    };
    // Worked through for type 0: the widest offered item is 81, half 40, plus a margin of 8 gives
    // 160 - 48 = 112 to 208. Five lines of 12 plus 8 give a height of 68, from 114 to 182. Type 3
    // has two items, the wider being 40, hence 132 to 188 and a height of 32.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        game_type(row.type);
        // Both the ready byte and the page are reset, so every row is a first frame again. The
        // cursor is left from the row before: type 3 must bring it back from 3 to 0.
        write_u8(rdram(), game::g_post_race_menu_ready.address, 0);
        write_u32(rdram(), game::g_results_page.address, 0);
        // The font is selected under the text lock, and the lock is given back before anything is
        // measured. The title is measured and boxed completely before the items' font is chosen.
        Log expected = {"lock", "font(13)", "unlock", "width", "height", "box(102,36,218,56,176,0,0,0)",
                        "lock", "font(10)", "unlock"};
        // One width call is expected for each offered item and none for a refused one.
        for (std::int32_t item = 0; item < 7; ++item) {
            if (allowed(item)) expected.push_back("width");
        }
        // The log prints arguments as signed numbers, so the template address has to be converted
        // to a signed value before it can match.
        expected.insert(
            expected.end(),
            {"height", row.items_box,
             "groupnew(0,0," + std::to_string(static_cast<std::int32_t>(game::kPostRaceMenuTemplates)) + ",1)",
             "flash"});
        EXPECT_EQ(update(), expected);
        EXPECT_EQ(cursor(), row.cursor);
        EXPECT_EQ(state(), 1);
        EXPECT_EQ(mem_u32(rdram(), game::g_post_race_menu_group.address), kGroup);
        EXPECT_EQ(mem_u8(rdram(), game::g_post_race_menu_ready.address), 1);
        EXPECT_EQ(update(), (Log{"flash"})) << "later frames build nothing";
    }
}

// Bit 0x400 moves to the previous offered item and 0x800 to the next. From 1 going down, type 0
// lands on 3 because it refuses 2; from 6, type 1 wraps past 0 to 2 and lands on 3.
TEST_F(PostRaceMenu, TheCursorSkipsRefusedItemsAndWrapsAtBothEnds) {
    struct Row {
        std::int32_t type;
        std::int32_t from;
        std::uint32_t direction;
        std::int32_t to;
    };
    // With both bits held (0xC00) the cursor goes from 4 to 3, so the upward bit wins. With no bit
    // it stays and no sound is played.
    const std::vector<Row> rows = {
        {0, 0, 0x400, 6}, {0, 6, 0x800, 0}, {0, 1, 0x800, 3}, {0, 3, 0x400, 1}, {1, 3, 0x400, 6},
        {1, 6, 0x800, 3}, {3, 0, 0x800, 6}, {0, 4, 0xC00, 3}, {0, 4, 0x0, 4},
    };
    write_u32(rdram(), game::g_results_page.address, 1);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.type) + ": " + std::to_string(row.from) + " dir " +
                     std::to_string(row.direction));
        game_type(row.type);
        write_u32(rdram(), game::g_results_menu_item.address, static_cast<std::uint32_t>(row.from));
        write_u32(rdram(), game::g_menu_buttons_repeat.address, row.direction);
        // The input routine is called directly instead of through the update, which is why flash
        // is missing from these logs.
        const Log log = run(game::routine::func_800F87A0);
        EXPECT_EQ(cursor(), row.to);
        // The sound gets the direction bits unchanged, so 0xC00 is logged as move(3072).
        EXPECT_EQ(log, row.direction == 0 ? Log{} : Log{"move(" + std::to_string(row.direction) + ")"});
    }
}

TEST_F(PostRaceMenu, ConfirmingAnItemLeavesWithItsOriginOrRetriesOrOpensTheSubPage) {
    struct Row {
        std::int32_t type;
        std::int32_t item;
        std::uint32_t origin;
    };
    // Item 1 leaves in type 2, while in type 0 it retries, as the second part shows. Type 0 does
    // not offer items 2 and 5; the cursor is placed on them by hand to reach their origins.
    const std::vector<Row> rows = {
        {2, 1, 0x40000u}, {0, 2, 0x40u}, {0, 3, 0x80u}, {0, 4, 0x100u}, {0, 5, 0x4000u}, {0, 6, 0x10u},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item);
        game_type(row.type);
        // Leaving clears the page, the split group and the view count, so each row has to set them
        // up again.
        write_u32(rdram(), game::g_results_page.address, 1);
        write_u32(rdram(), game::g_post_race_menu_group.address, kGroup);
        write_u32(rdram(), game::g_race_hud_aux_descs.address, kSplitGroup);
        write_u32(rdram(), game::g_results_menu_item.address, static_cast<std::uint32_t>(row.item));
        write_u32(rdram(), game::g_menu_buttons_pressed.address, 0x2);
        // The request starts at 0 so that the 4 read afterwards must come from this row and not
        // from the one before.
        write_u32(rdram(), game::g_game_mode_request.address, 0);
        write_u16(rdram(), game::g_view_count.address, 2);
        // The order is the point: sound command first, then the assets, elements and layout, and
        // last the split group, both boxes and the menu's own group. No send follows alloc because
        // the pool is full.
        EXPECT_EQ(run(game::routine::func_800F87A0),
                  (Log{"choice(2)", "slock", "alloc", "sunlock", "assets(3)", "elements", "layout(1)",
                       "groupfree(split)", "release(0)", "release(1)", "groupfree(menu)"}))
            << "a full sound pool skips the command";
        EXPECT_EQ(mem_u32(rdram(), game::g_game_mode_return.address), row.origin);
        EXPECT_EQ(mem_u32(rdram(), game::g_game_mode_request.address), 4u);
        EXPECT_EQ(runtime::mem_s16(rdram(), game::g_view_count.address), 1);
        EXPECT_EQ(state(), 0);
        EXPECT_EQ(mem_u32(rdram(), game::g_race_hud_aux_descs.address), 0u);
    }

    // The retry releases both boxes, sends its sound command and hands over to the quit; it makes
    // none of the asset, layout or group calls that leaving makes.
    game_type(0);
    write_u32(rdram(), game::g_results_page.address, 1);
    write_u32(rdram(), game::g_results_menu_item.address, 1);
    write_u32(rdram(), game::g_menu_buttons_pressed.address, 0x1);
    write_u32(rdram(), game::g_game_mode_request.address, 0);
    // With a node to hand out, the command is filled in and sent, which gives send(1).
    calls_["alloc"].returns({kNode});
    EXPECT_EQ(run(game::routine::func_800F87A0),
              (Log{"choice(1)", "release(0)", "release(1)", "slock", "alloc", "sunlock", "send(1)", "quit"}));
    EXPECT_EQ(mem_u8(rdram(), kNode + 2), 7) << "the retry command";
    EXPECT_EQ(mem_u8(rdram(), game::g_race_restart.address), 1) << "the next set-up keeps the track";
    EXPECT_EQ(mem_u32(rdram(), game::g_game_mode_request.address), 0u) << "the quit decides the next mode";

    // The pressed button is still 0x1 from the retry, so this call confirms item 0. Only box 0 is
    // released when the sub-page opens.
    write_u32(rdram(), game::g_results_page.address, 1);
    write_u32(rdram(), game::g_results_menu_item.address, 0);
    EXPECT_EQ(run(game::routine::func_800F87A0), (Log{"choice(1)", "release(0)"}));
    EXPECT_EQ(state(), 2);
    // The ready byte must be 1 here, or the update would count as a first frame and build the
    // menu.
    write_u8(rdram(), game::g_post_race_menu_ready.address, 1);
    write_u32(rdram(), game::g_menu_buttons_pressed.address, 0);
    EXPECT_EQ(update(), (Log{"flash"})) << "the sub-page waits for a button";
    write_u32(rdram(), game::g_menu_buttons_pressed.address, 0x4);
    const Log back = update();
    // The three entries are indexed next, so a shorter log has to stop the test here.
    ASSERT_GE(back.size(), 3u);
    // Only the start is compared: the lock after the choice sound shows that building has begun,
    // and the first-frame test covers the rest of that sequence.
    EXPECT_EQ((Log{back[0], back[1], back[2]}), (Log{"flash", "choice(4)", "lock"}));
    EXPECT_EQ(state(), 1) << "any button returns to the menu, its boxes built again";
}

// The page is set to 2, so the abort is shown to work from the sub-page and without any button.
TEST_F(PostRaceMenu, TheAbortLeavesAtOnceFreeingEveryObject) {
    write_u8(rdram(), game::g_post_race_menu_ready.address, 1);
    write_u32(rdram(), game::g_results_page.address, 2);
    write_u8(rdram(), game::g_screen_abort.address, 1);
    // Three objects chained through their first word.
    write_u32(rdram(), game::g_object_list.address, 0x80430000u);
    write_u32(rdram(), 0x80430000u, 0x80430100u);
    write_u32(rdram(), 0x80430100u, 0x80430200u);
    // A zero link ends the chain; the free fake then puts 0 into the list head.
    write_u32(rdram(), 0x80430200u, 0);
    // The addresses are logged as signed numbers: -2143092736 is 0x80430000, and the next two are
    // 0x100 further each. The objects go after the assets and before the element list is reset.
    EXPECT_EQ(update(),
              (Log{"flash", "slock", "alloc", "sunlock", "assets(3)", "free(-2143092736,1)", "free(-2143092480,1)",
                   "free(-2143092224,1)", "elements", "layout(1)", "fill(1)", "release(1)"}));
    EXPECT_EQ(mem_u32(rdram(), game::g_game_mode_return.address), 1u);
    EXPECT_EQ(mem_u32(rdram(), game::g_game_mode_request.address), 4u);
    // With the ready byte cleared, the next update counts as a first frame again.
    EXPECT_EQ(mem_u8(rdram(), game::g_post_race_menu_ready.address), 0);
}

// These two fakes are added here because no other test needs them. The neighbours 5 and 8 show
// that the check is for exactly 7, not for a minimum.
TEST_F(PostRaceMenu, TheStrayFrameHandlerRunsOnlyOnThePriority7Thread) {
    calls_.add("priority", game::routine::thread_get_id, 1);
    calls_.add("handler", game::routine::func_800C9AE0);
    for (const std::uint32_t priority : {5u, 7u, 8u}) {
        SCOPED_TRACE(priority);
        calls_["priority"].returns({priority});
        const Log expected = priority == 7 ? Log{"priority(0)", "handler"} : Log{"priority(0)"};
        EXPECT_EQ(run(game::routine::frame_handler_if_priority7), expected);
    }
}

}  // namespace
}  // namespace world_test
