// The notices drawn with the real text library on the synthetic game's font installed as every
// font they use. The library list is read back through the tests' decoder and each glyph
// rectangle turned back into its character (by its page image and texel), its font (by whose
// page the image is) and its colour (the primitive colour in force), so the strings, fonts,
// colours and positions are checked against values worked out by hand from the font: glyphs
// 3 + code % 5 pixels wide, 8 high with a line gap of 2 and a line spacing of 1 (line height
// 11), spaces 4 wide, 1 pixel between characters unless a notice sets its own spacing. After
// every call-back the text state is what the next call-back expects.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "game/core_services/queue_lock.h"
#include "game/frontend_handlers/notice_handlers.h"
#include "game/frontend_handlers/notice_text.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/formatted_output.h"
#include "game/system_services/pak_saves/pak_ports.h"
#include "game/ui/fonts.h"
#include "game/ui/text_bank_records.h"
#include "game/ui/text_draw.h"
#include "runtime/base/guest_memory.h"
#include "tests/game/ui/text_machine.h"

namespace frontend_handlers_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s32;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u32;
using runtime::write_u8;

constexpr std::uint32_t kMessageTable = 0x80290000u;
constexpr std::uint32_t kStrings = 0x80291000u;
constexpr std::uint32_t kDescriptor = 0x80298000u;
constexpr std::array<std::int32_t, 5> kFonts = {0, 10, 11, 12, 13};
constexpr std::uint32_t kPulseHigh = 0x10E0F0FFu;
constexpr std::uint32_t kPulseLow = 0x000000FFu;
constexpr std::uint32_t kWhite = test_support::kSyntheticTextColours[1];
constexpr std::uint32_t kBlack = test_support::kSyntheticTextColours[0];
constexpr std::uint32_t kOrange = test_support::kSyntheticTextColours[14];

const runtime::GuestFunctionRow kPageRows[] = {{game::routine::pak_bytes_to_pages, game::pak_bytes_to_pages, 0}};

// One line of text as drawn: characters (spaces from the gaps), font, colour, and the rectangle
// of its glyphs (inclusive).
struct Line {
    std::string text;
    std::int32_t font;
    std::uint32_t colour;
    std::int32_t x0, y0, x1;
    bool operator==(const Line&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Line& line) {
    return out << "\"" << line.text << "\" font " << line.font << " colour " << std::hex << line.colour << std::dec
               << " at (" << line.x0 << "," << line.y0 << ")-" << line.x1;
}

// Width of a text in the synthetic font with proportional spacing `spacing` (no kerning pairs in
// the texts used here).
std::int32_t width_of(const std::string& text, std::int32_t spacing) {
    std::int32_t width = 0;
    for (char c : text) width += c == ' ' ? 4 : 3 + static_cast<unsigned char>(c) % 5 + spacing;
    return width - spacing;
}

// A line centred on x at top y0 as the library lays it out.
Line centred(const std::string& text, std::int32_t font, std::uint32_t colour, std::int32_t x, std::int32_t y0,
             std::int32_t spacing = 1) {
    const std::int32_t x0 = x - width_of(text, spacing) / 2;
    return {text, font, colour, x0, y0, x0 + width_of(text, spacing) - 1};
}

class NoticeHandlers : public ui_test::TextTest {
protected:
    NoticeHandlers() {
        test_support::GuestMachine::register_rows(game::notice_text_rows());
        test_support::GuestMachine::register_rows(game::notice_handler_rows());
        test_support::GuestMachine::register_rows(game::formatted_output_rows());
        test_support::GuestMachine::register_rows(kPageRows);
        for (std::int32_t font : kFonts) install_font(font, test_support::synthetic_font());
        for (std::uint32_t i = 0; i < 22; ++i) {
            write_u32(rdram(), game::g_text_color_table.address + 8 * i, test_support::kSyntheticTextColours[i]);
        }
        write_u8(rdram(), game::g_text_pulse_registered.address, 1);
        runtime::write_f32(rdram(), game::g_ui_pulse.address, 1.0f);
        write_u32(rdram(), game::g_text_pulse_color_hi.address, kPulseHigh);
        write_u32(rdram(), game::g_text_pulse_color_lo.address, kPulseLow);
        write_u32(rdram(), game::g_text_bank.address + game::text_bank_index::kMessages, kMessageTable);
        const std::map<std::uint32_t, std::string> messages = {
            {234, "PLEASE WAIT"}, {230, "EXPANSION ON"}, {32, "NO CONTROLLER"}, {235, "PRESS START"},
            {152, "NONE"},        {153, "FULL"},         {154, "NEED"},         {88, "ROOM"},
            {90, "FOR"},          {86, "PAGES"},         {236, "GO ON"},        {156, "PAK MENU"}};
        std::uint32_t at = kStrings;
        for (const auto& [number, text] : messages) {
            write_u32(rdram(), kMessageTable + 4 * number, at);
            put_text(text, at);
            at += static_cast<std::uint32_t>(text.size() + 1);
        }
        put_text("%d/%d", game::kNoticeNumberFormat);
        put_text("%s %s %s %s %d %s", game::kPakNoticeFormat);
        put_text("SAVED OK", game::kFeMessageText);
        write_u32(rdram(), game::g_notice_numbers.address, 12);
        write_u32(rdram(), game::g_notice_numbers.address + 4, 345);
        select_font(11);
        call().f32(-1.0f).call(game::text_set_depth);
    }

    // Runs the call-back at `routine` and reads back what it drew, line by line.
    std::vector<Line> run(std::uint32_t routine) {
        const std::uint32_t mark = library_pointer();
        place_guards();
        result_ = call().u32(kDescriptor).call(routine);
        EXPECT_TRUE(guards_intact());
        return lines_since(mark);
    }

    std::vector<Line> lines_since(std::uint32_t mark) {
        std::vector<Line> lines;
        std::uint32_t image = 0;
        std::uint32_t colour = 0;
        const std::vector<std::string> words = library_words_since(mark);
        for (std::size_t i = 0; i < words.size(); ++i) {
            const auto w0 = static_cast<std::uint32_t>(std::stoul(words[i].substr(0, 8), nullptr, 16));
            const auto w1 = static_cast<std::uint32_t>(std::stoul(words[i].substr(9), nullptr, 16));
            if (w0 >> 24 == 0xFD) image = w1;
            if (w0 >> 24 == 0xFA) colour = w1;
            if (w0 >> 24 != 0xE4 || i + 1 == words.size()) continue;
            const auto corner = static_cast<std::uint32_t>(std::stoul(words[i + 1].substr(9), nullptr, 16));
            const std::int32_t x0 = static_cast<std::int32_t>(w1 >> 12 & 0xFFF) / 4;
            const std::int32_t y0 = static_cast<std::int32_t>(w1 & 0xFFF) / 4;
            const std::int32_t x1 = static_cast<std::int32_t>(w0 >> 12 & 0xFFF) / 4 - 1;
            std::int32_t font = -1;
            char character = '?';
            identify(image, static_cast<std::int32_t>(corner >> 16) / 32,
                     static_cast<std::int32_t>(corner & 0xFFFF) / 32, &font, &character);
            const bool same_line = !lines.empty() && lines.back().y0 == y0 && lines.back().font == font &&
                                   lines.back().colour == colour && x0 > lines.back().x1;
            if (!same_line) {
                lines.push_back({std::string(1, character), font, colour, x0, y0, x1});
                continue;
            }
            Line& line = lines.back();
            if (x0 - line.x1 - 1 >= 4) line.text += ' ';
            line.text += character;
            line.x1 = x1;
        }
        return lines;
    }

    void identify(std::uint32_t image, std::int32_t s, std::int32_t t, std::int32_t* font, char* character) {
        const test_support::FontDescription& description = test_support::synthetic_font();
        for (std::int32_t number : kFonts) {
            for (std::size_t page = 0; page < description.pages.size(); ++page) {
                if (page_texels(number, page) != image) continue;
                *font = number;
                for (const test_support::FontGlyph& glyph : description.glyphs) {
                    if (glyph.page == page && glyph.left == s && glyph.top == t)
                        *character = static_cast<char>(glyph.code);
                }
            }
        }
    }

    // The text state every drawing call-back hands back: alignment (0, 3), no depth, the alpha as
    // it was before.
    void expect_text_state_handed_back(std::uint32_t flags_before) {
        EXPECT_EQ(mem_s32(rdram(), game::g_text_align_h.address), 0);
        EXPECT_EQ(mem_s32(rdram(), game::g_text_align_v.address), 3);
        EXPECT_EQ(mem_f32(rdram(), game::g_text_depth.address), -1.0f);
        EXPECT_EQ(mem_u32(rdram(), game::g_text_flags.address) & game::text_flag::kPrimitiveDepth, 0u);
        EXPECT_EQ(mem_u32(rdram(), game::g_text_flags.address) & game::text_flag::kTextAlpha,
                  flags_before & game::text_flag::kTextAlpha);
        EXPECT_EQ(mem_u32(rdram(), game::g_text_pulse_color_hi.address), kPulseHigh);
        EXPECT_EQ(mem_u32(rdram(), game::g_text_pulse_color_lo.address), kPulseLow);
        EXPECT_EQ(static_cast<std::uint32_t>(result_), 1u);
    }

    std::uint32_t flags() { return mem_u32(rdram(), game::g_text_flags.address); }
    std::int8_t spacing() { return static_cast<std::int8_t>(mem_u8(rdram(), game::g_text_char_spacing.address)); }
    std::uint8_t fixed_width_of_current_font() {
        return mem_u8(rdram(), mem_u32(rdram(), game::g_text_font_ptr.address) + game::font_header::kFixedWidth);
    }

    std::uint32_t result_ = 0;
};

// The notice block: "PLEASE WAIT" in font 0 with 2 pixels between characters, centred on 160;
// one line of a 110-pixel box centred on 165 starts at 165 - 11 / 2 = 160.
TEST_F(NoticeHandlers, TheStartNoticeDrawsItsBlockAndItsOptionalLines) {
    struct Row {
        const char* shows;
        std::uint32_t held;
        std::uint8_t expanded;
        bool numbers;
    };
    const Row rows[] = {{"the notice alone", 0, 0, false},
                        {"the number line for the exact combination", game::kNoticeNumbersButtons, 0, true},
                        {"no number line for one button more", game::kNoticeNumbersButtons | 0x1, 0, false},
                        {"no number line for one button less", game::kNoticeNumbersButtons & ~0x4000u, 0, false},
                        {"the expansion line", 0, 1, false},
                        {"both lines", game::kNoticeNumbersButtons, 0xFF, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        write_u32(rdram(), game::g_port_held.address, row.held);
        write_u8(rdram(), game::g_ram_expanded.address, row.expanded);
        const std::uint32_t before = flags();
        std::vector<Line> expected = {centred("PLEASE WAIT", 0, kWhite, 160, 160, 2)};
        // Centred lines of text_draw start half the font's height and gap (10 / 2) above y.
        if (row.numbers) expected.push_back(centred("12/345", 0, kOrange, 210, 25, 2));
        if (row.expanded != 0) expected.push_back(centred("EXPANSION ON", 0, kOrange, 160, 5, 2));
        EXPECT_EQ(run(game::routine::fe_notice_draw), expected);
        expect_text_state_handed_back(before);
        EXPECT_EQ(spacing(), 1) << "the font's own spacing";
        EXPECT_EQ(fixed_width_of_current_font(), 1);
    }
}

TEST_F(NoticeHandlers, TheMessageBlockShowsTheTextBufferOnlyInModeOne) {
    struct Row {
        std::int8_t mode;
        std::vector<Line> lines;
    };
    const std::vector<Line> two_messages = {centred("NO CONTROLLER", 11, kPulseHigh, 160, 180),
                                            centred("PRESS START", 12, kBlack, 160, 200)};
    const Row rows[] = {
        {1, {centred("SAVED OK", 13, kPulseHigh, 160, 185)}}, {0, two_messages}, {2, two_messages}, {-1, two_messages}};
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.mode));
        write_u8(rdram(), game::g_prompt_layout.address, static_cast<std::uint8_t>(row.mode));
        const std::uint32_t before = flags();
        const std::int8_t spacing_before = spacing();
        EXPECT_EQ(run(game::routine::fe_message_block_draw), row.lines);
        expect_text_state_handed_back(before);
        EXPECT_EQ(spacing(), spacing_before);
    }
}

// The pak notice: the formatted explanation in a box centred on (160, 90), then the choices
// below it: line height 11, so the first choice stands on 200 - 33 = 167 and the second on 178,
// each 5 above for centring, and the selected one a pixel higher in font 10 and the pulse colour.
TEST_F(NoticeHandlers, ThePakNoticeOffersOneChoiceWithoutAUsablePakAndTwoWithOne) {
    struct Row {
        const char* shows;
        std::uint8_t count;
        std::int8_t choice;
        std::vector<Line> lines;
    };
    const Row rows[] = {
        {"no usable pak",
         0,
         0,
         {centred("NONE NEED ROOM FOR 9 PAGES", 11, kWhite, 160, 85), centred("GO ON", 10, kPulseHigh, 160, 161)}},
        {"one usable pak, going on chosen",
         1,
         0,
         {centred("FULL NEED ROOM FOR 9 PAGES", 11, kWhite, 160, 85), centred("GO ON", 10, kPulseHigh, 160, 161),
          centred("PAK MENU", 11, kWhite, 160, 173)}},
        {"three usable paks, the pak screen chosen",
         3,
         1,
         {centred("FULL NEED ROOM FOR 9 PAGES", 11, kWhite, 160, 85), centred("GO ON", 11, kWhite, 160, 162),
          centred("PAK MENU", 10, kPulseHigh, 160, 172)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        write_u8(rdram(), game::g_fe_pak_usable_count.address, row.count);
        write_u8(rdram(), game::g_fe_pak_choice.address, static_cast<std::uint8_t>(row.choice));
        const std::uint32_t before = flags();
        const std::int8_t spacing_before = spacing();
        EXPECT_EQ(run(game::routine::fe_pak_full_notice_draw), row.lines);
        expect_text_state_handed_back(before);
        EXPECT_EQ(spacing(), spacing_before);
    }
}

// The explanation is formatted in the call-back's own frame: a text longer than its buffer is
// cut there, and nothing around the frame is written.
TEST_F(NoticeHandlers, AnOverlongPakExplanationIsCutToItsBuffer) {
    const std::string long_word(400, 'C');
    put_text(long_word, kStrings + 0x2000);
    write_u32(rdram(), kMessageTable + 4 * 152, kStrings + 0x2000);
    const std::vector<Line> lines = run(game::routine::fe_pak_full_notice_draw);
    ASSERT_FALSE(lines.empty());
    std::size_t drawn = 0;
    for (const Line& line : lines) {
        if (line.font == 11 && line.colour == kWhite) drawn += line.text.size();
    }
    EXPECT_LT(drawn, game::kPakNoticeTextBytes);
    expect_text_state_handed_back(0);
}

}  // namespace
}  // namespace frontend_handlers_test
