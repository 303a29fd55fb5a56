// The preview boards of a player's list, worked by hand: a refresh that snaps the column into
// place, a list taller than the window mapped in proportion, the linear fade outside the
// window, the easing with its shared speed, the tilt of the board under the cursor, and the
// states that hide the boards.
#include <gtest/gtest.h>

#include "game/frontend/save_select_previews.h"
#include "game/frontend/save_select_tables.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/first_overlay_globals.h"
#include "tests/game/frontend/save_select_machine.h"

namespace frontend_test {
namespace {

namespace ss = game::save_select;
namespace pe = game::panel_entry;

class SavePreviews : public SaveSelectTest {
protected:
    SavePreviews() {
        for (int i = 0; i < 5; ++i) add_note(0, "N" + std::to_string(i));
        status_update();
        set_state(0, ss::kChoosing);
        const float layout[8] = {1.0f, 1.0f, 40.0f, 0.0f, 80.0f, -120.0f, 300.0f, 225.0f};
        for (std::uint32_t i = 0; i < 8; ++i) {
            runtime::write_f32(rdram(), game::g_save_select_layout.address + 4 * i, layout[i]);
        }
        const float constants[5] = {2.0f, 0.25f, 2.0f, 4.0f, 0.5f};  // spin, rest tilt, pak scale, tilt rate, raised
        for (std::uint32_t i = 0; i < 5; ++i) runtime::write_f32(rdram(), game::kPreviewFloats + 4 * i, constants[i]);
        runtime::write_f32(rdram(), game::g_frame_seconds.address, 0.1f);
        preview_create(0);
    }
    float height(std::uint32_t model) {
        return runtime::mem_f32(rdram(), game::preview_model(0, model) + pe::kPosition + 4);
    }
    float x(std::uint32_t model) { return runtime::mem_f32(rdram(), game::preview_model(0, model) + pe::kPosition); }
    float tilt(std::uint32_t model) { return runtime::mem_f32(rdram(), game::preview_model(0, model) + pe::kValue); }
    int alpha(std::uint32_t model) { return runtime::mem_u8(rdram(), game::preview_model(0, model) + pe::kAlpha); }
    void snap_to(std::int32_t entry) {
        set_cursor(0, entry);
        runtime::write_u32(rdram(), game::g_preview_refresh.address, 1);
        preview_update(0);
    }
    void move_to(std::int32_t entry) {
        set_cursor(0, entry);
        preview_update(0);
    }
};

TEST_F(SavePreviews, CreationMakesTwentyTwoNodesShownOnlyInThePlayersView) {
    EXPECT_EQ(live_nodes_.size(), game::kPreviewModelCount);
    EXPECT_EQ(calls_named("scene_node_set_flags(").size(), game::kPreviewModelCount);
    for (const std::string& call : calls_named("scene_node_set_flags(")) EXPECT_TRUE(call.ends_with(",1,15)")) << call;
    for (const std::string& call : calls_named("scene_node_clear_flags(")) EXPECT_TRUE(call.ends_with(",0,1)")) << call;
    EXPECT_EQ(runtime::mem_u32(rdram(), game::g_preview_models_ready.address), 1u);
    const std::size_t before = live_nodes_.size();
    preview_create(0);
    EXPECT_EQ(live_nodes_.size(), before) << "models that have a node keep it";
}

TEST_F(SavePreviews, ARefreshSnapsATallListSoTheLastEntryUnderTheCursorSitsAtTheWindowBottom) {
    // Nine drawn entries (0, 1, 3..7, 11, 12) of 40 each are taller than the window of 200:
    // the cursor's row r of 8 sits at 80 - 25 r.
    snap_to(12);
    const float expected[14] = {200, 160, 120, 120, 80, 40, 0, -40, -80, -80, -80, -80, -120, -160};
    for (std::uint32_t m = 0; m < 14; ++m) EXPECT_FLOAT_EQ(height(m), expected[m]) << m;
    EXPECT_EQ(runtime::mem_u32(rdram(), game::g_preview_refresh.address), 0u);
    EXPECT_FLOAT_EQ(tilt(12), 0.5f) << "the cursor's board takes its raised tilt at once";
    EXPECT_FLOAT_EQ(tilt(11), 0.0f);
    EXPECT_FLOAT_EQ(x(17), -165.0f);
    EXPECT_FLOAT_EQ(height(17), -90.0f) << "the pak model at the cursor's height in its own depth";
}

TEST_F(SavePreviews, BoardsOutsideTheWindowFadeOverOneLine) {
    snap_to(7);  // row 6: the cursor's board at -70; entries 2, 8, 9, 10 and 13 are not drawn
    const int expected[14] = {0, 0, 0, 191, 255, 255, 255, 255, 0, 0, 0, 255, 63, 0};
    const float heights[14] = {170, 130, 90, 90, 50, 10, -30, -70, -110, -110, -110, -110, -150, -190};
    for (std::uint32_t m = 0; m < 14; ++m) {
        EXPECT_FLOAT_EQ(height(m), heights[m]) << m;
        EXPECT_EQ(alpha(m), expected[m]) << m;
    }
    const std::string hidden = "scene_node_set_flags(" + std::to_string(100 + 13) + ",1,1)";
    const std::string shown = "scene_node_clear_flags(" + std::to_string(100 + 12) + ",0,1)";
    const auto log = calls_.log();
    EXPECT_NE(std::find(log.begin(), log.end(), hidden), log.end()) << "alpha 0 hides";
    EXPECT_NE(std::find(log.begin(), log.end(), shown), log.end());
}

// The list panels draw an entry's text wherever its alpha is not 0: an entry the list does not
// draw (here the status line of a pak with notes, which stands where the first note does) has
// alpha 0 even inside the window, so no text is written over the note's.
TEST_F(SavePreviews, MendAnEntryTheListDoesNotDrawHasNoAlphaEvenInsideTheWindow) {
    snap_to(3);  // row 2 of nine drawn entries: the cursor's board at 80 - 2 x 200 / 8 = 30
    EXPECT_FLOAT_EQ(height(2), 30.0f);
    EXPECT_FLOAT_EQ(height(3), 30.0f);
    EXPECT_EQ(alpha(2), 0) << "the status line is not drawn";
    EXPECT_EQ(alpha(3), 255);
    EXPECT_EQ(alpha(1), 255);
    const std::string hidden = "scene_node_set_flags(" + std::to_string(100 + 2) + ",1,1)";
    const auto log = calls_.log();
    EXPECT_NE(std::find(log.begin(), log.end(), hidden), log.end()) << "its board is hidden";
}

TEST_F(SavePreviews, TheColumnEasesWithOneSpeedSharedByItsBoards) {
    snap_to(12);
    move_to(3);  // row 2: the column moves down by 90
    // 6 x 90 wants 540, the most allowed: every board moves 54 in a tenth of a second.
    EXPECT_FLOAT_EQ(height(0), 146.0f);
    EXPECT_FLOAT_EQ(height(1), 106.0f);
    EXPECT_FLOAT_EQ(runtime::mem_f32(rdram(), game::g_preview_list_speed.address), 540.0f);
    move_to(3);
    // Board 0 arrives (36 is within a 54 step) and puts the speed back to 180; board 1 then
    // wants 6 x 36 = 216 and moves 21.6.
    EXPECT_FLOAT_EQ(height(0), 110.0f);
    EXPECT_FLOAT_EQ(height(1), 84.4f);
    for (int frame = 0; frame < 5; ++frame) move_to(3);
    EXPECT_FLOAT_EQ(height(1), 70.0f);
    EXPECT_FLOAT_EQ(runtime::mem_f32(rdram(), game::g_preview_list_speed.address), 0.0f) << "nothing moves";
}

TEST_F(SavePreviews, TheCursorsBoardTiltsUpAndTheOldOneDownAtTheTiltRate) {
    snap_to(12);
    calls_.clear();
    move_to(3);
    EXPECT_FLOAT_EQ(tilt(3), 0.4f);
    EXPECT_FLOAT_EQ(tilt(12), 0.1f);
    move_to(3);
    EXPECT_FLOAT_EQ(tilt(3), 0.5f);
    EXPECT_FLOAT_EQ(tilt(12), 0.0f);
    runtime::write_u8(rdram(), game::g_save_select_options.address, 1);
    move_to(3);
    EXPECT_FLOAT_EQ(tilt(3), 0.1f) << "the options toggle lowers the board";
    EXPECT_FLOAT_EQ(tilt(14), 0.4f) << "and raises the options marker";
    EXPECT_FLOAT_EQ(x(14), 120.0f);
    EXPECT_FLOAT_EQ(height(14), height(3));
    EXPECT_FLOAT_EQ(x(15), 160.0f);
    EXPECT_FLOAT_EQ(height(15), height(1));
}

TEST_F(SavePreviews, StatesShowOnlyTheirModels) {
    struct Case {
        std::int32_t state;
        const char* shown;  // models 0..21
    };
    for (const Case& c :
         {Case{ss::kSettingsPage, "0000000000000000000000"}, Case{ss::kMessageA, "0000000000000000000000"},
          Case{ss::kConfirmed, "0000000000000000100011"}, Case{ss::kNaming, "0000000000000000101111"}}) {
        runtime::write_u32(rdram(), game::g_save_select_state.address, static_cast<std::uint32_t>(c.state));
        calls_.clear();
        preview_update(0);
        std::string shown(22, '?');
        for (const std::string& call : calls_.log()) {
            const bool hide = call.rfind("scene_node_set_flags(", 0) == 0;
            const bool show = call.rfind("scene_node_clear_flags(", 0) == 0;
            if (!hide && !show) continue;
            const int node = std::stoi(call.substr(call.find('(') + 1));
            EXPECT_NE(call.find(hide ? ",1,1)" : ",0,1)"), std::string::npos) << "only this player's view";
            shown[static_cast<std::size_t>(node - 100)] = show ? '1' : '0';
        }
        EXPECT_EQ(shown, c.shown) << c.state;
    }
}

}  // namespace
}  // namespace frontend_test
