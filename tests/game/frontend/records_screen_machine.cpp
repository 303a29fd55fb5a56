// The records screen's test machine.
#include "tests/game/frontend/records_screen_machine.h"

#include "game/frontend/records_note_menu.h"
#include "game/frontend/records_screen_flow.h"
#include "game/frontend/records_screen_scene.h"
#include "game/frontend/records_screen_setup.h"
#include "game/frontend/records_screen_tables.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"
#include "tests/game/frontend/open_save_entries.h"

namespace frontend_test {

namespace {

using runtime::arg_u32;
using runtime::write_f32;
using runtime::write_u32;
namespace pe = game::panel_entry;

// Words next to the screen's globals and data that nothing may touch.
constexpr std::uint32_t kGuardWords[] = {0x803B5EECu, 0x803B65B4u, 0x803BA7CCu, 0x803BA814u,
                                         0x803BA864u, 0x803BA884u, 0x803BA7ECu};
// Being neither zero nor all ones, the pattern gives away a stray clear or a stray -1 as well as
// other writes.
constexpr std::uint32_t kGuard = 0x5AFEC0DEu;

// Reads the first float argument, which the MIPS calling convention passes in register f12.
// std::to_string prints six decimals, so 0.25 appears in the log as 0.250000.
std::string float_of(runtime::GuestCpuContext* ctx) { return std::to_string(runtime::fpr_float(*ctx, 12)); }

}  // namespace

// Registers the real records screen code, puts recording fakes in place of its neighbours and then
// lays out the guest data the screen reads. Results that tests vary, such as those of load and
// reset, are fixture fields read at call time, so they can be set after construction. The guard
// words come last, so they hold their pattern whatever the earlier writes did.
RecordsScreenTest::RecordsScreenTest() {
    for (auto rows : {game::records_screen_flow_rows(), game::records_note_menu_rows(),
                      game::records_screen_setup_rows(), game::records_screen_scene_rows()}) {
        test_support::GuestMachine::register_rows(rows);
    }
    calls_.add("move", game::routine::menu_sound_move, 1);
    calls_.add("adjust", game::routine::menu_sound_adjust, 1);
    calls_.add("choice", game::routine::menu_sound_choice, 1);
    calls_.add("flag1", game::routine::pak_port_flag_1);
    calls_.add("flag5", game::routine::pak_port_flag_5);
    calls_.add("flag6", game::routine::pak_port_rumble_flag);
    // Makes one handler for each flag array. It captures the array's address and not its values,
    // so a later set_port takes effect at the next call. The mask keeps the index within the four
    // ports: an argument of 5 reads port 1.
    const auto port_flag = [](const bool* flags) {
        return [flags](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            runtime::return_u32(ctx, flags[arg_u32(rdram, ctx, 0) & 3] ? 1 : 0);
        };
    };
    calls_.on("flag1", port_flag(flag1_));
    calls_.on("flag5", port_flag(flag5_));
    calls_.on("flag6", port_flag(flag6_));
    calls_.add("selected", game::routine::pak_note_set_selected, 2);
    calls_.add("load", game::routine::save_data_load, 1);
    calls_.on("load", [this](std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, load_result_); });
    calls_.add("release_data", game::routine::save_data_release, 1);
    calls_.add("tables_clear", game::routine::ranking_tables_clear);
    calls_.add("tables_init", game::routine::ranking_tables_merge, 1);
    calls_.add("stats", game::routine::stats_accumulate, 1);
    calls_.add("reset", game::routine::save_file_reset, 1);
    calls_.on("reset",
              [this](std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, reset_result_); });
    calls_.add("mode", game::routine::mode_request, 1);
    calls_.add("helpers", game::routine::screen_helpers_create);
    calls_.add("helpers_release", game::routine::screen_helpers_release);
    calls_.add("def", game::routine::object_def_find, 1);
    calls_.on("def", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        // The low byte of the name's address is enough to tell the 14 model names apart, as they
        // are 16 bytes apart: name 3 at 0x80290030 gives 0x430.
        runtime::return_u32(ctx, 0x400 + (arg_u32(rdram, ctx, 0) & 0xFF));
    });
    calls_.add("add", game::routine::scene_node_add, 4);
    calls_.on("add", [this](std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, next_node_++); });
    // Logs the colour word behind the pointer instead of the pointer, as it stands at the time of
    // the call. The node colour 0x10203040 therefore reads 270544960 in the log.
    calls_.add("colour", game::routine::scene_node_set_colour, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        return "colour(" + std::to_string(runtime::arg_s32(rdram, ctx, 0)) + "," +
               std::to_string(runtime::mem_u32(rdram, arg_u32(rdram, ctx, 1))) + ")";
    });
    calls_.add("hide", game::routine::scene_node_set_flags, 3);
    calls_.add("show", game::routine::scene_node_clear_flags, 3);
    calls_.add("find", game::routine::image_asset_find, 1);
    calls_.on("find", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        // Hands the requested image back as the result, so the texture argument in a later log
        // line shows directly which image was looked up.
        runtime::return_u32(ctx, arg_u32(rdram, ctx, 0));
    });
    calls_.add("texture", game::routine::scene_node_set_texture, 3);
    // The float occupies the first argument slot, so the integer argument after it is read from
    // slot 1.
    calls_.add("tilt", game::routine::mat3_post_rotate_x, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        return "tilt(" + float_of(ctx) + "," + std::to_string(runtime::arg_s32(rdram, ctx, 1)) + ")";
    });
    calls_.add("turn", game::routine::mat3_post_rotate_z, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        return "turn(" + float_of(ctx) + "," + std::to_string(runtime::arg_s32(rdram, ctx, 1)) + ")";
    });
    calls_.add("scale", game::routine::mat3_scale, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        return "scale(" + std::to_string(runtime::arg_s32(rdram, ctx, 1)) + "," +
               std::to_string(runtime::arg_f32_bits(rdram, ctx, 2)) + ")";
    });
    calls_.add("memcpy", game::routine::memcpy, 3);
    calls_.on("memcpy", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        const std::uint32_t to = arg_u32(rdram, ctx, 0);
        const std::uint32_t from = arg_u32(rdram, ctx, 1);
        for (std::uint32_t i = 0; i < arg_u32(rdram, ctx, 2); ++i) {
            runtime::write_u8(rdram, to + i, runtime::mem_u8(rdram, from + i));
        }
    });
    calls_.add("views", game::routine::views_reset_all);
    // Box and group have fixed handles, so a test can check that the later free calls name exactly
    // these.
    calls_.add("box", game::routine::ui_box_create, 8).returns({kRecordsBox});
    calls_.add("box_free", game::routine::ui_box_free, 1);
    calls_.add("group", game::routine::sprite_desc_group_create, 4).returns({kRecordsGroup});
    calls_.add("group_free", game::routine::sprite_desc_group_free, 1);
    calls_.add("free", game::routine::scene_node_free_single, 1);

    write_f32(rdram(), game::g_frame_seconds.address, 0.1f);
    runtime::write_u8(rdram(), game::g_resource_slot_count.address, 5);
    // Indices 0, 4 and 8 are the diagonal of the 3 x 3 matrix, hence the test for multiples of 4.
    for (std::uint32_t i = 0; i < 9; ++i) write_f32(rdram(), game::kIdentityMatrix + 4 * i, i % 4 == 0 ? 1.0f : 0.0f);
    for (std::uint32_t k = 0; k < 14; ++k) write_u32(rdram(), game::kRecordsModelNames + 4 * k, 0x80290000u + 16 * k);
    for (std::uint32_t i = 0; i < game::records::kModels; ++i) {
        const std::uint32_t record = game::records::model(i);
        // The clearing must come before the kind and node are written, as it covers the whole
        // record.
        runtime::fill_guest(rdram(), record, 0, pe::kBytes);
        // Record 0 gets kind 9, record 1 kind 11 and records 2 to 10 kind 0. From record 11 on the
        // kind is the index less 9, so record 11 has kind 2 and record 12 kind 3.
        write_u32(rdram(), record + pe::kKind, i < 11 ? (i == 1 ? 11 : (i == 0 ? 9 : 0)) : i - 9);
        write_u32(rdram(), record + pe::kNode, static_cast<std::uint32_t>(-1));
    }
    // Layout: k 1, spacing 20, column x 10, window 100 .. 0, card depth 300, pointer depth 150.
    const float layout[7] = {1.0f, 20.0f, 10.0f, 100.0f, 0.0f, 300.0f, 150.0f};
    for (std::uint32_t i = 0; i < 7; ++i) write_f32(rdram(), game::kRecordsLayout + 4 * i, layout[i]);
    // Spin 6, tilt rest 0.25, pointer size 0.5, tilt rate 2, tilt max 0.75 (both states).
    const float scene[5] = {6.0f, 0.25f, 0.5f, 2.0f, 0.75f};
    // Both states get the same five values, so a difference in motion between menu and view cannot
    // stem from this data.
    for (std::uint32_t i = 0; i < 5; ++i) {
        write_f32(rdram(), game::kRecordsMenuSceneFloats + 4 * i, scene[i]);
        write_f32(rdram(), game::kRecordsViewSceneFloats + 4 * i, scene[i]);
    }
    const float setup[7] = {0.125f, -50.0f, -120.0f, 0.5f, -100.0f, 120.0f, 100.0f};
    for (std::uint32_t i = 0; i < 7; ++i) write_f32(rdram(), game::kRecordsSetupFloats + 4 * i, setup[i]);
    write_u32(rdram(), game::kRecordsNodeColour, 0x10203040u);
    // The two card colours differ, so the colour calls in the log show which state's constant was
    // used.
    write_u32(rdram(), game::kRecordsMenuCardColour, 0xA0B0C0FFu);
    write_u32(rdram(), game::kRecordsViewCardColour, 0xD0E0F0FFu);
    for (std::uint32_t v = 0; v < 30; ++v) runtime::write_u8(rdram(), game::kRecordsValueEnabled + v, 1);
    for (std::uint32_t o = 0; o < 78; ++o) runtime::write_u8(rdram(), game::kRecordsOptionEnabled + o, 1);
    for (std::int32_t p = 0; p < 4; ++p) set_port(p, true);
    for (std::uint32_t word : kGuardWords) write_u32(rdram(), word, kGuard);
}

// Runs the screen once with the given buttons. All three words are cleared afterwards, so input
// lasts for one call and does not leak into code that a test runs without going through here.
void RecordsScreenTest::frame(std::uint32_t pressed, std::uint32_t repeat, std::uint32_t held) {
    write_u32(rdram(), game::g_menu_buttons_pressed.address, pressed);
    write_u32(rdram(), game::g_menu_buttons_repeat.address, repeat);
    write_u32(rdram(), game::g_menu_buttons_held.address, held);
    machine_.call().call(game::routine::fe_records_screen);
    write_u32(rdram(), game::g_menu_buttons_pressed.address, 0);
    write_u32(rdram(), game::g_menu_buttons_repeat.address, 0);
    write_u32(rdram(), game::g_menu_buttons_held.address, 0);
}

std::vector<std::string> RecordsScreenTest::logged(const std::string& name) const {
    std::vector<std::string> found;
    for (const std::string& line : calls_.log()) {
        // A line matches when it starts with the name and an opening bracket, or is the bare name.
        // That keeps "box" from also finding "box_free(...)", which a plain prefix test would.
        // Matches stay in call order.
        if (line.rfind(name + "(", 0) == 0 || line == name) found.push_back(line);
    }
    return found;
}

std::uint32_t RecordsScreenTest::add_note(std::int32_t port, const std::string& name) {
    // The index goes up with each call, so notes are appended in the order in which a test adds
    // them, whatever their port.
    return append_open_entry(rdram(), {kRecordsNotes, 0x1000}, notes_++, port, name);
}

// The controller byte goes into guest memory, 16 bytes per port, so port 2 is at offset 32; the
// three flags stay in the fixture for the fakes to answer from. Each call sets all four, so flags
// left out fall back to their defaults instead of keeping earlier values. The port must be 0 to 3,
// as it is not masked here.
void RecordsScreenTest::set_port(std::int32_t p, bool controller, bool flag1, bool flag5, bool flag6) {
    runtime::write_u8(rdram(), game::g_controller_states.address + 16 * static_cast<std::uint32_t>(p),
                      controller ? 1 : 0);
    flag1_[p] = flag1;
    flag5_[p] = flag5;
    flag6_[p] = flag6;
}

std::int32_t RecordsScreenTest::word(std::uint32_t address) const {
    // The cast is needed because the machine's memory accessor is not const. The memory is only
    // read, which lets the query methods below be const.
    return runtime::mem_s32(const_cast<test_support::GuestMachine&>(machine_).rdram(), address);
}
std::int32_t RecordsScreenTest::cursor() const { return word(game::g_records_cursor.address); }
std::uint32_t RecordsScreenTest::selection() const {
    // Keeps the bits, so a stored -1 comes back as 0xFFFFFFFF.
    return static_cast<std::uint32_t>(word(game::g_records_selection.address));
}
std::int32_t RecordsScreenTest::state() const { return word(game::g_fe_record_view.address); }

// Stops at the first guard word that changed, so a false result says that something was
// overwritten but not which word.
bool RecordsScreenTest::guards_intact() const {
    for (std::uint32_t w : kGuardWords) {
        if (static_cast<std::uint32_t>(word(w)) != kGuard) return false;
    }
    return true;
}

}  // namespace frontend_test
