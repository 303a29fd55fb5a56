// The race display benchmarks time the game's descriptor routines with the real text library
// drawing into the library list; this machine gives them the state a race frame starts from, so
// each benchmark only adds its own descriptors and race.
#include "bench/race_hud_machine.h"

#include <stdexcept>

#include "game/core_services/queue_lock.h"
#include "game/core_services/sprite_desc_records.h"
#include "game/render/display_list.h"
#include "game/render/frame_memory.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/scheduler/frame_clock.h"
#include "game/system_services/views/display_list_state.h"
#include "game/ui/sprite_descriptors.h"
#include "game/ui/text_queue.h"
#include "game/world/sprite_desc_table.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/game/render/render_machine.h"
#include "tests/game/ui/text_machine.h"
#include "tests/support/synthetic_game/font_writer.h"

namespace bench_race_hud {

namespace {

using runtime::mem_u32;
using runtime::write_u32;

// The strings have 0x10000 bytes before the template area begins. Both areas are only ever filled
// upwards by text() and group(), and nothing gives space back, so what a benchmark builds in total
// must fit.
constexpr std::uint32_t kStrings = render_test::kScratch + 0x10000;
constexpr std::uint32_t kTemplates = render_test::kScratch + 0x20000;
// A font's slot number is also what its memory area is worked out from, so this start value and
// the step of two in the constructor belong together. Eight fonts take the numbers 8, 10 and so on
// up to 22.
constexpr std::uint32_t kFirstFontSlot = 8;
constexpr std::uint32_t kMostFonts = 8;  // the font areas end where the overlay's code begins

}  // namespace

// The order matters: rows are registered before any guest call can need them, the constants and
// tables are written next, and the frame is opened last over finished state.
RaceHudMachine::RaceHudMachine(std::initializer_list<std::int32_t> fonts)
    : next_string_(kStrings), next_template_(kTemplates) {
    // Tested before anything is written, since a ninth font would be given an area past the last
    // one.
    if (fonts.size() > kMostFonts) throw std::runtime_error("More fonts than their areas hold.");
    core_services_test::register_core_service_rows();
    core_services_test::register_runtime_entries();
    core_services_test::write_game_constants(rdram_);
    render_test::write_scene_constants(rdram_);
    ui_test::register_text_rows();
    ui_test::register_element_rows();
    test_support::GuestMachine::register_rows(game::sprite_desc_table_rows());
    test_support::GuestMachine::register_rows(game::frame_clock_rows());
    ui_test::reset_element_tables(rdram_);
    game::create_queue_lock(rdram_, ctx_, game::g_text_lock_queue.address, game::g_text_lock_buffer.address);
    write_u32(rdram_, game::g_screen_width_word.address, 320);
    write_u32(rdram_, game::g_screen_height_word.address, 240);
    write_u32(rdram_, game::g_gfx_list_index.address, 1);
    // One view for each player, so both counts come from the same constant and must change
    // together.
    runtime::write_u16(rdram_, game::g_view_count.address, kViews);
    runtime::write_u16(rdram_, game::g_player_count.address, kViews);
    game::reset_text_style(rdram_, game::kCurrentTextStyle);
    std::uint32_t slot = kFirstFontSlot;
    for (std::int32_t font : fonts) {
        // Fonts are placed in the order given. With {1, 5, 12}, font 1 gets slot 8 and area 0,
        // font 5 slot 10 and area 1, and font 12 slot 12 and area 2: the slot's distance from 8,
        // halved, is the number of areas to skip.
        ui_test::install_font_in_slots(rdram_, ctx_, font, test_support::synthetic_font(),
                                       ui_test::kFontArea + ui_test::kFontAreaBytes * (slot - kFirstFontSlot) / 2,
                                       slot);
        slot += 2;
    }
    // After the loop the slot is one step past the last font, so three fonts give a count of 14.
    // It also covers the slots below 8.
    runtime::write_u8(rdram_, game::g_resource_slot_count.address, static_cast<std::uint8_t>(slot));
    open_frame();
}

std::uint32_t RaceHudMachine::text(const std::string& value) {
    const std::uint32_t at = next_string_;
    runtime::copy_to_guest(rdram_, at, reinterpret_cast<const std::uint8_t*>(value.c_str()), value.size() + 1);
    // Moves on by the length with its zero byte, rounded up to four, so each string starts on a
    // word boundary. "KM/H" has 4 characters, needs 5 bytes and takes 8; "MPH" needs and takes 4.
    next_string_ += static_cast<std::uint32_t>(value.size() + 4) & ~3u;
    return at;
}

// The templates must lie one after another, because the game's routine is given only the first
// address and a count.
std::uint32_t RaceHudMachine::group(const std::vector<ui_test::Template>& templates) {
    const std::uint32_t at = next_template_;
    for (const ui_test::Template& t : templates) {
        ui_test::write_template(rdram_, next_template_, t);
        next_template_ += game::sprite_template::kBytes;
    }
    // Groups made earlier stay live, so the count is taken before the call and only the growth is
    // compared. Seven templates on an empty table must leave seven descriptors.
    const std::uint32_t before = live_descriptors();
    const std::uint32_t first = call()
                                    .u32(0)
                                    .u32(0)
                                    .u32(at)
                                    .u32(static_cast<std::uint32_t>(templates.size()))
                                    .call(game::routine::sprite_desc_group_create);
    if (first == 0 || live_descriptors() != before + templates.size()) {
        throw std::runtime_error("A descriptor group was not made whole.");
    }
    return first;
}

std::uint32_t RaceHudMachine::live_descriptors() const { return mem_u32(rdram_, game::g_sprite_desc_count.address); }

void RaceHudMachine::open_frame() {
    // A list address of zero means that no list is open, and then there is nothing to close. After
    // next_library_list() a list is open, so the usual frame loop takes this branch on every later
    // frame.
    if (library_list_mark() != 0) game::close_library_list(rdram_);
    world_.open_frame(0);
}

// Closes without the test that open_frame() makes, so a list must be open when this is called.
void RaceHudMachine::next_library_list() {
    game::close_library_list(rdram_);
    call().call(game::gfx_state_init);
}

std::uint32_t RaceHudMachine::library_list_mark() const { return mem_u32(rdram_, game::g_gfx_dl_ptr.address); }

// The mark must come from the list that is still open. Once next_library_list() has run, the
// difference would span two lists and mean nothing, so read the count first.
std::uint32_t RaceHudMachine::commands_since(std::uint32_t mark) const {
    return (library_list_mark() - mark) / game::kCommandBytes;
}

void RaceHudMachine::run_descriptors() { call().call(game::routine::sprite_desc_table_run); }

}  // namespace bench_race_hud
