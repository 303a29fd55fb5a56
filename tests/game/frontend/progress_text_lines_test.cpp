// The progress screen's text lines built by the text library's own string routines from a text
// bank written into guest memory: each builder's line, the singular and plural counts, the
// registers the builders must keep, and the panel layout measured with a width model of six
// pixels a character (the measuring and the font are recording fakes here).
#include <gtest/gtest.h>

#include <string>

#include "game/frontend/entrant_records.h"
#include "game/frontend/progress_screen.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/save_entry_records.h"
#include "game/ui/text_bank_records.h"
#include "game/ui/text_strings.h"
#include "runtime/base/guest_cpu_context.h"
#include "tests/game/frontend/progress_machine.h"

namespace frontend_test {
namespace {

using runtime::mem_s16;
using runtime::mem_u8;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
namespace bank = game::text_bank_index;

// Separate areas of guest memory for the bank's tables, the strings they point to and the buffer
// in which a line is built.
constexpr std::uint32_t kBank = 0x80240000u;
constexpr std::uint32_t kStrings = 0x80241000u;
constexpr std::uint32_t kLine = 0x80250000u;
// A fixed width for every character lets the expected panel sizes be worked out from string
// lengths alone.
constexpr std::int32_t kCharWidth = 6;
constexpr std::int32_t kFontHeight = 8;

// Registers the real string routines, so the lines are truly assembled in guest memory, and fakes
// only the font and the measuring. The constructor fills the text bank, the formats, two entrants
// and their save names.
class ProgressTextLines : public ProgressMachine {
protected:
    ProgressTextLines() {
        test_support::GuestMachine::register_rows(game::text_string_rows());
        calls_.add("font", game::routine::font_select_locked, 1);
        calls_.add("height", game::routine::text_font_height).returns({kFontHeight});
        calls_.add("width", game::routine::text_width, 2);
        calls_.on("width", [this](std::uint8_t* m, runtime::GuestCpuContext* ctx) {
            runtime::return_u32(ctx,
                                kCharWidth * static_cast<std::int32_t>(text_at(runtime::arg_u32(m, ctx, 0)).size()));
        });
        write_u32(rdram(), game::g_text_bank.address + bank::kMessages, kBank + 0x100);
        write_u32(rdram(), game::g_text_bank.address + bank::kList1, kBank);
        write_u32(rdram(), game::g_text_bank.address + bank::kTable2, kBank + 0x800);
        // Each message is its own number in brackets, so a finished line shows which messages went
        // into it and in what order.
        for (std::uint32_t m : {67u, 70u, 71u, 72u, 73u, 74u, 75u, 76u, 77u, 80u, 129u, 130u})
            write_u32(rdram(), kBank + 0x100 + 4 * m, put("<" + std::to_string(m) + ">"));
        // Entry 54 of the halfword list gives the first name's index in table 2. Choice 2
        // therefore reads entry 10 + 2 and finds DRIVER2.
        write_u16(rdram(), kBank + 2 * 54, 10);
        for (std::uint32_t i = 0; i < 3; ++i)
            write_u32(rdram(), kBank + 0x800 + 4 * (10 + i), put("DRIVER" + std::to_string(i)));
        put_at(game::kEntrantNumberFormat, "#%d");
        put_at(game::kRemainingCountFormat, "%d");
        put_at(game::kCompletedCountFormat, "%d");
        put_at(game::kEntrantNameSeparator, ",");
        write_u8(rdram(), game::entrant_record(0) + game::entrant::kChoice, 2);
        write_u16(rdram(), game::entrant_record(0) + game::entrant::kNumber, 42);
        write_u8(rdram(), game::entrant_record(1) + game::entrant::kChoice, 0);
        write_u16(rdram(), game::entrant_record(1) + game::entrant::kNumber, 7);
        // The two save entries lie 0x100 bytes apart. Names of 3 and 5 letters stay shorter than
        // the widest line, so they do not set the panel width.
        for (std::uint32_t p = 0; p < 2; ++p)
            put_at(kEntries + 0x100 * p + game::save_entry::kName, p == 0 ? "ANN" : "BOBBY");
    }
    std::uint32_t put(const std::string& text) {
        const std::uint32_t at = strings_;
        put_at(at, text);
        // Steps past the text and its terminator, rounded up to a multiple of four: 3 characters
        // take 4 bytes and 4 characters take 8.
        strings_ += static_cast<std::uint32_t>(text.size() + 4) & ~3u;
        return at;
    }
    void put_at(std::uint32_t at, const std::string& text) {
        // Runs one step past the last character to write the terminating zero.
        for (std::size_t i = 0; i <= text.size(); ++i)
            write_u8(rdram(), at + static_cast<std::uint32_t>(i), i < text.size() ? text[i] : 0);
    }
    std::string text_at(std::uint32_t at) {
        std::string text;
        // Stops at the terminator or after 300 characters, so a line that lost its terminator
        // fails a comparison instead of running on through memory.
        for (std::uint8_t c = mem_u8(rdram(), at); c != 0 && text.size() < 300; c = mem_u8(rdram(), ++at))
            text += static_cast<char>(c);
        return text;
    }
    // Runs a builder with the buffer in s0 and the player in s1 and s2, and checks it keeps them.
    std::string built(std::uint32_t routine, std::uint32_t player = 0) {
        auto& ctx = machine_.ctx();
        // The address has its top bit set and is sign-extended to fill the register, so the check
        // after the call compares the low 32 bits.
        ctx.r[runtime::kS0] = runtime::sign_extend(kLine);
        ctx.r[runtime::kS0 + 1] = player;
        ctx.r[runtime::kS0 + 2] = player;
        call(routine);
        EXPECT_EQ(static_cast<std::uint32_t>(ctx.r[runtime::kS0]), kLine);
        EXPECT_EQ(ctx.r[runtime::kS0 + 1], player);
        EXPECT_EQ(ctx.r[runtime::kS0 + 2], player);
        return text_at(kLine);
    }
    std::uint32_t strings_ = kStrings;
};

TEST_F(ProgressTextLines, EachBuilderAssemblesItsLine) {
    // Message 80, the entrant's number through its format, then message 130. The other builder
    // puts the name for the entrant's choice and the separator between messages 77 and 129.
    EXPECT_EQ(built(game::routine::fe_text_line_msg80, 0), "<80>#42<130>");
    EXPECT_EQ(built(game::routine::fe_text_line_msg80, 1), "<80>#7<130>");
    EXPECT_EQ(built(game::routine::fe_text_line_msg77, 0), "<77>DRIVER2,<129>");
    EXPECT_EQ(built(game::routine::fe_text_line_msg77, 1), "<77>DRIVER0,<129>");
}

TEST_F(ProgressTextLines, CountLinesUseTheSingularOnlyForOne) {
    struct Case {
        std::int8_t completed, total;
        std::string done, left;
    };
    // Message 70 is the singular and 71 the plural, and zero takes the plural. The lines decide
    // separately: with 7 of 8 completed the first line says 7 with 71, while the second says 1
    // with 70.
    const Case cases[] = {
        {0, 8, "<74>0<71><75>", "<72>8<71><73>"},
        {1, 8, "<74>1<70><75>", "<72>7<71><73>"},
        {7, 8, "<74>7<71><75>", "<72>1<70><73>"},
        {2, 2, "<74>2<71><75>", "<72>0<71><73>"},
    };
    for (const Case& c : cases) {
        set_record(true, 0, c.completed, c.total);
        EXPECT_EQ(built(game::routine::fe_text_count_line_msg74), c.done);
        EXPECT_EQ(built(game::routine::fe_text_count_line_msg72), c.left);
    }
}

TEST_F(ProgressTextLines, PanelLayoutMeasuresTheLinesOnce) {
    struct Case {
        bool running, can_continue;
        std::int16_t players, margin;
        std::int16_t width, height, top;
    };
    // Widths: <76> 4 chars; <67> 4; the count lines 13 and 13; player 0's lines: ANN 3,
    // <77>DRIVER2,<129> 17, <80>#42<130> 12; player 1's: BOBBY 5, 17, 11.
    const Case cases[] = {
        {false, false, 1, 7, 20, 0, 7 + 213 / 2},
        {true, false, 1, 7, 17 * 6 + 20, 15 + 8 + 30, 7 + (220 - 53 - 7) / 2},
        {true, true, 1, 0, 17 * 6 + 20, 35 + 8 + 30, (220 - 73) / 2},
        {true, true, 2, 0, 17 * 6 + 160 + 20, 73, (220 - 73) / 2},
        {true, false, 1, 200, 122, 53, 200 + (220 - 53 - 200) / 2},  // -33 / 2 rounds toward zero: 184
    };
    for (const Case& c : cases) {
        set_players(c.players);
        set_record(c.running, 0, 3);
        // The layout reads these two flags rather than working them out from the record, so they
        // are set directly and need not agree with it.
        write_u8(rdram(), game::g_progress_in_progress.address, c.running ? 1 : 0);
        write_u8(rdram(), game::g_progress_can_continue.address, c.can_continue ? 1 : 0);
        write_u16(rdram(), game::g_progress_panel_margin.address, static_cast<std::uint16_t>(c.margin));
        calls_.clear();
        call(game::routine::fe_progress_text_layout);
        EXPECT_EQ(mem_s16(rdram(), game::g_progress_panel_width.address), c.width);
        EXPECT_EQ(mem_s16(rdram(), game::g_progress_panel_height.address), c.height);
        EXPECT_EQ(mem_s16(rdram(), game::g_progress_panel_top.address), c.top);
        // The font is selected once, however many lines are measured, and not at all when no game
        // is running.
        EXPECT_EQ(picked({"font"}).size(), c.running ? 1u : 0u);
    }
}

TEST_F(ProgressTextLines, AWideHeadingCountsOnlyWithOnePlayer) {
    // Replaces the heading after the fixture has stored the short one. At 32 characters it is
    // wider than the 17 of the longest entrant line.
    write_u32(rdram(), kBank + 0x100 + 4 * 76, put("<76 IS A VERY LONG HEADING LINE>"));  // 32 characters
    set_record(true, 0, 3);
    write_u8(rdram(), game::g_progress_in_progress.address, 1);
    for (std::int16_t players : {1, 2}) {
        set_players(players);
        call(game::routine::fe_progress_text_layout);
        // With one player the heading sets the width, 32 * 6 + 20 = 212. With two it is ignored
        // and the width is the usual 17 * 6 + 160 + 20 = 282.
        EXPECT_EQ(mem_s16(rdram(), game::g_progress_panel_width.address), players == 1 ? 32 * 6 + 20 : 17 * 6 + 180);
    }
}

}  // namespace
}  // namespace frontend_test
