// The synthetic game's font as a player's run meets it: font 11 read from the synthetic ROM by
// the resource loader (plain reads through the cartridge DMA into heap blocks, the bitmaps'
// chunk directory linked into the texture table), pinned, and drawn with its kerning across its
// pages; the colour table and the marker of shortened lines come with the game's data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core_services/heap.h"
#include "game/core_services/resource_chunks.h"
#include "game/core_services/resource_slots.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/loading/text_bank.h"
#include "game/ui/fonts.h"
#include "game/ui/text_bank_records.h"
#include "game/ui/text_colours.h"
#include "game/ui/text_measure.h"
#include "runtime/base/guest_memory.h"
#include "runtime/start/game_start.h"
#include "runtime/start/stored_cartridge.h"
#include "runtime/start/stored_rom.h"
#include "tests/game/core_services/resource_world.h"
#include "tests/game/ui/text_machine.h"
#include "tests/support/synthetic_game/synthetic_game.h"
#include "tests/support/synthetic_game/synthetic_race_display.h"

namespace ui_test::synthetic {
namespace {

using runtime::mem_u32;
using runtime::mem_u8;
namespace rs = game::resource_slot;

// The default heap's blocks lie below the end of the reported 4 MiB, after the game's memory.
constexpr std::uint32_t kHeapStart = 0x80160000u;
// Where the main section's initialised data starts, after its code.
constexpr std::uint32_t kMainSectionData = 561968;

class SyntheticGameFont : public TextTest {
protected:
    SyntheticGameFont() {
        const test_support::SyntheticGame& game = test_support::synthetic_game();
        runtime::set_rom(game.rom.z64());
        runtime::connect_stored_cartridge();
        game.rom.copy_boot_segment(rdram());
        const std::uint32_t data = test_support::SyntheticRom::kMainSection.destination + kMainSectionData;
        runtime::copy_to_guest(rdram(), data, game.main_section.data() + kMainSectionData,
                               game.main_section.size() - kMainSectionData);
        core_services_test::prepare_resource_world(rdram(), {});
        core_services_test::register_decoder_rows();
        runtime::write_u32(rdram(), runtime::kBootMemorySizeWord, 0x400000u);
        call().u32(50).u32(10).call(game::heap_init);
        allow_in_lists(kHeapStart, 0x80400000u - kHeapStart, "the default heap");
    }
    std::int32_t slot_of(const game::GuestGlobal& global) { return runtime::mem_s32(rdram(), global.address); }
    std::uint32_t page_entry(std::uint32_t page) {
        const std::uint32_t slot = static_cast<std::uint32_t>(slot_of(game::g_text_glyph_slot));
        return mem_u32(rdram(), game::g_texture_tables.address + 8 * slot) + game::kImageEntrySize * page;
    }
};

TEST_F(SyntheticGameFont, FontElevenIsLoadedFromTheRomAndDrawn) {
    EXPECT_EQ(select_font(11), -1);
    for (const game::GuestGlobal* slot : {&game::g_text_font_slot, &game::g_text_glyph_slot}) {
        const std::uint32_t record = game::resource_slot_address(static_cast<std::uint32_t>(slot_of(*slot)));
        EXPECT_NE(mem_u32(rdram(), record + rs::kData), 0u);
        EXPECT_EQ(mem_u8(rdram(), record + rs::kPinned), 1u);
    }
    EXPECT_EQ(mem_u8(rdram(), game::resource_slot_address(static_cast<std::uint32_t>(slot_of(game::g_text_font_slot))) +
                                  rs::kId),
              11u + 38u);
    EXPECT_EQ(mem_u32(rdram(), game::g_texture_tables.address +
                                   8 * static_cast<std::uint32_t>(slot_of(game::g_text_glyph_slot)) + 4),
              2u)
        << "two glyph pages";
    EXPECT_EQ(static_cast<std::int32_t>(call().call(game::text_line_height)), 8 + 2 + 1);

    // The glyphs keep the packaged font's inked columns: H (page 0, columns 49..52 of rows 8..15),
    // i (page 1, 80..82, rows 0..7), V (page 0, 117..120, rows 8..15), A (page 0, 14..17, rows
    // 8..15) one pixel left after V.
    const std::uint32_t text = put_text("HiVA");
    EXPECT_EQ(static_cast<std::int32_t>(call().u32(text).s32(-1).call(game::text_width)),
              4 + 1 + 3 + 1 + 4 + 1 + 4 + 1 - 1 - 1);
    const Drawn drawn = draw(50, 40, text);
    EXPECT_EQ(
        drawn.glyphs,
        (std::vector<GlyphRect>{
            {50, 40, 53, 47, 49, 8}, {55, 40, 57, 47, 80, 0}, {59, 40, 62, 47, 117, 8}, {63, 40, 66, 47, 14, 8}}));
    const std::uint32_t page0 = mem_u32(rdram(), page_entry(0) + 0x18);
    const std::uint32_t page1 = mem_u32(rdram(), page_entry(1) + 0x18);
    EXPECT_EQ(drawn.images, (std::vector<std::uint32_t>{page0, page1, page0}));
    EXPECT_EQ(page1 - page0, 128u * 16u / 2u) << "4-bit pages of 128 x 16, one after the other";
    EXPECT_EQ(runtime::mem_u16(rdram(), page_entry(1) + 0x10), 128u);
    const std::uint32_t bitmaps = mem_u32(
        rdram(), game::resource_slot_address(static_cast<std::uint32_t>(slot_of(game::g_text_glyph_slot))) + rs::kData);
    EXPECT_EQ(mem_u8(rdram(), page0 + (8 * 128 + 49) / 2) & 0xFu, 0u) << "the row over H's ink, an odd texel";
    EXPECT_EQ(mem_u8(rdram(), page0 + (9 * 128 + 49) / 2) & 0xFu, 0xFu) << "the top of H's left stroke";
    EXPECT_GT(page0, bitmaps);
}

// Every glyph of a word as the ROM's pages hold it, texel by texel, against the packaged font's
// 5 x 8 letters drawn here by hand, cut to their inked columns.
TEST_F(SyntheticGameFont, ItsGlyphsAreThePackagedFontsLetters) {
    select_font(11);
    struct Letter {
        char code;
        std::uint32_t page, left, top;
        std::vector<std::string> rows;
    };
    const Letter letters[] = {
        {'A', 0, 14, 8, {"....", ".##.", "#..#", "#..#", "####", "#..#", "#..#", "...."}},
        {'i', 1, 80, 0, {"...", ".#.", "...", "##.", ".#.", ".#.", "###", "..."}},
        {'8', 0, 102, 0, {"....", ".##.", "#..#", ".##.", "#..#", "#..#", ".##.", "...."}},
    };
    for (const Letter& letter : letters) {
        SCOPED_TRACE(letter.code);
        const std::uint32_t page = mem_u32(rdram(), page_entry(letter.page) + 0x18);
        for (std::uint32_t row = 0; row < letter.rows.size(); ++row) {
            std::string shown;
            for (std::uint32_t column = 0; column < letter.rows[row].size(); ++column) {
                const std::uint32_t texel = (letter.top + row) * 128 + letter.left + column;
                const std::uint8_t byte = mem_u8(rdram(), page + texel / 2);
                shown += ((texel % 2 == 0 ? byte >> 4 : byte) & 0xF) == 0xF ? '#' : '.';
            }
            EXPECT_EQ(shown, letter.rows[row]) << "row " << row;
        }
    }
}

TEST_F(SyntheticGameFont, EveryFontTheScreensSelectIsThere) {
    for (std::int32_t font = 0; font <= 13; ++font) {
        SCOPED_TRACE(font);
        select_font(font);
        EXPECT_EQ(runtime::mem_s8(rdram(), game::g_text_font_number.address), font);
        EXPECT_EQ(static_cast<std::int32_t>(call().u32(put_text("AB")).s32(-1).call(game::text_width)),
                  font == 0 ? 2 * (5 + 1) - 1 : 4 + 1 + 4 + 1 - 1)
            << "font 0 is fixed-width";
    }
}

// The race clock's panel is as wide as the clock the race display lays out in the font: seven
// digit cells and two separator cells, each its glyph's width and a pixel.
TEST_F(SyntheticGameFont, TheRaceClocksPanelIsAsWideAsTheClock) {
    select_font(1);
    const auto width = [&](char c) { return static_cast<std::int32_t>(call().u32(c).call(game::text_char_width)); };
    EXPECT_EQ(test_support::race_display::kClockPanelWidth, 7 * (width('8') + 1) + 2 * (width(':') + 1));
}

TEST_F(SyntheticGameFont, TheGameDataHoldsTheColoursAndTheMarker) {
    for (std::int32_t i : {0, 1, 21}) {
        call().s32(i).call(game::text_set_color_index);
        EXPECT_EQ(mem_u32(rdram(), game::g_text_color.address), test_support::kSyntheticTextColours[i]);
    }
    EXPECT_EQ(mem_u32(rdram(), game::g_text_pulse_color_hi.address), test_support::kSyntheticPulseHigh);
    EXPECT_EQ(mem_u32(rdram(), game::g_text_pulse_color_lo.address), test_support::kSyntheticPulseLow);
    EXPECT_EQ(runtime::read_guest_string(rdram(), game::g_text_fit_marker.address), test_support::kSyntheticFitMarker);
}

// The texts the menus draw, read from the game's default text bank as the start-up binds it.
TEST_F(SyntheticGameFont, TheTextBankHoldsTheMenusTexts) {
    test_support::GuestMachine::register_rows(game::text_bank_rows());
    call().call(game::routine::text_bank_init);
    const auto text = [&](std::uint32_t address) { return runtime::read_guest_string(rdram(), address); };
    EXPECT_EQ(text(game::text_bank_message(rdram(), 39)), "MAIN MENU");
    EXPECT_EQ(text(game::text_bank_message(rdram(), 54)), "CHEATS");
    EXPECT_EQ(text(game::text_bank_message(rdram(), 124)), "Controller ");
    EXPECT_EQ(text(game::text_bank_message(rdram(), 41)), "");
    EXPECT_EQ(text(game::text_bank_group_string(rdram(), 20, 0)), "PLAY");
    EXPECT_EQ(text(game::text_bank_group_string(rdram(), 20, 9)), "MUSIC");
    EXPECT_EQ(text(game::text_bank_list_string(rdram(), 0, 0)), "CHEAT 0");
    EXPECT_EQ(text(game::text_bank_list_string(rdram(), 15, 0)), "CHEAT 15");
    EXPECT_EQ(text(game::text_bank_list_string(rdram(), 15, 2)), "ON");
    EXPECT_EQ(text(game::text_bank_list_string(rdram(), 20, 9)), "8");
}

}  // namespace
}  // namespace ui_test::synthetic
