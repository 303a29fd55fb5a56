// The prompt blocks in both layouts through the recording text library: fonts, colours,
// alignment, depth and the blocks' places worked out by hand, and what the routine leaves set.
#include "game/main_loop/prompt_texts.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/text_bank_records.h"
#include "tests/game/main_loop/text_library_fake.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace main_loop_test::prompt_texts_cases {
namespace {

// A table of string addresses, four bytes per message number; the strings themselves are packed
// from kStrings on.
constexpr std::uint32_t kMessages = 0x80300000u;
constexpr std::uint32_t kStrings = 0x80301000u;

// Builds a minimal text bank by hand with messages 32 and 33 alone, the two that the expected
// blocks use.
class PromptTexts : public ::testing::Test {
protected:
    PromptTexts() : text_(machine_) {
        test_support::GuestMachine::register_rows(game::prompt_texts_rows());
        std::uint32_t at = kStrings;
        for (std::uint32_t m : {32u, 33u}) {
            runtime::write_u32(rdram(), kMessages + 4 * m, at);
            // place_string returns where the next string can go, so the two messages follow one
            // another without overlapping.
            at = place_string(rdram(), at, "MESSAGE " + std::to_string(m));
        }
        runtime::write_u32(rdram(), game::g_text_bank.address + game::text_bank_index::kMessages, kMessages);
        // The title is read from a fixed address of its own, not through the message table.
        place_string(rdram(), game::kPromptTopText, "TITLE");
    }
    std::uint8_t* rdram() { return machine_.rdram(); }

    test_support::GuestMachine machine_;
    TextLibraryFake text_;
};

// Only layout 1 has two blocks, in font 13; 0, 2 and -1 all give the single block in font 11. The
// colour left behind differs too: layout 1 leaves 22 set, while the others go back to 1.
TEST_F(PromptTexts, EachLayoutDrawsItsBlocksCentredInThePulsingColour) {
    struct Row {
        const char* shows;
        std::int8_t layout;
        std::vector<DrawnText> drawn;
        std::int32_t colour_after;
    };
    const std::vector<Row> rows = {
        {"layout 1: title at the top and prompt 33 at the bottom",
         1,
         {{13, 22, 1, 1, 0.0f, -1.0f, 160, 10, "TITLE"}, {13, 22, 1, 1, 0.0f, -1.0f, 160, 190, "MESSAGE 33"}},
         22},
        {"layout 0: one block", 0, {{11, 22, 1, 1, 0.0f, -1.0f, 160, 185, "MESSAGE 32"}}, 1},
        {"layout 2: one block", 2, {{11, 22, 1, 1, 0.0f, -1.0f, 160, 185, "MESSAGE 32"}}, 1},
        {"layout -1: one block", -1, {{11, 22, 1, 1, 0.0f, -1.0f, 160, 185, "MESSAGE 32"}}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        text_.clear();
        // The layout is a signed byte, so -1 is stored as 0xFF.
        runtime::write_u8(rdram(), game::g_prompt_layout.address, static_cast<std::uint8_t>(row.layout));
        EXPECT_EQ(machine_.call().u32(0).call(game::routine::prompt_texts_draw), 1u);
        EXPECT_EQ(text_.drawn(), row.drawn);
        EXPECT_EQ(text_.colour(), row.colour_after);
        EXPECT_EQ(text_.depth(), -1.0f);
        // The blocks are drawn with both alignments at 1, so 0 and 3 here show that the routine
        // sets them back afterwards.
        EXPECT_EQ(runtime::mem_s32(rdram(), game::g_text_align_h.address), 0);
        EXPECT_EQ(runtime::mem_s32(rdram(), game::g_text_align_v.address), 3);
        EXPECT_TRUE(text_.lock_balanced());
        for (const std::string& call : text_.calls()) {
            // Matches the calls that begin with "block" and passes over other library calls. Both
            // layouts use the same block size, 320 by 110.
            if (call.rfind("block", 0) == 0) {
                EXPECT_EQ(call, "block 320x110 page -1 skip 0");
            }
        }
    }
}

}  // namespace
}  // namespace main_loop_test::prompt_texts_cases
