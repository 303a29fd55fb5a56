// Fonts: selection finds or loads and pins both resources, activation builds the character map,
// the kerning rows and the page table and takes the font's defaults only on a change of font,
// font 0 is always fixed-width, the spacing setters, the line heights, a header that moved, a
// font that cannot be loaded, and the synthetic game's font loaded from its ROM.
#include <gtest/gtest.h>

#include "game/core_services/resource_chunks.h"
#include "game/core_services/resource_slots.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/fonts.h"
#include "game/ui/text_measure.h"
#include "runtime/base/guest_memory.h"
#include "tests/game/ui/text_machine.h"

namespace ui_test::fonts {
namespace {

using runtime::mem_s16;
using runtime::mem_s8;
using runtime::mem_u32;
using runtime::mem_u8;

constexpr std::int32_t kFont = 3;
// The glyph count of the hand font, from which the tests work out its layout: a 0x10-byte header,
// nine 12-byte glyph records, then a 9 x 9 kerning matrix of one byte per pair, 16 + 108 + 81 =
// 205 bytes in all.
constexpr std::uint32_t kGlyphs = 9;

class Fonts : public TextTest {
protected:
    // Reads the pointer afresh on each call, so it follows a header that has moved.
    std::uint32_t header() { return mem_u32(rdram(), game::g_text_font_ptr.address); }
    // Spacings are signed bytes, so 0xFE reads as -2.
    std::int32_t spacing(const game::GuestGlobal& global) { return mem_s8(rdram(), global.address); }
    // Goes through the function registered at the guest address and reads the result as signed, so
    // that negative spacings compare directly.
    std::int32_t call_number(std::uint32_t routine, std::uint32_t a0 = 0) {
        return static_cast<std::int32_t>(call().u32(a0).call(runtime::get_function(routine)));
    }
};

TEST_F(Fonts, SelectingAFontBuildsItsTables) {
    install_font(kFont, hand_font());
    EXPECT_EQ(select_font(kFont), -1) << "the previous font: none since the reset";
    EXPECT_EQ(mem_s8(rdram(), game::g_text_font_number.address), kFont);
    const std::uint32_t font = header();
    ASSERT_NE(font, 0u);
    EXPECT_EQ(mem_u32(rdram(), game::g_text_glyph_table.address), font + 0x10);
    const std::uint32_t matrix = font + 0x10 + 12 * kGlyphs;
    // Activation writes into each glyph's first word the address of its kerning row, nine bytes
    // after the one before: glyph 2 points at matrix + 18.
    for (std::uint32_t i = 0; i < kGlyphs; ++i) EXPECT_EQ(mem_u32(rdram(), font + 0x10 + 12 * i), matrix + kGlyphs * i);
    const auto map = [this](char c) {
        // The map holds a signed halfword per character code, with -1 for a code that has no
        // glyph. The cast keeps the index from going negative where char is signed.
        return mem_s16(rdram(), game::g_text_char_map.address + 2 * static_cast<std::uint8_t>(c));
    };
    EXPECT_EQ(map('I'), 0);
    EXPECT_EQ(map('A'), 1);
    EXPECT_EQ(map('Z'), 6) << "a later glyph of the same code wins";
    EXPECT_EQ(map('Q'), 7);
    EXPECT_EQ(map('x'), -1);
    EXPECT_EQ(map(' '), -1);
    EXPECT_EQ(spacing(game::g_text_line_spacing), 1);
    EXPECT_EQ(spacing(game::g_text_char_spacing), 1);
    const std::uint32_t pages = mem_u32(rdram(), game::g_texture_tables.address + 8 * 9);
    EXPECT_EQ(mem_u32(rdram(), game::g_text_glyph_pages.address), pages);
    EXPECT_EQ(mem_u32(rdram(), game::g_text_glyph_pages.address + 4), pages + game::kImageEntrySize);
    EXPECT_EQ(mem_u32(rdram(), pages + 0x18), page_texels(kFont, 0)) << "the linked texels of page 0";
    EXPECT_EQ(mem_u32(rdram(), game::g_text_glyph_format.address), 4u) << "4-bit intensity";
    EXPECT_EQ(mem_u32(rdram(), game::g_text_glyph_size.address), 0u);
}

TEST_F(Fonts, EightBitPagesAreIntensityAlpha) {
    install_font(kFont, hand_font(false));
    select_font(kFont);
    // These are the graphics library's numbers: format 3 with size 1 is 8-bit intensity-alpha,
    // whereas the 4-bit pages above give format 4 with size 0.
    EXPECT_EQ(mem_u32(rdram(), game::g_text_glyph_format.address), 3u);
    EXPECT_EQ(mem_u32(rdram(), game::g_text_glyph_size.address), 1u);
}

TEST_F(Fonts, AFontWithoutKerningLeavesItsGlyphWordsAlone) {
    test_support::FontDescription font = hand_font();
    font.kerning = false;
    install_font(kFont, font);
    select_font(kFont);
    // The words keep the filler they were installed with, which shows that activation wrote no row
    // addresses.
    for (std::uint32_t i = 0; i < kGlyphs; ++i) EXPECT_EQ(mem_u32(rdram(), header() + 0x10 + 12 * i), 0xDEADBEEFu);
    // The sum is 11, the last spacing being taken off again. With kerning the same text measures
    // 10, as the moved-header test below expects.
    EXPECT_EQ(game::text_width_of(rdram(), put_text("VA"), -1), 5 + 1 + 5 + 1 - 1) << "no kerning applied";
}

TEST_F(Fonts, OnlyAChangeOfFontTakesItsDefaultSpacings) {
    install_font(kFont, hand_font());
    install_font(kFont + 1, hand_font());
    select_font(kFont);
    // 5 and -2 both differ from the font's default of 1, so a select that took the defaults again
    // would show.
    call().u32(5).call(game::text_set_char_spacing);
    call().u32(0x00FE).call(game::text_set_line_spacing);
    EXPECT_EQ(select_font(kFont), kFont);
    EXPECT_EQ(spacing(game::g_text_char_spacing), 5) << "the same font again keeps the spacings";
    EXPECT_EQ(spacing(game::g_text_line_spacing), -2);
    EXPECT_EQ(select_font(-1), kFont);
    EXPECT_EQ(mem_s8(rdram(), game::g_text_font_number.address), -1);
    EXPECT_EQ(spacing(game::g_text_char_spacing), 5) << "-1 loads and activates nothing";
    EXPECT_EQ(select_font(kFont), -1);
    EXPECT_EQ(spacing(game::g_text_char_spacing), 1) << "after -1 the same font is a change";
    // Moves the spacing off the default once more, so that the 1 expected below must come from the
    // change of font.
    call().u32(5).call(game::text_set_char_spacing);
    select_font(kFont + 1);
    EXPECT_EQ(spacing(game::g_text_char_spacing), 1);
}

TEST_F(Fonts, FontZeroIsAlwaysFixedWidth) {
    install_font(0, hand_font());
    select_font(0);
    EXPECT_EQ(mem_u8(rdram(), header() + 0x09), 1u);
    EXPECT_EQ(call_number(game::routine::text_set_fixed_width, 0), 1) << "the previous byte";
    EXPECT_EQ(mem_u8(rdram(), header() + 0x09), 0u);
    // Font 0 is already selected here, so the byte must be forced on each selection and not just
    // on a change of font.
    select_font(0);
    EXPECT_EQ(mem_u8(rdram(), header() + 0x09), 1u);
}

TEST_F(Fonts, SpacingSettersTakeTheDefaultOnBit15) {
    struct Case {
        std::uint32_t value;
        std::int32_t spacing;
    };
    install_font(kFont, hand_font());
    select_font(kFont);
    // Bit 15 alone decides: 0x18003 takes the default although higher bits are set too. Without it
    // the low byte counts as signed, so 0x0105 gives 5 and 0x00FE gives -2.
    for (const Case& c : {Case{0x8000, 1}, Case{0xFFFFFFFF, 1}, Case{0x0105, 5}, Case{0x00FE, -2}, Case{0x18003, 1}}) {
        SCOPED_TRACE(c.value);
        // Starts both spacings at 64, which no case expects, so a setter that did nothing would
        // fail.
        call().u32(0x0040).call(game::text_set_char_spacing);
        call().u32(0x0040).call(game::text_set_line_spacing);
        call().u32(c.value).call(game::text_set_char_spacing);
        call().u32(c.value).call(game::text_set_line_spacing);
        EXPECT_EQ(spacing(game::g_text_char_spacing), c.spacing);
        EXPECT_EQ(spacing(game::g_text_line_spacing), c.spacing);
        EXPECT_EQ(call_number(game::routine::text_get_char_spacing), c.spacing);
        EXPECT_EQ(call_number(game::routine::text_get_line_spacing), c.spacing);
    }
}

TEST_F(Fonts, LineHeightsAddTheGapAndTheSpacing) {
    install_font(kFont, hand_font());
    select_font(kFont);
    // The low byte 0xFF is a spacing of -1, so the full line height is 8 + 2 - 1 = 9 and the one
    // without spacing stays 10.
    call().u32(0xFF).call(game::text_set_line_spacing);
    EXPECT_EQ(call_number(game::routine::text_font_height), 8);
    EXPECT_EQ(call_number(game::routine::text_font_line_gap), 2);
    EXPECT_EQ(call_number(game::routine::text_line_height_no_spacing), 10);
    EXPECT_EQ(call_number(game::routine::text_line_height), 9);
}

TEST_F(Fonts, AMovedHeaderRebuildsTheTablesAtItsNewAddress) {
    install_font(kFont, hand_font());
    select_font(kFont);
    const std::uint32_t old_header = header();
    const std::uint32_t moved = old_header + 0x2000;
    // Header, glyph records and matrix come to 205 bytes, well short of the 0x2000 they move by,
    // so the copy cannot overlap its source.
    const std::uint32_t bytes = 0x10 + 12 * kGlyphs + kGlyphs * kGlyphs;
    runtime::copy_guest_to_guest(rdram(), moved, old_header, bytes);
    runtime::write_u32(rdram(), kFontArea, moved);  // the handle
    // Clearing the old place means that a table address left pointing there would read zeros and
    // lose the kerning.
    runtime::fill_guest(rdram(), old_header, 0, bytes);
    // No font is selected after the move: measuring the text has to notice the new address and
    // rebuild the tables itself.
    EXPECT_EQ(game::text_width_of(rdram(), put_text("VA"), -1), 10) << "kerning read from the moved matrix";
    EXPECT_EQ(header(), moved);
    EXPECT_EQ(mem_u32(rdram(), moved + 0x10 + 12), moved + 0x10 + 12 * kGlyphs + kGlyphs);
}

TEST_F(Fonts, AFontThatIsNotLoadedIsLoadedAndPinned) {
    // The lookup reports nothing loaded, so both resources must go through load and pin, the
    // font's before the glyphs'.
    auto& find = calls_.add("find", game::routine::resource_find, 2).returns({0xFFFFFFFFu});
    calls_.add("load", game::routine::resource_load, 5).returns({20, 21});
    calls_.add("pin", game::routine::resource_pin, 1);
    // A recognisable heap number: it must turn up as the last argument of the glyph load, while
    // the font load passes 0 there.
    runtime::write_u32(rdram(), game::g_font_glyph_heap.address, 7);
    EXPECT_EQ(select_font(11), -1);
    EXPECT_EQ(calls_.log(), (std::vector<std::string>{"find(49,-1)", "load(49,0,0,1,0)", "pin(20)", "find(33,-1)",
                                                      "load(33,0,0,0,7)", "pin(21)"}));
    EXPECT_EQ(runtime::mem_s32(rdram(), game::g_text_font_slot.address), 20);
    EXPECT_EQ(runtime::mem_s32(rdram(), game::g_text_glyph_slot.address), 21);
    EXPECT_EQ(find.calls().size(), 2u);
}

TEST_F(Fonts, AFontThatCannotBeLoadedLeavesThePreviousOneCurrent) {
    install_font(kFont, hand_font());
    select_font(kFont);
    const std::int32_t slot = runtime::mem_s32(rdram(), game::g_text_font_slot.address);
    // In round 0 the first load fails; in round 1 the first gives slot 30 and the second fails.
    // Either way the font number and slot must stay as they were, so slot 30 may not be stored
    // before both loads succeed.
    for (std::int32_t failing_load : {0, 1}) {
        SCOPED_TRACE(failing_load);
        // Declared inside the loop so that each round starts with its own list of results.
        test_support::RecordedCalls calls;
        calls.add("find", game::routine::resource_find, 2).returns({0xFFFFFFFFu});
        calls.add("load", game::routine::resource_load, 5)
            .returns({failing_load == 0 ? 0xFFFFFFFFu : 30u, 0xFFFFFFFFu});
        calls.add("pin", game::routine::resource_pin, 1);
        EXPECT_EQ(select_font(12), kFont);
        EXPECT_EQ(mem_s8(rdram(), game::g_text_font_number.address), kFont);
        EXPECT_EQ(runtime::mem_s32(rdram(), game::g_text_font_slot.address), slot);
        EXPECT_EQ(game::text_width_of(rdram(), put_text("AB"), -1), 12) << "still the hand font";
    }
}

TEST_F(Fonts, AHeaderWhoseTablesLeaveGuestRamIsNoFont) {
    install_font(kFont, hand_font());
    select_font(kFont);
    // Leaves 64 bytes before the end of guest memory, while 200 glyph records alone need 12 x 200
    // = 2400.
    runtime::write_u32(rdram(), kFontArea, runtime::kGuestRamEnd - 0x40);
    runtime::fill_guest(rdram(), runtime::kGuestRamEnd - 0x40, 0, 0x40);
    // The count has to be written after the fill, which would otherwise clear it.
    runtime::write_u8(rdram(), runtime::kGuestRamEnd - 0x40 + 0x0C, 200);  // 200 glyphs
    runtime::write_u8(rdram(), runtime::kGuestRamEnd - 0x40 + 0x07, 4);
    EXPECT_EQ(game::text_width_of(rdram(), put_text("A B"), -1), -1) << "no glyphs, no room: only minus the spacing";
    EXPECT_EQ(draw(10, 10, put_text("AB")).glyphs.size(), 0u);
}

}  // namespace
}  // namespace ui_test::fonts
