// Building and releasing the progress screen against recording fakes: what the set-up creates
// and stores, the record it settles, the finished-game preview (and a choice without a model),
// and a release that frees everything it made, or only forgets the cards' nodes once the game
// has left the front end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/core_services/player_records.h"
#include "game/core_services/scene_nodes.h"
#include "game/frontend/entrant_records.h"
#include "game/frontend/panel_entry_records.h"
#include "game/frontend/progress_screen.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/game/frontend/progress_machine.h"

namespace frontend_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s32;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;
namespace pe = game::panel_entry;

// The addresses the definition and image fakes hand back. The set-up passes them on as opaque
// values, so nothing has to be stored behind them.
constexpr std::uint32_t kDefinition = 0x80700000u;
constexpr std::uint32_t kImage = 0x80701000u;

// Runs the real set-up and release routines. The constructor puts recording fakes under the scene,
// matrix, box and sprite routines they call and seeds the tables they read, so a test sets the
// players and the record, calls setup() and then reads both the call log and guest memory.
class ProgressSetup : public ProgressMachine {
protected:
    ProgressSetup() {
        calls_.add("game_type", game::routine::save_game_type_set, 2);
        calls_.add("def", game::routine::object_def_find, 1).returns({kDefinition});
        calls_.add("add", game::routine::scene_node_add, 4);
        // Handles come out in rising order starting at 100, so a handle shows when its node was
        // added. Without a preview card i gets 100 + i; with one, the two preview nodes take 100
        // and 101 first.
        calls_.on("add",
                  [this](std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, next_node_++); });
        calls_.add("colour", game::routine::scene_node_set_colour, 2);
        calls_.add("colour_b", game::routine::scene_node_set_colour_b, 2);
        calls_.add("texture", game::routine::scene_node_set_texture, 3);
        calls_.add("find", game::routine::image_asset_find, 1).returns({kImage});
        calls_.add("show", game::routine::scene_node_clear_flags, 3);
        calls_.add("copy", game::routine::mat3_copy, 2);
        // This fake really copies, because a test reads the resulting matrix back. It moves 36
        // bytes, which is nine floats, from the first argument to the second; the position floats
        // behind them are not touched. The rotate and scale fakes only record, so they leave a
        // matrix as it was.
        calls_.on("copy", [](std::uint8_t* m, runtime::GuestCpuContext* ctx) {
            for (std::uint32_t i = 0; i < 36; i += 4)
                write_u32(m, runtime::arg_u32(m, ctx, 1) + i, mem_u32(m, runtime::arg_u32(m, ctx, 0) + i));
        });
        calls_.add("tilt", game::routine::mat3_post_rotate_x, 1);
        calls_.add("turn", game::routine::mat3_post_rotate_z, 1);
        calls_.add("scale", game::routine::mat3_scale, 1);
        calls_.add("views", game::routine::views_reset_all);
        calls_.add("helpers", game::routine::screen_helpers_create);
        calls_.add("unhelpers", game::routine::screen_helpers_release);
        calls_.add("layout", game::routine::fe_progress_text_layout);
        calls_.add("box", game::routine::ui_box_create, 8).returns({kProgressBox});
        calls_.add("unbox", game::routine::ui_box_free, 1);
        calls_.add("group", game::routine::sprite_desc_group_create, 4).returns({kProgressGroup});
        calls_.add("ungroup", game::routine::sprite_desc_group_free, 1);

        // The identity matrix has to exist in guest memory, as the set-up works from it and also
        // passes its address directly when it adds the attached preview node.
        const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (std::uint32_t i = 0; i < 9; ++i) runtime::write_f32(rdram(), game::kIdentityMatrix + 4 * i, identity[i]);
        // Nine names, one for each kind from 0 to 8, spaced 16 bytes apart so that every kind has
        // a different address.
        for (std::uint32_t k = 0; k < 9; ++k)
            write_u32(rdram(), game::kProgressModelNames + 4 * k, 0x80290000u + 16 * k);
        for (std::uint32_t i = 0; i < game::kProgressModels; ++i) {
            // Models 0 to 5 get the kinds 0, 1, 2, 0, 1, 2 and models 6 to 11 get 3 to 8, so the
            // seeded kinds stay inside the nine names above.
            write_u32(rdram(), progress_model(i) + pe::kKind, i < 4 ? i % 3 : i - 3);
            // A handle of -1 means that the model has no node. The release puts the same value
            // back.
            write_u32(rdram(), progress_model(i) + pe::kNode, static_cast<std::uint32_t>(-1));
        }
        // Name pairs for choices 0 to 2. Choice 1, for example, finds 0x802A0010 for the root and
        // 0x802A1010 for the attached part; a choice of 3 has no pair.
        for (std::uint32_t c = 0; c < 3; ++c) {
            write_u32(rdram(), game::kProgressPreviewRootNames + 4 * c, 0x802A0000u + 16 * c);
            write_u32(rdram(), game::kProgressPreviewAttachedNames + 4 * c, 0x802A1000u + 16 * c);
        }
        // A value that stands out, so the preview test can find it again in the attached node's
        // record.
        runtime::write_f32(rdram(), game::kProgressSceneConstants + game::progress_constant::kPreviewDetail, 2.5f);
        write_u32(rdram(), game::g_game_type.address, 5);
        // With this mode word the release frees the cards' nodes. The test that changes it to
        // 0x40000 sees the handles forgotten without a free.
        write_u32(rdram(), game::g_game_mode.address, 0x4000);
    }
    void setup() { call(game::routine::fe_progress_setup); }
    void release() { call(game::routine::fe_progress_release); }
    // Read as signed, so that an absent node compares as -1.
    std::int32_t node(std::uint32_t i) { return mem_s32(rdram(), progress_model(i) + pe::kNode); }
};

TEST_F(ProgressSetup, BuildsTheScreenAndTheReleaseFreesAllOfIt) {
    // Two players make the set-up write the game type through two entry cells, which lie four
    // bytes apart.
    set_players(2);
    set_record(true, 1, 3);
    setup();
    EXPECT_EQ(picked({"game_type"}),
              (Log{"game_type(" + std::to_string(static_cast<std::int32_t>(kEntryCells)) + ",5)",
                   "game_type(" + std::to_string(static_cast<std::int32_t>(kEntryCells + 4)) + ",5)"}));
    // The filtered log keeps the order in which the calls were made, so this checks the sequence
    // too: entrants, layout, helpers, box, then group.
    EXPECT_EQ(picked({"entrants", "layout", "helpers", "box", "group"}),
              (Log{"entrants", "layout", "helpers", "box(-20,0,-10,10,192,0,0,0)",
                   "group(0,0," + std::to_string(static_cast<std::int32_t>(game::kProgressTemplate)) + ",1)"}));
    // Three completed does not finish the game, so no preview is built and the start-from value
    // begins at the completed count.
    EXPECT_FALSE(mem_u8(rdram(), game::g_progress_preview_shown.address));
    EXPECT_EQ(runtime::mem_s16(rdram(), game::g_progress_start_from.address), 3);
    EXPECT_EQ(mem_u8(rdram(), game::g_progress_ready.address), 1);
    EXPECT_EQ(mem_u32(rdram(), game::g_progress_scene_live.address), 1u);
    EXPECT_EQ(mem_u32(rdram(), game::g_progress_snap.address), 1u);
    // Twelve nodes, the first three kinds raised.
    const auto& adds = calls_["add"].calls();
    // An assertion that stops the test, because the loop below indexes adds by model number.
    ASSERT_EQ(adds.size(), game::kProgressModels);
    for (std::uint32_t i = 0; i < game::kProgressModels; ++i) {
        EXPECT_EQ(node(i), static_cast<std::int32_t>(100 + i));
        // Each node is given the address of the matrix inside its own model entry, so changing
        // that matrix in place needs no second call to add the node.
        EXPECT_EQ(adds[i].args[1], progress_model(i) + pe::kMatrix);
        // Kinds 0 to 2 belong to models 0 to 5 here, so those six expect 0x42000 and the other six
        // expect 0.
        EXPECT_EQ(adds[i].args[3], mem_u32(rdram(), progress_model(i) + pe::kKind) <= 2 ? 0x42000u : 0u);
    }
    EXPECT_EQ(calls_["texture"].calls().size(), 4u);  // models 6, 7, 8 and 10
    EXPECT_EQ(calls_["scale"].calls().size(), 2u);    // models 8 and 10 at half size
    EXPECT_EQ(calls_["turn"].calls().size(), 1u);     // model 9
    EXPECT_EQ(mem_f32(rdram(), progress_model(6) + pe::kPosition + 4), 115.0f);
    EXPECT_EQ(mem_f32(rdram(), progress_model(6) + pe::kPosition + 8), 200.0f);

    // Dropping the set-up's calls leaves the counts below to the release alone.
    calls_.clear();
    release();
    EXPECT_EQ(calls_["free"].calls().size(), game::kProgressModels);
    // The release goes backwards through the set-up: the group went in last and comes out first,
    // then the box, then the helpers.
    EXPECT_EQ(picked({"ungroup", "unbox", "unhelpers"}),
              (Log{"ungroup(" + std::to_string(static_cast<std::int32_t>(kProgressGroup)) + ")",
                   "unbox(" + std::to_string(static_cast<std::int32_t>(kProgressBox)) + ")", "unhelpers"}));
    // The handles must not outlive their nodes, since a stale one could be freed a second time or
    // drawn after its node has gone.
    for (std::uint32_t i = 0; i < game::kProgressModels; ++i) EXPECT_EQ(node(i), -1);
    EXPECT_EQ(mem_u32(rdram(), game::g_progress_group.address), 0u);
    EXPECT_EQ(mem_u32(rdram(), game::g_progress_box.address), 0u);
    EXPECT_EQ(mem_u8(rdram(), game::g_progress_ready.address), 0);
    EXPECT_EQ(mem_u32(rdram(), game::g_progress_scene_live.address), 0u);
}

TEST_F(ProgressSetup, AGameRunningWithNothingCompletedIsCleared) {
    set_record(true, 0, 0);
    setup();
    // The set-up changes the record itself here, not just the screen's flags: a running game with
    // a completed count of zero loses its in-progress mark. The entrants are then left alone and
    // neither the continue row nor the start-from row opens.
    EXPECT_EQ(mem_u8(rdram(), record() + game::progress_record::kInProgress), 0);
    EXPECT_TRUE(picked({"entrants"}).empty());
    EXPECT_EQ(mem_u8(rdram(), game::g_progress_can_continue.address), 0);
    EXPECT_EQ(mem_u8(rdram(), game::g_progress_in_progress.address), 0);
}

TEST_F(ProgressSetup, AFinishedGameShowsItsPreviewModel) {
    // The completed count equals the total, which is what brings up the preview.
    set_record(true, 3, 8, 8);
    write_u8(rdram(), game::entrant_record(0) + game::entrant::kChoice, 1);
    setup();
    EXPECT_EQ(mem_u8(rdram(), game::g_progress_preview_shown.address), 1);
    const std::int32_t root = mem_s32(rdram(), game::g_progress_preview_nodes.address);
    const std::int32_t attached = mem_s32(rdram(), game::g_progress_preview_nodes.address + 4);
    // The preview nodes are added before the cards and so get the first two handles. The test
    // stops if they differ, because the checks below look up the node record of handle 101.
    ASSERT_EQ(root, 100);
    ASSERT_EQ(attached, 101);
    const auto& adds = calls_["add"].calls();
    EXPECT_EQ(adds[0].args[1], game::g_progress_preview_matrix.address);
    // The root hangs under nothing, shown by -1, while the attached node gets the root's handle
    // 100 here and an identity matrix, so it follows whatever the root's matrix does.
    EXPECT_EQ(static_cast<std::int32_t>(adds[0].args[2]), -1);
    EXPECT_EQ(adds[1].args[1], game::kIdentityMatrix);
    EXPECT_EQ(adds[1].args[2], 100u);
    EXPECT_EQ(adds[1].args[3], 0x2C6084u);
    EXPECT_EQ(calls_["def"].calls()[0].args[0], 0x802A0010u);
    EXPECT_EQ(calls_["def"].calls()[1].args[0], 0x802A1010u);
    EXPECT_EQ(mem_f32(rdram(), game::scene_node_address(101) + 0x10), 2.5f);
    EXPECT_EQ(picked({"colour_b"}),
              (Log{"colour_b(101," + std::to_string(static_cast<std::int32_t>(game::kProgressPreviewColour)) + ")"}));
    // The first nine floats are the copied identity and the last three are the position 0, -13,
    // 65, which the set-up writes separately.
    const float expected[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, -13, 65};
    for (std::uint32_t i = 0; i < 12; ++i)
        EXPECT_EQ(mem_f32(rdram(), game::g_progress_preview_matrix.address + 4 * i), expected[i]) << i;
    // The release frees both preview nodes.
    calls_.clear();
    release();
    // Twelve cards plus the root and the attached node.
    EXPECT_EQ(picked({"free"}).size(), game::kProgressModels + 2);
    EXPECT_EQ(mem_s32(rdram(), game::g_progress_preview_nodes.address), -1);
}

TEST_F(ProgressSetup, AChoiceWithoutAModelShowsAnEmptyPreview) {
    // A count of 9 out of 8 still counts as finished, so the preview flag goes up even though
    // choice 3 has no model to show.
    set_record(true, 3, 9, 8);
    write_u8(rdram(), game::entrant_record(0) + game::entrant::kChoice, 3);
    setup();
    EXPECT_EQ(mem_u8(rdram(), game::g_progress_preview_shown.address), 1);
    // Only the cards are added, and the root handle stays at -1, so a later release has no preview
    // node to free.
    EXPECT_EQ(calls_["add"].calls().size(), game::kProgressModels);
    EXPECT_EQ(mem_s32(rdram(), game::g_progress_preview_nodes.address), -1);
}

TEST_F(ProgressSetup, ReleaseOutsideTheFrontEndOnlyForgetsTheCards) {
    set_record(true, 1, 3);
    setup();
    calls_.clear();
    // The mode changes after the set-up, so the release meets live handles while the front end is
    // no longer the running mode.
    write_u32(rdram(), game::g_game_mode.address, 0x40000);
    release();
    EXPECT_TRUE(picked({"free"}).empty());
    for (std::uint32_t i = 0; i < game::kProgressModels; ++i) EXPECT_EQ(node(i), -1);
}

TEST_F(ProgressSetup, AKindOutsideTheNameTableLeavesItsModelOut) {
    // Kind 40 lies beyond the nine names. The set-up skips that one model, leaves its handle at -1
    // and still adds the other eleven.
    write_u32(rdram(), progress_model(5) + pe::kKind, 40);
    set_record(false, 0, 0);
    setup();
    EXPECT_EQ(node(5), -1);
    EXPECT_EQ(calls_["add"].calls().size(), game::kProgressModels - 1);
}

}  // namespace
}  // namespace frontend_test

namespace frontend_test {
namespace {

// The whole screen (its own set-up, scene, keyboard and release) over a walk through the menu,
// the keyboard and back out, with the words around its globals watched.
TEST_F(ProgressSetup, AWalkThroughTheScreenLeavesTheNeighbouringWordsAlone) {
    // Words that the screen's code must not write. Each is filled with a marker before the walk
    // and compared after it.
    const std::uint32_t guards[] = {
        game::g_cheat_action.address, game::kCodeRecords, 0x803B9A90u, 0x803BA224u, 0x803BA230u, 0x803BADB0u};
    for (std::uint32_t at : guards) write_u32(rdram(), at, 0x5AFEC0DEu);
    calls_.add("hide", game::routine::scene_node_set_flags, 1);
    // Answering 0 makes the check refuse whatever is typed, which is why the invalid flag is
    // expected below.
    calls_.add("code_check", game::routine::code_entry_update, 1).returns({0});
    set_record(true, 1, 3);
    // Each pair is one frame: the pressed word, then the repeat word. The first frame runs the
    // set-up, three downs reach row 3 and accept opens the keyboard. The keyboard moves read the
    // repeat word. The first back closes the keyboard and the last one leaves the screen.
    const std::uint32_t walk[][2] = {{0, 0},   {kDown, 0},  {kDown, 0},  {kDown, 0}, {kAccept, 0},
                                     {0, kUp}, {0, kLower}, {0, kRaise}, {0, kDown}, {kBack, 0},
                                     {kUp, 0}, {kRaise, 0}, {kLower, 0}, {kBack, 0}};
    bool typed = false;
    for (const auto& step : walk) {
        write_u32(rdram(), game::g_menu_buttons_pressed.address, step[0]);
        write_u32(rdram(), game::g_menu_buttons_repeat.address, step[1]);
        call(game::routine::fe_progress_screen);
        // True on the one step that presses down inside the keyboard. The typing happens there,
        // before the walk goes on to the first back.
        if (runtime::mem_u8(rdram(), game::g_progress_code_entry.address) != 0 && step[1] == kDown) {
            for (int k = 0; k < 20; ++k) {
                write_u32(rdram(), game::g_menu_buttons_pressed.address, kAccept);
                write_u32(rdram(), game::g_menu_buttons_repeat.address, 0);
                call(game::routine::fe_progress_screen);
            }
            EXPECT_EQ(runtime::mem_u8(rdram(), game::g_code_invalid.address), 1);
            typed = true;
        }
    }
    // Without this the test could pass with the keyboard never opened, as the checks inside the
    // branch would simply not run.
    EXPECT_TRUE(typed);
    // A single request over the whole walk shows that the back pressed in the keyboard did not
    // leave the screen.
    EXPECT_EQ(picked({"mode"}), (Log{"mode(64)"}));
    EXPECT_EQ(runtime::mem_u8(rdram(), game::g_progress_ready.address), 0);
    for (std::uint32_t i = 0; i < game::kProgressModels; ++i) EXPECT_EQ(node(i), -1);
    for (std::uint32_t at : guards) EXPECT_EQ(mem_u32(rdram(), at), 0x5AFEC0DEu) << std::hex << at;
}

}  // namespace
}  // namespace frontend_test
