// The race settings screen's set-up, teardown and course map on book-keeping fakes: a whole
// visit leaves heap blocks, scene nodes, descriptors and the model definitions as it found them;
// the set-up's track choice and its fallback; game type 3 touching no save data; the teardown
// outside the front-end modes; the map shrinking and growing again on a track change; the title
// and colour panel; the backdrop colour worked by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/core_services/player_records.h"
#include "game/frontend/panel_entry_records.h"
#include "game/frontend/race_settings_records.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/game/frontend/race_settings_world.h"

namespace frontend_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s16;
using runtime::mem_s32;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;

// Adds to the base world the recorded calls these tests read, a save context for each of four
// players and a square map path. A test either drives whole frames through frame() or calls one
// routine directly, then compares guest memory, the base's lists of live objects and the filtered
// call log.
class RaceSettingsVisit : public RaceSettingsWorld {
protected:
    RaceSettingsVisit() {
        // The last argument is how many of the call's arguments go into its log line, so
        // mode_request given 0x100 is logged as "mode(256)".
        calls_.add("pak", game::routine::pak_port_flag_0, 1);
        calls_.add("mode", game::routine::mode_request, 1);
        calls_.add("choice", game::routine::menu_sound_choice, 1);
        calls_.add("adjust", game::routine::menu_sound_adjust, 1);
        calls_.add("sound", game::routine::sound_play, 1);
        calls_.add("store", game::routine::audio_bus_mix, 3);
        // The contexts lie 0x100 bytes apart so that a log line tells the players apart. Arguments
        // are logged signed: player 0's 0x80600000 reads -2141192192 and player 1's 0x80600100
        // reads -2141191936.
        for (std::uint32_t p = 0; p < 4; ++p) {
            write_u32(rdram(), game::player_record(p) + game::player_field::kSaveContext, 0x80600000u + 0x100 * p);
        }
        set_path(kSquarePath);
    }
    // Runs the screen once with the given buttons. All three words are written on each call, so a
    // button lasts one frame unless the next call passes it again.
    void frame(std::uint32_t pressed = 0, std::uint32_t held = 0, std::uint32_t repeat = 0) {
        write_u32(rdram(), game::g_menu_buttons_pressed.address, pressed);
        write_u32(rdram(), game::g_menu_buttons_held.address, held);
        write_u32(rdram(), game::g_menu_buttons_repeat.address, repeat);
        machine_.call().call(game::routine::overlay_a_func_8038E5DC);
    }
    // Filters the call log by the text before the bracket, keeping order and repeats. The whole
    // name must match, so "free" does not pick up "free_node" and "choice" does not pick up
    // "choice_store".
    Log picked(const std::vector<std::string>& names) {
        Log out;
        for (const std::string& call : calls_.log()) {
            const std::string name = call.substr(0, call.find('('));
            if (std::find(names.begin(), names.end(), name) != names.end()) out.push_back(call);
        }
        return out;
    }
    // True when none of the panel's 48 entries, 64 bytes apart, still holds a node; -1 marks an
    // entry without one.
    bool panel_forgotten() {
        for (std::uint32_t i = 0; i < 48; ++i) {
            if (mem_s32(rdram(), game::g_settings_panel.address + 64 * i + game::panel_entry::kNode) != -1)
                return false;
        }
        return true;
    }
};

TEST_F(RaceSettingsVisit, AWholeVisitLeavesHeapNodesDescriptorsAndDefinitionsAsItFoundThem) {
    write_u8(rdram(), game::g_current_track.address, 2);
    stored_choice_ = 2;
    // Taken before the first frame, because the set-up runs inside that frame and the definitions
    // have to match their state from before it.
    const std::vector<std::uint8_t> before = definition_bytes();
    frame();
    ASSERT_EQ(mem_u8(rdram(), game::g_settings_ready.address), 1);
    // Shows that the visit does hold heap blocks, so the empty list after the exit proves a
    // release and not that nothing was ever allocated.
    EXPECT_FALSE(live_blocks_.empty());
    for (int i = 0; i < 3; ++i) frame();
    // A track change: the map shrinks, is built again for track 3 and grows.
    frame(0, 0x80, 0x2000);
    // A full map needs three updates to shrink away and starts growing on the next one, so six
    // frames are enough to pass the swap and see a blend above zero again.
    for (int i = 0; i < 6; ++i) frame();
    EXPECT_EQ(mem_s32(rdram(), game::g_map_track.address), 3);
    EXPECT_GT(mem_f32(rdram(), game::g_map_blend.address), 0.0f);
    // The pressed word 0x2 leaves the screen: mode 256 is requested, and the checks that follow
    // expect the teardown to have run within this same frame.
    frame(0x2);
    EXPECT_EQ(picked({"mode"}).back(), "mode(256)");
    EXPECT_TRUE(live_blocks_.empty());
    EXPECT_TRUE(live_nodes_.empty());
    EXPECT_TRUE(live_descriptors_.empty());
    EXPECT_TRUE(faults_.empty());
    EXPECT_EQ(definition_bytes(), before);
    EXPECT_TRUE(panel_forgotten());
    EXPECT_EQ(mem_u8(rdram(), game::g_settings_ready.address), 0);
    EXPECT_EQ(mem_u8(rdram(), game::g_track_previews_built.address), 0);
    EXPECT_EQ(mem_u32(rdram(), game::g_settings_panel_built.address), 0u);
    EXPECT_EQ(mem_s32(rdram(), game::g_map_model_node.address), -1);
    // The next visit builds everything again.
    calls_.clear();
    // The teardown cleared the ready flag, so this frame has to go through the set-up again. A
    // flag left standing would make the screen run on freed nodes.
    frame();
    EXPECT_EQ(mem_u8(rdram(), game::g_settings_ready.address), 1);
}

TEST_F(RaceSettingsVisit, BadDataKeepsTheScreenGoingAndItsNeighboursWordsIntact) {
    // Words next to the screen's state that no step may touch.
    const std::uint32_t guards[] = {0x803B7CCCu, 0x803BA8DCu, 0x803BAAE4u, 0x803BAC7Cu, 0x803BACD0u, 0x803B7710u};
    // A recognisable pattern goes into each word first, so a stray write of any other value shows
    // up when the words are read back at the end.
    for (const std::uint32_t word : guards) write_u32(rdram(), word, 0x5AFEC0DEu);
    // No track selectable, no item offered, no path, and a heap that grants nothing.
    owned_ = 0;
    // The item table holds 21 words for each game type, so these are the words of game type 0.
    for (std::uint32_t k = 0; k < 21; ++k) write_u32(rdram(), game::kSettingsItemTable + 4 * k, 0);
    write_u8(rdram(), game::g_current_track.address, 9);
    set_path({});
    failing_allocation_ = 0;
    frame();
    for (const std::uint32_t buttons : {0x400u, 0x800u, 0u}) frame(0, 0, buttons);
    frame(0, 0x80, 0x2000);
    frame(0, 0x80, 0x1000);
    // Only the rules that replace the table's word offer anything: the course's direction and,
    // for two players, kind 17.
    EXPECT_EQ(mem_s16(rdram(), game::g_settings_item_count.address), 2);
    EXPECT_EQ(mem_s16(rdram(), game::g_settings_items.address), 12);
    EXPECT_EQ(mem_s16(rdram(), game::g_settings_cursor.address), 0);
    EXPECT_EQ(mem_u8(rdram(), game::g_current_track.address), 0) << "the type's first track when none is selectable";
    // The pressed word 0x4 asks for mode 64, where 0x2 in the whole visit asks for 256. Leaving
    // has to work even though nothing could be built.
    frame(0x4);
    EXPECT_EQ(picked({"mode"}).back(), "mode(64)");
    for (const std::uint32_t word : guards) EXPECT_EQ(mem_u32(rdram(), word), 0x5AFEC0DEu) << std::hex << word;
    EXPECT_TRUE(live_nodes_.empty());
    EXPECT_TRUE(live_descriptors_.empty());
    EXPECT_TRUE(faults_.empty());
}

TEST_F(RaceSettingsVisit, AStoredChoiceThatCannotBeChosenFallsBackToTheFirstTrackForEveryPlayer) {
    stored_choice_ = 9;
    // The filler 99 cannot be mistaken for loaded data: the zero read at offset 30 later shows
    // that the track's settings replaced it.
    for (std::int32_t n = 21; n <= 40; ++n) write_u8(rdram(), game::g_settings.address + n, 99);
    calls_.clear();
    machine_.call().call(game::routine::fe_race_settings_setup);
    EXPECT_EQ(mem_u8(rdram(), game::g_current_track.address), 0);
    EXPECT_EQ(mem_s16(rdram(), game::g_settings_last_track.address), 0);
    // The fallback is written back to the save data once for each of the two players, so the next
    // visit does not meet the choice 9 again.
    EXPECT_EQ(picked({"choice_store"}), (Log{"choice_store(-2141192192,0,0)", "choice_store(-2141191936,0,0)"}));
    EXPECT_EQ(mem_u8(rdram(), game::g_settings.address + 30), 0) << "live settings loaded for the track";
    // After the set-up the preview already stands on the track, but no map belongs to it yet: -1
    // and a blend of zero let the map updates build and grow it.
    EXPECT_EQ(mem_s32(rdram(), game::g_preview_track.address), 0);
    EXPECT_EQ(mem_s32(rdram(), game::g_map_track.address), -1);
    EXPECT_EQ(mem_f32(rdram(), game::g_map_blend.address), 0.0f);
    EXPECT_EQ(mem_s16(rdram(), game::g_settings_cursor.address), 0);
    EXPECT_EQ(mem_s16(rdram(), game::g_settings_item_count.address), 21);
    EXPECT_EQ(picked({"group"}),
              (Log{"group(0,0," + std::to_string(static_cast<std::int32_t>(game::kSettingsTemplates)) + ",17)"}));
    // Game type 6 counts its stored choice from track 6.
    write_u32(rdram(), game::g_game_type.address, 6);
    // Choice 3 counted from track 6 gives track 9. The store then turns it back into a choice, 9 -
    // 6 = 3, which is the last argument expected below.
    stored_choice_ = 3;
    calls_.clear();
    machine_.call().call(game::routine::fe_race_settings_setup);
    EXPECT_EQ(mem_u8(rdram(), game::g_current_track.address), 9);
    EXPECT_EQ(picked({"choice_store"}).front(), "choice_store(-2141192192,6,3)");
}

TEST_F(RaceSettingsVisit, GameTypeThreeRacesTheCourseEntrysTrackWithoutTouchingSaveData) {
    write_u32(rdram(), game::g_game_type.address, 3);
    // With index 2 the track is read from byte 10 of the course entries, here 4.
    write_u8(rdram(), game::kCourseEntryIndex, 2);
    write_u8(rdram(), game::kCourseEntries + 10, 4);
    // Game type 3 keeps the live settings it was given, so the filler 77 has to survive the
    // set-up, unlike the 99 in the fallback test.
    for (std::int32_t n = 21; n <= 40; ++n) write_u8(rdram(), game::g_settings.address + n, 77);
    calls_.clear();
    machine_.call().call(game::routine::fe_race_settings_setup);
    EXPECT_EQ(mem_u8(rdram(), game::g_current_track.address), 4);
    EXPECT_EQ(mem_s16(rdram(), game::g_settings_last_track.address), 4);
    EXPECT_TRUE(picked({"choice_get", "choice_store", "settings_load"}).empty());
    EXPECT_EQ(mem_u8(rdram(), game::g_settings.address + 33), 77);
}

TEST_F(RaceSettingsVisit, OutsideTheFrontEndTheTeardownOnlyForgetsThePanelsNodes) {
    const std::vector<std::uint8_t> before = definition_bytes();
    machine_.call().call(game::routine::fe_race_settings_setup);
    // The mode changes only after the set-up has built everything, and the log is cleared next, so
    // the frees counted below all come from the teardown.
    write_u32(rdram(), game::g_game_mode.address, 0x40000);
    calls_.clear();
    machine_.call().call(game::routine::fe_race_settings_teardown);
    EXPECT_TRUE(panel_forgotten());
    const Log freed = picked({"free_node"});
    // Only the previews' nodes (six courses and the map model) are freed.
    EXPECT_EQ(freed.size(), 7u);
    EXPECT_TRUE(live_blocks_.empty());
    // Even in this mode the model definitions are put back; only the panel's own nodes are
    // forgotten without being freed.
    EXPECT_EQ(definition_bytes(), before);
}

// No set-up has run here, so there are no saved definitions to put back. The teardown must notice
// this and make no definition lookup and no heap free, while it still resets the camera.
TEST_F(RaceSettingsVisit, ATeardownWithoutPreviewsRestoresNoDefinition) {
    calls_.clear();
    machine_.call().call(game::routine::fe_race_settings_teardown);
    EXPECT_TRUE(picked({"def", "free"}).empty());
    EXPECT_EQ(picked({"camera_reset"}), (Log{"camera_reset(0,0,0)"}));
}

TEST_F(RaceSettingsVisit, ATrackChangeShrinksTheMapOverAQuarterSecondBeforeTheNewOneGrows) {
    // The map still shows track 2 at full size while the preview has moved to 3. This mismatch is
    // what starts the shrink.
    write_u32(rdram(), game::g_map_track.address, 2);
    write_u32(rdram(), game::g_preview_track.address, 3);
    write_f32(rdram(), game::g_map_blend.address, 1.0f);
    write_u8(rdram(), game::g_current_track.address, 3);
    const auto update = [this] { machine_.call().call(game::routine::fe_course_map_update); };
    // Each update moves the blend by 0.4: 1.0, 0.6, 0.2, and then -0.2, which is held at 0. The
    // map keeps its old track until the blend reaches 0 and only then takes the new one.
    update();
    EXPECT_FLOAT_EQ(mem_f32(rdram(), game::g_map_blend.address), 0.6f);
    update();
    EXPECT_EQ(mem_s32(rdram(), game::g_map_track.address), 2);
    update();
    EXPECT_EQ(mem_s32(rdram(), game::g_map_track.address), 3);
    EXPECT_EQ(mem_f32(rdram(), game::g_map_blend.address), 0.0f);
    update();
    EXPECT_FLOAT_EQ(mem_f32(rdram(), game::g_map_blend.address), 0.4f);
    // From 0.4 the blend goes to 0.8, then 1.2 is held at 1.0, and the third update shows that it
    // stays there.
    for (int i = 0; i < 3; ++i) update();
    EXPECT_EQ(mem_f32(rdram(), game::g_map_blend.address), 1.0f);
}

TEST_F(RaceSettingsVisit, TheMapGrowsFromThePreviewsPlaceTowardItsOwn) {
    const std::uint32_t r = game::track_preview_record(2);
    // The starting x is the preview's place plus the grow-from offset, 10 + 2 = 12, which is the
    // 12 in the sum worked below.
    write_f32(rdram(), r + game::track_preview::kPlaceX, 10.0f);
    write_f32(rdram(), r + game::track_preview::kScale, 2.0f);
    write_f32(rdram(), r + game::track_preview::kMapScale, 4.0f);
    write_f32(rdram(), game::kMapGrowFrom, 2.0f);
    write_f32(rdram(), game::kMapGrowTo, 100.0f);
    write_u32(rdram(), game::g_map_track.address, 2);
    write_u32(rdram(), game::g_preview_track.address, 2);
    // The update adds its step of 0.4 before it places the map, so a stored 0.1 is drawn at 0.5.
    write_f32(rdram(), game::g_map_blend.address, 0.1f);
    write_u8(rdram(), game::g_settings.address + 28, 1);
    calls_.clear();
    machine_.call().call(game::routine::fe_course_map_update);
    // b = 0.5: x = 12 x 0.5 + 0.5 x 100; scale 2 x 0.5 + 0.5 x 4.
    const std::uint32_t map = game::track_preview_record(19);
    EXPECT_EQ(mem_f32(rdram(), map + game::track_preview::kPosition), 56.0f);
    EXPECT_EQ(mem_f32(rdram(), game::g_map_model_transform.address + 36), 56.0f);
    EXPECT_EQ(picked({"scale"}).size(), 2u);
    EXPECT_EQ(calls_["scale"].calls()[0].args[2], 0x40400000u);  // 3.0
    // Mirrored by the setting in game type 0: both matrices flip in x.
    EXPECT_EQ(picked({"mirror"}).size(), 2u);
    // The recorded arguments are raw float bits; 0xBF800000 is -1.0.
    EXPECT_EQ(calls_["mirror"].calls()[0].args[2], 0xBF800000u);
}

TEST_F(RaceSettingsVisit, TrackEighteenGetsATitleButNoMapModelAndNoColourPanelWithoutItsItem) {
    write_u32(rdram(), game::g_game_type.address, 5);
    write_u8(rdram(), game::g_current_track.address, 18);
    write_u32(rdram(), game::g_preview_track.address, 18);
    // Clears kind 14 for game type 5, at word 21 x 5 + 14 = 119 of the table. Without that item no
    // colour panel may be built.
    write_u32(rdram(), game::kSettingsItemTable + 4 * (21 * 5 + 14), 0);
    write_u32(rdram(), game::kTrackTitleImages + 4 * 18, 0x80123456u);
    calls_.clear();
    machine_.call().call(game::routine::fe_course_map_build);
    // The single descriptor is the title's: 0x80123456 logged as a signed number, 176 wide and 32
    // high.
    EXPECT_EQ(picked({"desc"}), (Log{"desc(-2146290602,176,32,0)"}));
    EXPECT_TRUE(picked({"add"}).empty());
    EXPECT_NE(mem_u32(rdram(), game::g_map_title_desc.address), 0u);
    EXPECT_EQ(mem_u32(rdram(), game::g_map_colour_desc.address), 0u);
    EXPECT_EQ(runtime::mem_u16(rdram(), mem_u32(rdram(), game::g_map_title_desc.address) + 0x12), 0x7F00u);
    EXPECT_EQ(mem_u8(rdram(), game::g_sprite_slot_table.address + 32 * 7 + 0x15) & 1, 1);
    // The track is recorded although no model was made, so the map counts as built for track 18.
    EXPECT_EQ(mem_s32(rdram(), game::g_map_track.address), 18);
}

TEST_F(RaceSettingsVisit, TheBackdropEasesATenthOfTheWayAndNeverClosesASmallGap) {
    write_u8(rdram(), game::g_current_track.address, 1);
    // The old fog byte 4 differs from the current track, so reading 1 afterwards proves that the
    // update wrote it.
    write_u8(rdram(), game::kFogColorByte, 4);
    const std::uint8_t target[3] = {255, 250, 0};
    // Each track has three colour bytes, so track 1 starts at byte 3.
    for (std::uint32_t c = 0; c < 3; ++c) write_u8(rdram(), game::kTrackColours + 3 + c, target[c]);
    const std::uint8_t start[3] = {0, 245, 100};
    for (std::uint32_t c = 0; c < 3; ++c) write_u8(rdram(), game::g_backdrop_colour.address + c, start[c]);
    write_u8(rdram(), game::g_part_b_race_hide.address, 5);
    const std::uint32_t desc = 0x80520000u;
    write_u32(rdram(), game::g_map_colour_desc.address, desc);
    calls_.clear();
    // Argument 0 eases. Red gains 255 / 10 = 25, green's gap of 5 gives 5 / 10 = 0 and so stays at
    // 245, and blue loses 100 / 10 = 10.
    machine_.call().u32(0).call(game::routine::fe_backdrop_colour_update);
    EXPECT_EQ(mem_u8(rdram(), game::kFogColorByte), 1);
    EXPECT_EQ(mem_u8(rdram(), game::g_backdrop_colour.address), 25);
    EXPECT_EQ(mem_u8(rdram(), game::g_backdrop_colour.address + 1), 245);
    EXPECT_EQ(mem_u8(rdram(), game::g_backdrop_colour.address + 2), 90);
    EXPECT_EQ(mem_u8(rdram(), game::g_backdrop_colour.address + 3), 64);  // 5 x 64 in eight bits
    EXPECT_EQ(mem_u32(rdram(), game::kBackdropImage + 0x14), game::g_backdrop_colour.address);
    EXPECT_EQ(mem_u32(rdram(), desc + 4), game::kBackdropImage);
    EXPECT_EQ(mem_u8(rdram(), desc + 0x18), 64);
    EXPECT_EQ(runtime::mem_u16(rdram(), desc + 0x12), 0x7E00u);
    EXPECT_EQ(picked({"sprite_set"}), (Log{"sprite_set(" + std::to_string(static_cast<std::int32_t>(desc)) + ",0,0)"}));
    // A cheat's fog colour (19 and above) stays, and a snap takes the target at once.
    write_u8(rdram(), game::kFogColorByte, 20);
    // The fog byte, not the current track, picks the colour row: byte 60 is row 20, while the
    // track is still 1.
    write_u8(rdram(), game::kTrackColours + 60, 9);
    machine_.call().u32(1).call(game::routine::fe_backdrop_colour_update);
    EXPECT_EQ(mem_u8(rdram(), game::kFogColorByte), 20);
    EXPECT_EQ(mem_u8(rdram(), game::g_backdrop_colour.address), 9);
}

}  // namespace
}  // namespace frontend_test
