// The save panels' machine: the real text library over fabricated screen state.
#include "tests/game/frontend_handlers/save_panel_machine.h"

#include "game/frontend/save_select_lists.h"
#include "game/frontend/save_select_previews.h"
#include "game/frontend/save_select_tables.h"
#include "game/frontend_handlers/save_panels.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/text_bank_records.h"
#include "game/ui/text_colours.h"
#include "game/ui/text_draw.h"
#include "game/ui/text_fitting.h"
#include "runtime/base/guest_calling_convention.h"
#include "tests/game/frontend/open_save_entries.h"

namespace frontend_handlers_test {

namespace {

using runtime::arg_u32;
using runtime::mem_u32;
using runtime::write_u32;
namespace ss = game::save_select;

// The tables fill the start of the bank without overlapping: 256 message pointers take 0x000 to
// 0x3FF, the 32 group firsts 0x400 to 0x43F, and 32 groups of 8 string pointers 0x500 to 0x8FF.
// String text starts at 0x1000, where next_string_ begins.
constexpr std::uint32_t kMessageTable = kTextBank;          // 256 words
constexpr std::uint32_t kGroupFirsts = kTextBank + 0x400;   // 32 halfwords
constexpr std::uint32_t kGroupStrings = kTextBank + 0x500;  // 8 per group
constexpr std::uint32_t kStringsPerGroup = 8;

}  // namespace

// Installs the fonts and call recorders, then fills guest memory with defaults that the setters
// below override piece by piece. With add alone a recorder only logs; a matching on gives it a
// body, which for the colour and text routines is the real one, so those calls are both logged and
// carried out.
SavePanelTest::SavePanelTest() {
    for (std::int32_t font = 10; font <= 13; ++font) install_font(font, ui_test::hand_font());
    test_support::GuestMachine::register_rows(game::save_panel_rows());
    test_support::GuestMachine::register_rows(game::save_select_list_rows());
    // The range ends at 0x8029FFFF, so it also covers the save entries at kNotes and the keyboard
    // characters at kCharacters.
    allow_in_lists(kTextBank, 0x10000, "the fabricated text bank");

    calls_.add("project", game::routine::project_point_to_screen, 1);
    calls_.on("project", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        const std::uint32_t point = arg_u32(rdram, ctx, 1);
        const std::uint32_t result = arg_u32(rdram, ctx, 4);
        // Each coordinate is truncated toward zero and stored as a halfword, so 100.9 becomes 100.
        // Going through a signed integer keeps the bits of a negative coordinate.
        runtime::write_u16(rdram, result,
                           static_cast<std::uint16_t>(static_cast<std::int32_t>(runtime::mem_f32(rdram, point))));
        runtime::write_u16(rdram, result + 2,
                           static_cast<std::uint16_t>(static_cast<std::int32_t>(runtime::mem_f32(rdram, point + 4))));
    });
    calls_.add("depth_curve", game::routine::depth_curve_apply, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
        return "depth_curve(" + std::to_string(static_cast<int>(runtime::fpr_float(*ctx, 12))) + ")";
    });
    calls_.add("box", game::routine::ui_box_set_rect, 5);
    calls_.add("colour", game::routine::text_set_color_index, 1);
    calls_.on("colour",
              [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) { game::text_set_color_index(rdram, ctx); });
    // Texts drawn: where and what, then the real drawing.
    const auto text_at = [](const char* name, int string_argument, int numbers) {
        // The formatter runs long after text_at has returned, so it must hold its own copies of
        // the name and the two counts.
        return [=](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            std::string line = std::string(name) + "(";
            // Coordinates are logged as signed halfwords, so an argument of 0xFFFF reads as -1.
            // The string comes from its own argument slot: a block logs arguments 0 to 3 and then
            // the text in argument 6, leaving 4 and 5 out of the line.
            for (int i = 0; i < numbers; ++i)
                line += std::to_string(static_cast<std::int16_t>(arg_u32(rdram, ctx, i))) + ",";
            return line + runtime::read_guest_string(rdram, arg_u32(rdram, ctx, string_argument), 64) + ")";
        };
    };
    calls_.add("text", game::routine::text_draw, text_at("text", 2, 2));
    calls_.on("text", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) { game::text_draw(rdram, ctx); });
    calls_.add("fitted", game::routine::text_draw_fitted, text_at("fitted", 3, 3));
    calls_.on("fitted", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) { game::text_draw_fitted(rdram, ctx); });
    calls_.add("block", game::routine::text_draw_block, text_at("block", 6, 4));
    calls_.on("block", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) { game::text_draw_block(rdram, ctx); });

    write_u32(rdram(), game::g_text_bank.address + game::text_bank_index::kMessages, kMessageTable);
    write_u32(rdram(), game::g_text_bank.address + game::text_bank_index::kList1, kGroupFirsts);
    write_u32(rdram(), game::g_text_bank.address + game::text_bank_index::kTable2, kGroupStrings);
    // Group g starts at string 8 * g, so group 21 starts at 168. set_group_string computes the
    // same index itself, and the two must stay in step.
    for (std::uint32_t g = 0; g < 32; ++g)
        runtime::write_u16(rdram(), kGroupFirsts + 2 * g, static_cast<std::uint16_t>(kStringsPerGroup * g));
    runtime::write_guest_string(rdram(), next_string_, "");
    // Messages and group strings a test does not set all share this one string, so their cells
    // still hold an address inside the bank.
    for (std::uint32_t n = 0; n < 256; ++n) write_u32(rdram(), kMessageTable + 4 * n, next_string_);
    for (std::uint32_t s = 0; s < 32 * kStringsPerGroup; ++s) write_u32(rdram(), kGroupStrings + 4 * s, next_string_);
    next_string_ += 4;

    // The last panel test sets these same two values as the current pulse colours before each run,
    // which lets it compare the state before and after a callback that returns to the defaults.
    write_u32(rdram(), game::g_pulse_colors_default.address, 0x11223344u);
    write_u32(rdram(), game::g_pulse_colors_default.address + 4, 0x55667788u);
    // Player p gets colour 5 + p. The distinct values let a test tell from the log whose colour
    // was used: colour(7) is player 2.
    for (std::uint32_t p = 0; p < 4; ++p) write_u32(rdram(), game::g_player_colour_index.address + 4 * p, 5 + p);
    for (std::uint32_t p = 0; p < 4; ++p) write_u32(rdram(), ss::default_cell(static_cast<std::int32_t>(p)), 0);
    const float layout[8] = {1.0f, 1.0f, 40.0f, 0.0f, 100.0f, -120.0f, 300.0f, 225.0f};
    for (std::uint32_t i = 0; i < 8; ++i)
        runtime::write_f32(rdram(), game::g_save_select_layout.address + 4 * i, layout[i]);
    // Depth windows (K, W2, W1) that keep every key of 0 outside: (1, -1, -2).
    for (std::uint32_t window : {game::kSaveListDepthWindow, game::kSaveConfirmDepthWindow}) {
        runtime::write_f32(rdram(), window, 1.0f);
        runtime::write_f32(rdram(), window + 4, -1.0f);
        runtime::write_f32(rdram(), window + 8, -2.0f);
    }
    runtime::write_guest_string(rdram(), kCharacters, std::string(54, 'A'));
    // The global points at kCharacters, so a test changes the keyboard by writing new characters
    // there and leaves this pointer alone.
    write_u32(rdram(), game::g_name_entry_charset.address, kCharacters);
    // Clears the records of all four players, so one that a test never places has a key, alpha and
    // kind of zero.
    for (std::uint32_t m = 0; m < 4 * game::kPreviewModelCount; ++m) {
        const std::uint32_t record = game::g_preview_models.address + game::kPanelEntryBytes * m;
        runtime::fill_guest(rdram(), record, 0, game::kPanelEntryBytes);
    }
    set_players(1);
}

// Setting a message twice leaves the first text in place and repoints the cell. n must stay below
// 256, or the write lands in the group firsts.
void SavePanelTest::set_message(std::uint32_t n, const std::string& text) {
    runtime::write_guest_string(rdram(), next_string_, text);
    write_u32(rdram(), kMessageTable + 4 * n, next_string_);
    // Reserves the text and its terminator, rounded up to a word: 2 or 3 characters take 4 bytes,
    // 4 characters take 8.
    next_string_ += static_cast<std::uint32_t>(text.size() + 4) & ~3u;
}

void SavePanelTest::set_group_string(std::uint32_t group, std::uint32_t index, const std::string& text) {
    runtime::write_guest_string(rdram(), next_string_, text);
    // An index of 8 or more would reach into the next group: (21, 8) is the cell of (22, 0).
    write_u32(rdram(), kGroupStrings + 4 * (kStringsPerGroup * group + index), next_string_);
    next_string_ += static_cast<std::uint32_t>(text.size() + 4) & ~3u;
}

void SavePanelTest::set_players(std::int32_t count) {
    runtime::write_u16(rdram(), game::g_player_count.address, static_cast<std::uint16_t>(count));
}

void SavePanelTest::set_state(std::int32_t p, std::int32_t state) {
    write_u32(rdram(), ss::word_of(game::g_save_select_state, p), static_cast<std::uint32_t>(state));
}

void SavePanelTest::set_layout(std::int32_t count, std::int32_t p, std::int32_t top, std::int32_t width,
                               std::int32_t height, std::int32_t centre) {
    // Layouts are 24 bytes each, four to a player count, and count starts at 1. Two players with p
    // = 1 give entry 5, at offset 120. The words at +0 and +20 are not written.
    const std::uint32_t at = game::g_fe_profile_layout.address +
                             24 * (4 * static_cast<std::uint32_t>(count - 1) + static_cast<std::uint32_t>(p));
    write_u32(rdram(), at + 4, static_cast<std::uint32_t>(top));
    write_u32(rdram(), at + 8, static_cast<std::uint32_t>(width));
    write_u32(rdram(), at + 12, static_cast<std::uint32_t>(height));
    write_u32(rdram(), at + 16, static_cast<std::uint32_t>(centre));
}

void SavePanelTest::place_record(std::int32_t p, std::uint32_t m, float x, float y, float z, float key,
                                 std::uint8_t alpha, std::uint32_t kind) {
    const std::uint32_t record = game::preview_model(p, m);
    write_u32(rdram(), record, kind);
    runtime::write_f32(rdram(), record + game::panel_entry::kValue, key);
    runtime::write_f32(rdram(), record + game::panel_entry::kPosition, x);
    runtime::write_f32(rdram(), record + game::panel_entry::kPosition + 4, y);
    runtime::write_f32(rdram(), record + game::panel_entry::kPosition + 8, z);
    runtime::write_u8(rdram(), record + game::panel_entry::kAlpha, alpha);
}

std::uint32_t SavePanelTest::add_note(std::int32_t port, const std::string& name) {
    // The running index is shared by all ports, so notes of different ports stand in one list in
    // the order they were added.
    return frontend_test::append_open_entry(rdram(), {kNotes, 0x1000}, notes_++, port, name);
}

std::uint32_t SavePanelTest::run_callback() {
    return call().u32(0x80123450u).call(game::routine::overlay_a_func_803A9EEC);
}

std::vector<ui_test::GlyphRect> SavePanelTest::centred_reference(const std::string& text, std::int32_t x,
                                                                 std::int32_t y) {
    // The reference takes its start from the library's own centring and then draws there, changing
    // the text colour and depth on the way. Read the log of a callback before asking for
    // references.
    const std::uint32_t at = put_text(text, ui_test::kText + 0x800);
    call().s32(1).call(game::routine::text_set_color_index);
    call().f32(0.0f).call(game::routine::text_set_depth);  // -1.0 would queue the text for later
    const auto start = static_cast<std::int16_t>(call().u32(at).s32(x).call(game::routine::text_center_x));
    return draw(start, y, at).glyphs;
}

std::vector<std::string> SavePanelTest::logged(const std::string& prefix) {
    std::vector<std::string> lines;
    for (const std::string& line : calls_.log()) {
        // Matches only at the start of the line, and keeps the order of the calls, so an index
        // into the result follows the drawing order.
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    }
    return lines;
}

}  // namespace frontend_handlers_test
