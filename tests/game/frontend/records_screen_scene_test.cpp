// The records screen's scene worked by hand (layout k 1, spacing 20, column x 10, window 100 down
// to 0, cards at depth 300, pointer at 150; spin 6, tilt rest 0.25, tilt rate 2, tilt max 0.75;
// frames of 0.1 s): placed at once on a snap, the window's scroll in proportion to the cursor and
// the fade beyond its edges, the cards' shared easing speed and the pointer's own, the erase
// marker's tilt, the prompt's hidden models and the records view's two cards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/frontend/records_screen_tables.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "tests/game/frontend/records_screen_machine.h"

namespace frontend_test {
namespace {

using runtime::mem_f32;
using runtime::mem_u8;
using runtime::write_u32;
using runtime::write_u8;
namespace pe = game::panel_entry;
namespace rec = game::records;

class RecordsScene : public RecordsScreenTest {
protected:
    float x(std::uint32_t m) { return mem_f32(rdram(), rec::model(m) + pe::kPosition); }
    float y(std::uint32_t m) { return mem_f32(rdram(), rec::model(m) + pe::kPosition + 4); }
    float z(std::uint32_t m) { return mem_f32(rdram(), rec::model(m) + pe::kPosition + 8); }
    float angle(std::uint32_t m) { return mem_f32(rdram(), rec::model(m) + pe::kValue); }
    std::uint8_t alpha(std::uint32_t m) { return mem_u8(rdram(), rec::model(m) + pe::kAlpha); }
    std::string node(std::uint32_t m) { return std::to_string(kRecordsFirstNode + m); }
    // Whether the last show or hide call of the frame left model m shown.
    bool shown(std::uint32_t m) {
        const std::vector<std::string>& log = calls_.log();
        for (auto it = log.rbegin(); it != log.rend(); ++it) {
            if (*it == "show(" + node(m) + ",0,15)") return true;
            if (*it == "hide(" + node(m) + ",1,15)") return false;
        }
        ADD_FAILURE() << "model " << m << " was neither shown nor hidden";
        return false;
    }
    std::string last_texture(std::uint32_t m) {
        std::string found;
        for (const std::string& line : logged("texture")) {
            if (line.rfind("texture(" + node(m) + ",", 0) == 0) found = line;
        }
        return found;
    }
    static std::string image(std::uint32_t name) { return std::to_string(static_cast<std::int32_t>(name)); }
    void snap() { write_u32(rdram(), game::g_records_snap.address, 1); }
    void put_cursor(std::int32_t row, std::uint32_t cell) {
        write_u32(rdram(), game::g_records_cursor.address, static_cast<std::uint32_t>(row));
        write_u32(rdram(), game::g_records_selection.address, cell);
    }
    std::vector<std::uint32_t> nine_notes() {
        std::vector<std::uint32_t> notes;
        for (int i = 0; i < 9; ++i) notes.push_back(add_note(0, "N" + std::to_string(i)));
        return notes;
    }
};

TEST_F(RecordsScene, ASnapPlacesTheMenuCardsAndThePointerAtOnce) {
    frame();  // no notes on the port: rows 0, 1 and the message row
    EXPECT_EQ(x(0), -70.0f) << "kind 9 stands 80 to the left";
    EXPECT_EQ(x(1), 10.0f) << "kind 11 stands on the column";
    EXPECT_EQ(x(2), -110.0f);
    EXPECT_EQ((std::vector<float>{y(0), y(1), y(2)}), (std::vector<float>{100.0f, 80.0f, 60.0f}));
    EXPECT_EQ(z(2), 300.0f);
    EXPECT_EQ(x(14), 170.0f);
    EXPECT_EQ(y(14), 80.0f);
    EXPECT_EQ((std::vector<float>{x(18), y(18), z(18)}), (std::vector<float>{-160.0f, 50.0f, 150.0f}));
    EXPECT_FLOAT_EQ(angle(18), 0.6f);
    EXPECT_EQ(angle(0), 0.75f);
    EXPECT_EQ(angle(1), 0.0f);
    for (std::uint32_t m : {0u, 1u, 2u, 14u}) {
        EXPECT_EQ(alpha(m), 255) << m;
        EXPECT_TRUE(shown(m)) << m;
    }
    for (std::uint32_t m = 3; m <= 10; ++m) EXPECT_FALSE(shown(m)) << m;
    for (std::uint32_t m : {11u, 12u, 13u, 15u, 16u}) EXPECT_FALSE(shown(m)) << m;
    for (std::uint32_t m : {17u, 18u, 19u, 20u, 21u, 22u}) EXPECT_TRUE(shown(m)) << m;
    EXPECT_EQ(last_texture(0), "texture(" + node(0) + "," + image(game::kRecordsMenuCardTiltedImage) + ",-1)");
    EXPECT_EQ(last_texture(1), "texture(" + node(1) + "," + image(game::kRecordsMenuCardImage) + ",-1)");
    EXPECT_EQ(word(game::g_records_snap.address), 0);
}

TEST_F(RecordsScene, TheWindowScrollsInProportionToTheCursorAndFadesBeyondItsEdges) {
    const std::vector<std::uint32_t> notes = nine_notes();
    frame();
    put_cursor(5, notes[2]);
    snap();
    calls_.clear();
    frame();
    // Ten shown rows do not fit: the offset is 4 x 100 / 9 of the window, four rows above.
    const float cursor_y = 100.0f - 4.0f * 100.0f / 9.0f;
    float row_y = cursor_y + 4.0f * 20.0f;
    for (std::uint32_t row = 0; row <= 10; ++row) {
        if (row == 2) {
            EXPECT_FALSE(shown(2));
            continue;
        }
        long expected = 255;
        if (row_y > 120.0f || row_y < -20.0f) {
            expected = 0;
        } else if (row_y > 100.0f) {
            expected = std::lrint(255.0f - 255.0f * (row_y - 100.0f) / 20.0f);
        } else if (row_y < 0.0f) {
            expected = std::lrint(255.0f - 255.0f * (0.0f - row_y) / 20.0f);
        }
        EXPECT_EQ(y(row), row_y) << row;
        EXPECT_EQ(alpha(row), expected) << row;
        EXPECT_EQ(shown(row), expected != 0) << row;
        row_y -= 20.0f;
    }
    EXPECT_EQ(alpha(0), 0) << "more than a row above the window";
    EXPECT_GT(alpha(1), 0);
    EXPECT_LT(alpha(1), 255);
    EXPECT_EQ(y(18), cursor_y * 150.0f / 300.0f);
    // The erase marker stands beside the cursor's card.
    EXPECT_EQ(x(13), 130.0f);
    EXPECT_EQ(y(13), y(5));
    EXPECT_TRUE(shown(13));
    // The colour word carries the card's alpha in its low byte.
    const std::string colour = "colour(" + node(1) + "," + std::to_string(0xA0B0C000u | alpha(1)) + ")";
    EXPECT_NE(std::find(calls_.log().begin(), calls_.log().end(), colour), calls_.log().end());
}

TEST_F(RecordsScene, CardsShareOneEasingSpeedWhileThePointerKeepsItsOwn) {
    nine_notes();
    frame();
    put_cursor(10, 0);
    snap();
    frame();  // the note menu gives row 10 the port's last note; the window is scrolled to its end
    ASSERT_EQ(y(0), 180.0f);
    ASSERT_EQ(y(18), 0.0f);
    put_cursor(0, 0);
    frame();
    // Row 0 wants 60 x 80 / 10 = 480 a second: 48 this frame, and so does every card after it.
    EXPECT_EQ(y(0), 132.0f);
    EXPECT_EQ(y(1), 112.0f);
    EXPECT_EQ(y(3), 92.0f);
    EXPECT_EQ(mem_f32(rdram(), game::g_records_card_speed.address), 480.0f);
    // The pointer wants 60 x 50 / 10 = 300: 30 this frame.
    EXPECT_EQ(y(18), 30.0f);
    EXPECT_EQ(mem_f32(rdram(), game::g_records_pointer_speed.address), 300.0f);
    EXPECT_FLOAT_EQ(angle(0), 0.2f);
    EXPECT_FLOAT_EQ(angle(10), 0.55f);
    EXPECT_EQ(last_texture(0), "texture(" + node(0) + "," + image(game::kRecordsMenuCardImage) + ",-1)");
    EXPECT_EQ(last_texture(10), "texture(" + node(10) + "," + image(game::kRecordsMenuCardTiltedImage) + ",-1)");
    frame();
    EXPECT_EQ(y(0), 100.0f) << "within one step it lands";
    EXPECT_EQ(y(18), 50.0f);
    EXPECT_EQ(mem_f32(rdram(), game::g_records_pointer_speed.address), 180.0f) << "landing drops it to its floor";
    EXPECT_EQ(mem_f32(rdram(), game::g_records_card_speed.address), 480.0f);
    frame();
    EXPECT_EQ(mem_f32(rdram(), game::g_records_card_speed.address), 0.0f) << "no card had to move";
}

TEST_F(RecordsScene, EraseModeTiltsTheMarkerUpAndTheSelectedCardDown) {
    const std::uint32_t note = add_note(0, "A");
    frame();
    put_cursor(3, note);
    snap();
    frame();
    ASSERT_EQ(angle(3), 0.75f);
    ASSERT_EQ(angle(13), 0.0f);
    EXPECT_EQ(y(3), 60.0f);
    write_u8(rdram(), game::g_records_erase_mode.address, 1);
    frame();
    EXPECT_FLOAT_EQ(angle(3), 0.55f);
    EXPECT_FLOAT_EQ(angle(13), 0.2f);
    EXPECT_EQ(last_texture(13), "texture(" + node(13) + "," + image(game::kRecordsMarkerImage) + ",-1)");
    frame();
    EXPECT_FLOAT_EQ(angle(13), 0.4f);
    EXPECT_EQ(last_texture(13), "texture(" + node(13) + "," + image(game::kRecordsMarkerTiltedImage) + ",-1)");
    write_u8(rdram(), game::g_records_erase_mode.address, 0);
    frame();
    EXPECT_FLOAT_EQ(angle(13), 0.2f);
    EXPECT_FLOAT_EQ(angle(3), 0.55f);
    // Off the note rows the marker is hidden and flat.
    put_cursor(0, 0);
    calls_.clear();
    frame();
    EXPECT_EQ(angle(13), 0.0f);
    EXPECT_FALSE(shown(13));
}

TEST_F(RecordsScene, ThePromptShowsOnlyFourFixedModelsAndKeepsTheSnap) {
    frame();
    write_u8(rdram(), game::g_records_prompt.address, 1);
    snap();
    calls_.clear();
    frame();
    for (std::uint32_t m = 0; m < rec::kModels; ++m) {
        EXPECT_EQ(shown(m), m == 17 || m == 19 || m == 21 || m == 22) << m;
    }
    EXPECT_EQ(word(game::g_records_snap.address), 1);
    EXPECT_TRUE(logged("texture").empty());
}

TEST_F(RecordsScene, TheRecordsViewPlacesItsTwoCardsAndTiltsTheChosenRow) {
    frame();
    machine_.call().s32(1).call(game::routine::fe_records_state_set);
    write_u32(rdram(), game::g_records_view_row.address, 1);
    calls_.clear();
    frame();
    EXPECT_EQ((std::vector<float>{x(11), y(11), x(12), y(12)}), (std::vector<float>{-130.0f, 100.0f, -130.0f, 80.0f}));
    EXPECT_EQ((std::vector<float>{x(15), y(15), x(16), y(16)}), (std::vector<float>{110.0f, 100.0f, 110.0f, 80.0f}));
    EXPECT_EQ(angle(12), 0.75f);
    EXPECT_EQ(angle(16), 0.75f);
    EXPECT_EQ(angle(11), 0.0f);
    EXPECT_EQ(y(18), 40.0f);
    EXPECT_EQ(last_texture(12), "texture(" + node(12) + "," + image(game::kRecordsViewCardTiltedImage) + ",-1)");
    for (std::uint32_t m = 0; m <= 10; ++m) EXPECT_FALSE(shown(m)) << m;
    EXPECT_FALSE(shown(13));
    EXPECT_FALSE(shown(14));
    for (std::uint32_t m = 11; m < rec::kModels; ++m) {
        if (m == 13 || m == 14) continue;
        EXPECT_TRUE(shown(m)) << m;
    }
    frame(0, 0x400);  // up to the table row: the pointer eases after it
    EXPECT_EQ(word(game::g_records_view_row.address), 0);
    EXPECT_EQ(y(18), 50.0f);
    EXPECT_FLOAT_EQ(angle(11), 0.2f);
}

}  // namespace
}  // namespace frontend_test
