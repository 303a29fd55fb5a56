// The demo caption in each corner, its lines under the title, and the descriptor hidden outside
// the demo's repeated runs.
#include "game/main_loop/demo_captions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core_services/sprite_desc_records.h"
#include "game/main_loop/race_display_views.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/game/main_loop/race_display_machine.h"

namespace main_loop_test::demo_caption_cases {
namespace {

using runtime::write_u32;

// Runs the caption routine on a guest machine and compares what it drew and published with exact
// strings. The fixture leaves the state in which the caption shows, the timed demo mode with the
// wrapped word at 1, and picks caption 1 with a width of 100. Each test then changes only the
// globals it is about. A run whose drawn texts are compared in full comes after m_.clear(), so
// that texts from an earlier corner don't count.
class DemoCaption : public ::testing::Test {
protected:
    DemoCaption() {
        test_support::GuestMachine::register_rows(game::demo_caption_rows());
        TestTextBank bank(rdram());
        bank.group(0, 0);
        bank.group(1, 3);
        bank.choices({"T0", "T1", "T2"});
        // Caption 1's line pointers start 44 bytes into the table, since a caption takes eleven
        // words of 4 bytes. LINE0 to LINE10 fill that row completely.
        for (std::uint32_t k = 0; k < 11; ++k) {
            write_u32(rdram(), game::kDemoCaptions + 44 + 4 * k, bank.text("LINE" + std::to_string(k)));
        }
        write_u32(rdram(), game::g_demo_caption_index.address, 1);
        write_u32(rdram(), game::g_demo_caption_width.address, 100);
        m_.mode(game::kModeTimedDemo);
        write_u32(rdram(), game::g_mode8_wrapped.address, 1);
        m_.descriptor(game::routine::demo_caption_draw, 0);
    }
    std::uint8_t* rdram() { return m_.rdram(); }

    RaceDisplayMachine m_;
};

TEST_F(DemoCaption, EachCornerPlacesTheTitleAndTheLinesFollowIt) {
    struct Row {
        std::int32_t corner;
        std::int32_t x, y;
    };
    write_u32(rdram(), game::g_demo_caption_lines.address, 3);
    // Corner 7 stands for a value outside 0 to 3 and has to land where corner 3 does, at 190,125.
    // Lines start 15 below the title and then step by 10: with the title at y 30 they lie at 45,
    // 55 and 65.
    for (const Row& row : {Row{0, 30, 30}, Row{1, 190, 30}, Row{2, 30, 125}, Row{3, 190, 125}, Row{7, 190, 125}}) {
        SCOPED_TRACE(row.corner);
        m_.clear();
        write_u32(rdram(), game::g_demo_caption_corner.address, static_cast<std::uint32_t>(row.corner));
        EXPECT_EQ(m_.run(game::routine::demo_caption_draw), 1u);
        const std::string x = std::to_string(row.x);
        EXPECT_EQ(m_.texts(), (std::vector<std::string>{x + "," + std::to_string(row.y) + ":T1/14",
                                                        x + "," + std::to_string(row.y + 15) + ":LINE0/1",
                                                        x + "," + std::to_string(row.y + 25) + ":LINE1/1",
                                                        x + "," + std::to_string(row.y + 35) + ":LINE2/1"}));
        EXPECT_EQ(m_.text().drawn()[0].font, 11);
    }
    // A line count past the caption's eleven words draws eleven lines.
    m_.clear();
    write_u32(rdram(), game::g_demo_caption_lines.address, 40);
    m_.run(game::routine::demo_caption_draw);
    // Twelve texts are the title and eleven lines.
    EXPECT_EQ(m_.text().drawn().size(), 12u);
}

TEST_F(DemoCaption, OutsideTheDemosRepeatedRunsTheCaptionIsHidden) {
    write_u32(rdram(), game::g_demo_caption_lines.address, 2);
    // Each pass breaks one condition and keeps the other: first mode 0 with the wrapped word at 1,
    // then the timed demo with it at 0.
    for (bool wrapped : {true, false}) {
        m_.mode(wrapped ? 0u : game::kModeTimedDemo);
        write_u32(rdram(), game::g_mode8_wrapped.address, wrapped ? 1 : 0);
        m_.run(game::routine::demo_caption_draw);
    }
    EXPECT_TRUE(m_.text().drawn().empty());
    EXPECT_EQ(m_.published(), (std::vector<std::string>{"set 0,0 0x0 a0 h1"}));
}

}  // namespace
}  // namespace main_loop_test::demo_caption_cases
