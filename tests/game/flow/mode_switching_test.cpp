// Mode switching against recording fakes of everything the set-ups call: for each entered and
// left mode bit, the calls in order and the words written; then the overlay area, the
// front-end and font resources, and the per-frame hand-over with the game-init thread.
#include "game/flow/mode_switching.h"
#include "game/system_services/loading/overlay_loading.h"

#include <gtest/gtest.h>

#include "game/core_services/heap.h"
#include "game/core_services/keyed_lists.h"
#include "game/flow/game_mode.h"
#include "game/flow/settings_application.h"
#include "game/main_loop/main_loop_frame.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/scheduler/system_threads.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace flow_test {
namespace {

using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;
namespace os = game::os;

// Renders the register as a signed 32-bit number, so a small id reads as it was written, such as
// "ensure(54)". Two recorders use it for routines that take their argument in a register outside
// the ordinary argument set, t0 and s2, where an argument count would read the wrong place.
std::string with_register(const std::string& name, runtime::GuestCpuContext* ctx, int reg) {
    return name + "(" + std::to_string(static_cast<std::int32_t>(ctx->r[reg])) + ")";
}

// Names the four queues the mode code and its locks are known by here. A queue outside this list
// comes back as its number, so an unexpected lock shows up in the log mismatch instead of passing
// under a familiar name.
std::string queue_name(std::uint32_t queue) {
    if (queue == game::g_heap_lock.address) return "heap";
    if (queue == game::g_text_lock_queue.address) return "text";
    if (queue == game::kInitThreadQueue.queue) return "init";
    if (queue == game::kHandOverQueue.queue) return "reply";
    return std::to_string(queue);
}

// Every routine a set-up or release calls, by a short name.
class ModeSwitching : public ::testing::Test {
protected:
    // Puts the real frame update and leave routines into the guest machine and a recorder behind
    // the routines they call. The number given to add is how many arguments the log prints, as in
    // "sound_start(32,16,...)". Where there is no number and no formatter, the bare name is
    // logged. The expected logs depend on these names and counts, so changing one here means
    // changing the cases too.
    ModeSwitching() {
        // Of all the rows, just these two are registered as real code. Everything they reach
        // through the names below is answered by a recorder, which keeps a mode change from
        // running real loading or sound code.
        for (const runtime::GuestFunctionRow& row : game::mode_switching_rows()) {
            if (row.vram == game::routine::mode_frame_update || row.vram == game::routine::mode_leave)
                runtime::register_function(row.vram, row.function);
        }
        calls_.add("reset", game::routine::game_state_reset);
        calls_.add("sound_start", game::routine::sound_system_start, 8);
        calls_.add("pools_free", game::routine::sound_pools_free);
        calls_.add("pools_init", game::routine::sound_pools_init, 2);
        calls_.add("sound_post", game::routine::sound_cmd_post, 2);
        // The level call carries its values in f20, f22, s1 and s2 rather than in argument
        // registers, so the formatter picks them up there. std::to_string prints a float with six
        // decimals, which is why the expected logs say "0.700000" and not "0.7".
        calls_.add("level", game::routine::sound_cmd_post_level, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "level(" + std::to_string(runtime::fpr_float(*ctx, 20)) + "," +
                   std::to_string(runtime::fpr_float(*ctx, 22)) + "," + std::to_string(ctx->r[runtime::kS1]) + "," +
                   std::to_string(ctx->r[runtime::kS2]) + ")";
        });
        calls_.add("overlay_a", game::routine::overlay_a_set, 1);
        calls_.add("overlay_b", game::routine::overlay_b_load);
        calls_.add("init_state", game::routine::init_state_begin);
        // The start-up hands its rate over as a float in f12. The formatter prints it as a float,
        // giving "timer(30.000000)".
        calls_.add("timer", game::routine::frame_timer_start, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "timer(" + std::to_string(runtime::fpr_float(*ctx, 12)) + ")";
        });
        calls_.add("handler", game::routine::func_800C9AE0);
        calls_.add("rankings", game::routine::ranking_tables_reset);
        calls_.add("fonts_release", game::routine::font_resources_release);
        calls_.add("fe_pin", game::routine::frontend_resources_pin);
        calls_.add("fe_unpin", game::routine::frontend_resources_unpin);
        calls_.add("ensure", game::routine::resource_ensure_pinned, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return with_register("ensure", ctx, runtime::kT0);
        });
        calls_.add("buttons", game::routine::controller_button_events_set, 2);
        calls_.add("stick", game::routine::controller_stick_from_buttons_set, 2);
        calls_.add("note", game::routine::pak_note_set_selected, 2);
        calls_.add("flush", game::routine::pak_notes_flush_all, 1);
        calls_.add("pak_check", game::routine::controller_pak_check, 2);
        calls_.add("load", game::routine::resource_load, 1);
        calls_.add("unload", game::routine::resource_unload_id, 1);
        calls_.add("fog", game::routine::view_set_fog_color, 7);
        calls_.add("font", game::routine::font_select, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return with_register("font", ctx, runtime::kS2);
        });
        calls_.add("save_release", game::routine::save_data_release, 1);
        // Logs the queue and drops the message and blocking arguments. That is enough to prove
        // that a lock is taken and given back around a step, and it keeps guest stack addresses
        // out of the expected logs.
        calls_.add("recv", os::kRecvMesg, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "recv(" + queue_name(runtime::arg_u32(rdram, ctx, 0)) + ")";
        });
        calls_.add("send", os::kSendMesg, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "send(" + queue_name(runtime::arg_u32(rdram, ctx, 0)) + ")";
        });
        // Settings: level A is setting 13, level B setting 12; fade times of the screens.
        write_u8(rdram(), game::g_settings.address + 13, 7);
        write_u8(rdram(), game::g_settings.address + 12, 4);
        // Three different fades let the log tell which word was read: 0.500000 belongs to bit 0x2,
        // 1.500000 to the title and 2.500000 to its music.
        write_f32(rdram(), game::kStartupScreenFade, 0.5f);
        write_f32(rdram(), game::kTitleScreenFade, 1.5f);
        write_f32(rdram(), game::kTitleMusicFade, 2.5f);
        // Distinct bytes, so that a swapped colour component would show in the "10,20,30" of the
        // fog calls.
        write_u8(rdram(), game::kFogColorBytes, 10);
        write_u8(rdram(), game::kFogColorBytes + 1, 20);
        write_u8(rdram(), game::kFogColorBytes + 2, 30);
    }

    std::uint8_t* rdram() { return machine_.rdram(); }
    // Plays one frame in which the requested mode word differs from the current one, or equals it,
    // and returns the calls of that frame alone. Clearing empties the log but leaves the handlers
    // set with on in place. The rest of guest memory carries over from the previous change, so a
    // test has to write whatever flags and counts its next change depends on.
    Log change(std::uint32_t from, std::uint32_t to) {
        calls_.clear();
        write_u32(rdram(), game::g_game_mode.address, from);
        write_u32(rdram(), game::g_game_mode_request.address, to);
        machine_.call().call(game::routine::mode_frame_update);
        return calls_.log();
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

// Two calls that differ in the last argument alone. In the cases below they close the front-end
// set-ups and the demo race, while the start-up, a race entry, the race end and the Controller Pak
// check do without them.
const Log kFog = {"fog(1000,999,10,20,30,255,0)", "fog(1000,999,10,20,30,255,1)"};
// Both entries disappear when the expansion memory is present: the start-up and the first screen
// then go straight on to their next step.
const Log kFrontEndSound = {"sound_start(32,16,16,5,64,1065353216,1128792064,0)", "pools_free"};
// Unlike the front-end sound, this start is not followed by freeing the pools. It is missing from
// a restarted race, from types 4 and 6 and from any case with the expansion memory.
const Log kRaceSound = {"sound_start(8,8,0,0,0,1065353216,1128792064,0)"};
// These stay the same with two players, since the cases run with a player count of 2 and ports 1
// to 3 are still not named. The per-player controls case is the one whose calls follow the count.
const Log kSinglePortMenus = {"buttons(-1,0)", "buttons(0,1)", "stick(-1,1)"};

// Takes the left side by value so that it can be extended and returned, which leaves the shared
// constants untouched. Ordinary name lookup has to find this operator, as its operands are
// standard library types, so it serves code inside this namespace.
Log operator+(Log a, const Log& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Builds the font part of a race entry. The text lock is taken and released around each font
// separately, not once around the whole list, so 13 fonts give 39 log entries. The list order is
// part of the expectation: font 13 comes first and font 7 last.
Log race_fonts() {
    Log log;
    for (int font : {13, 10, 11, 12, 4, 1, 2, 3, 9, 8, 5, 6, 7}) {
        log.insert(log.end(), {"recv(text)", "font(" + std::to_string(font) + ")", "send(text)"});
    }
    return log;
}

// One mode change and what surrounds it: the current and requested mode words, the expansion
// memory flag, the race restart flag and the game type. The calls are the whole log in order, so
// an empty list means that nothing may be called at all.
struct ChangeCase {
    const char* name;
    std::uint32_t from;
    std::uint32_t to;
    bool expanded;
    bool restart;
    std::uint32_t game_type;
    Log calls;
};

TEST_F(ModeSwitching, EachEnteredAndLeftBitRunsItsStepsInOrder) {
    // Where a change both leaves and enters something, the leaving steps come first: 0x4000 to
    // 0x10 logs "unload(57)" before the menu's controller calls. For 0x2 | 0x4 the level call
    // carries fade 0.500000, that of bit 0x2, and not the title's 1.500000, which shows which of
    // the two set-ups ran. Overlay b appears in a race for types 4 and 6 or with the expansion
    // memory.
    const ChangeCase cases[] = {
        {"the start-up", 0, 0x1, false, false, 0,
         Log{"reset"} + kFrontEndSound +
             Log{"overlay_a(1)", "init_state", "timer(30.000000)", "handler", "handler", "handler", "rankings"}},
        {"the start-up with the expansion memory keeps the sound pools", 0, 0x1, true, false, 0,
         Log{"reset", "overlay_a(1)", "init_state", "timer(30.000000)", "handler", "handler", "handler", "rankings"}},
        {"the first screen", 0x1, 0x2, false, false, 0,
         Log{"fonts_release", "reset"} + kFrontEndSound +
             Log{"level(0.700000,0.500000,0,1)", "overlay_a(1)", "fe_pin"} + kSinglePortMenus + kFog},
        {"the overlay entry has no set-up of its own", 0x2, 0x40000000, false, false, 0, kFog},
        {"the main menu", 0x4, 0x10, false, false, 0, kSinglePortMenus + kFog},
        {"per-player controls with two players", 0x10, 0x20, false, false, 0,
         Log{"buttons(0,1)", "stick(0,1)", "buttons(1,1)", "stick(1,1)", "buttons(2,0)", "buttons(3,0)"} + kFog},
        {"the 3D preview loads its resource", 0x10, 0x4000, false, false, 0, Log{"load(57)"} + kFog},
        {"leaving the 3D preview unloads it", 0x4000, 0x10, false, false, 0,
         Log{"unload(57)"} + kSinglePortMenus + kFog},
        {"leaving the options with controls resets the game state", 0x100, 0x10, false, false, 0,
         Log{"unload(56)", "reset"} + kSinglePortMenus + kFog},
        {"leaving text input", 0x80, 0x40, false, false, 0, Log{"unload(60)", "buttons(-1,0)", "buttons(0,1)"} + kFog},
        {"leaving the own-resource mode pins the front end again", 0x20000000, 0x10, false, false, 0,
         Log{"unload(55)", "ensure(54)", "ensure(58)", "ensure(59)"} + kSinglePortMenus + kFog},
        {"leaving the font mode", 0x10000000, 0x10, false, false, 0, Log{"fonts_release"} + kSinglePortMenus + kFog},
        {"the own-resource mode", 0x10, 0x20000000, false, false, 0, Log{"fe_unpin", "reset", "load(55)"} + kFog},
        {"a race entry", 0x10, 0x40000, false, false, 0,
         Log{"fe_unpin", "fonts_release", "reset", "overlay_a(0)"} + kRaceSound + Log{"flush(1)"} + race_fonts() +
             Log{"stick(-1,0)"}},
        {"a restarted race keeps resources, fonts and sound", 0x200000, 0x40000, false, true, 0,
         Log{"overlay_a(0)", "stick(-1,0)"}},
        {"a restarted race of type 6 loads overlay b", 0x200000, 0x40000, false, true, 6,
         Log{"overlay_a(0)", "overlay_b", "stick(-1,0)"}},
        {"a race of type 6 builds only the sound pools", 0x10, 0x40000, false, false, 6,
         Log{"fe_unpin", "fonts_release", "reset", "overlay_a(0)", "pools_init(5,64)", "flush(1)", "overlay_b"} +
             race_fonts() + Log{"stick(-1,0)"}},
        {"a race of type 4 starts no race sound", 0x10, 0x40000, false, false, 4,
         Log{"fe_unpin", "fonts_release", "reset", "overlay_a(0)", "flush(1)", "overlay_b"} + race_fonts() +
             Log{"stick(-1,0)"}},
        {"with the expansion memory every race loads overlay b", 0x10, 0x40000, true, false, 0,
         Log{"fe_unpin", "fonts_release", "reset", "overlay_a(0)", "flush(1)", "overlay_b"} + race_fonts() +
             Log{"stick(-1,0)"}},
        {"the race end", 0x200000, 0x1000000, false, false, 0, Log{"stick(-1,1)"}},
        {"the Controller Pak check", 0x1000000, 0x800000, false, false, 0, Log{"pak_check(1,0)", "flush(1)"}},
        {"the demo race", 0x4, 0x8, false, false, 0,
         Log{"fe_unpin", "fonts_release", "reset"} + kRaceSound + Log{"overlay_a(0)"} + kFog},
        {"the demo race with the expansion memory", 0x4, 0x8, true, false, 0,
         Log{"fe_unpin", "fonts_release", "reset", "overlay_a(0)", "overlay_b"} + kFog},
        {"two bits: the first in set-up order wins", 0x10, 0x2 | 0x4, true, false, 0,
         Log{"fonts_release", "reset", "level(0.700000,0.500000,0,1)", "overlay_a(1)", "fe_pin"} + kSinglePortMenus +
             kFog},
        {"a mode without a set-up", 0x10, 0x80000000u, false, false, 0, {}},
        {"equal words change nothing", 0x4, 0x4, false, false, 0, {}},
    };
    write_u16(rdram(), game::g_player_count.address, 2);
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        write_u8(rdram(), game::g_ram_expanded.address, c.expanded ? 1 : 0);
        write_u8(rdram(), game::g_race_restart.address, c.restart ? 1 : 0);
        write_u32(rdram(), game::g_game_type.address, c.game_type);
        // Has to be written again for each case because the start-up cases set the count to 1.
        // Without this the per-player controls case would find one player and lose the calls that
        // switch on port 1.
        write_u16(rdram(), game::g_player_count.address, 2);
        // Compares the complete log, so an extra, missing or reordered call fails the case.
        EXPECT_EQ(change(c.from, c.to), c.calls);
        // The requested word is stored whole, even when one set-up out of two bits ran (6 for 0x2
        // | 0x4) or when the bit has no set-up. With equal words this check would prove nothing,
        // as the helper itself wrote the value.
        if (c.from != c.to) {
            EXPECT_EQ(mem_u32(rdram(), game::g_game_mode.address), c.to);
        }
    }
}

TEST_F(ModeSwitching, TheStartUpRequestsTheFirstScreenForOnePlayerAndClearsItsFlags) {
    // Fills the flags with a non-zero pattern first. Without it, bytes that already held 0 would
    // pass the check at the end even if the start-up never touched them.
    for (std::uint32_t byte : {0x801461F8u, 0x80146205u, 0x80149414u, 0x80149774u, 0x80149794u, 0x801497C4u})
        write_u8(rdram(), byte, 0xAA);
    // Starting from 3 makes the drop to 1 visible for both the players and the views.
    write_u16(rdram(), game::g_player_count.address, 3);
    write_u16(rdram(), game::g_view_count.address, 3);
    std::int16_t players_at_init_state = 0;
    // Samples the player count at the moment init_state is called. The final value alone could not
    // show that the count is already 1 by then. The handler refers to a local variable, so no
    // change may run after this test body has ended.
    calls_.on("init_state", [&](std::uint8_t* rdram, runtime::GuestCpuContext*) {
        players_at_init_state = runtime::mem_s16(rdram, game::g_player_count.address);
    });
    change(0, 0x1);
    EXPECT_EQ(mem_u32(rdram(), game::g_game_mode.address), 0x1u);
    // The set-up leaves a new request behind while 0x1 is still stored as the current mode. The
    // two words therefore differ after this frame, which is what makes the next frame enter 0x2.
    EXPECT_EQ(mem_u32(rdram(), game::g_game_mode_request.address), 0x2u);
    EXPECT_EQ(mem_u16(rdram(), game::g_player_count.address), 1u);
    EXPECT_EQ(mem_u16(rdram(), game::g_view_count.address), 1u);
    EXPECT_EQ(players_at_init_state, 1);
    for (std::uint32_t byte : {0x801461F8u, 0x80146205u, 0x80149414u, 0x80149774u, 0x80149794u, 0x801497C4u})
        EXPECT_EQ(mem_u8(rdram(), byte), 0u) << std::hex << byte;
}

// The title selects each player's profile note unless it is reached back from a screen that
// keeps its own; with the expansion memory it also starts the title music.
TEST_F(ModeSwitching, TheTitleSelectsPlayerNotesAndStartsItsMusic) {
    constexpr std::uint32_t kContext = 0x80500000u, kProfile = 0x80500100u;
    write_u32(rdram(), kContext, kProfile);
    write_u32(rdram(), kProfile + 8, 0x1234);
    // Player records are 76 bytes apart and keep their context pointer at 0x48, so player 1's
    // pointer lies 76 + 72 = 148 bytes in. With two players counted and one context present, a
    // single note call is expected.
    write_u32(rdram(), game::g_player_records.address + 76 + 0x48, kContext);  // player 1; player 0 has none
    write_u16(rdram(), game::g_player_count.address, 2);
    // Set beforehand so that the check after the first change can see the title clear it.
    write_u8(rdram(), 0x80151AD8u, 1);
    const Log screen = Log{"fonts_release", "reset", "level(0.700000,1.500000,0,1)", "overlay_a(1)", "fe_pin"};

    write_u8(rdram(), game::g_ram_expanded.address, 1);
    // 12 is the last value below the limit of 13 used further down, so the music still starts
    // here.
    write_u8(rdram(), game::g_settings.address + 14, 12);
    write_u32(rdram(), game::g_game_mode_return.address, 0);
    // Fixes the order around the shared steps: the note comes after the screen's own set-up and
    // before the controller calls, and the music comes after them and before the fog. The music's
    // level call takes setting 12 and the music fade, where the screen's took setting 13 and the
    // title fade.
    const Log with_notes_and_music =
        screen + Log{"note(4660,0)"} + kSinglePortMenus + Log{"level(0.400000,2.500000,1,0)", "sound_post(6,1)"} + kFog;
    EXPECT_EQ(change(0x40000000, 0x4), with_notes_and_music);
    EXPECT_EQ(mem_u8(rdram(), 0x80151AD8u), 0u);

    write_u32(rdram(), game::g_game_mode_return.address, 0x40);  // from a front-end screen: no notes
    write_u8(rdram(), game::g_settings.address + 14, 13);        // the music setting at its limit
    EXPECT_EQ(change(0x40000000, 0x4), screen + kSinglePortMenus + kFog);

    write_u32(rdram(), game::g_game_mode_return.address, 0x40000);  // back from a race: notes, no music
    write_u8(rdram(), game::g_settings.address + 14, 0);
    EXPECT_EQ(change(0x40000000, 0x4), screen + kSinglePortMenus + kFog);
}

// The callee-saved registers that carry the level's arguments are given back.
TEST_F(ModeSwitching, LevelPostsKeepTheCallersSavedRegisters) {
    // The seeds differ from what the level call carries (0.7, 0.5, 0 and 1), so a register left
    // unrestored cannot match by chance.
    runtime::set_fpr_float(machine_.ctx(), 20, 3.25f);
    runtime::set_fpr_float(machine_.ctx(), 22, -8.5f);
    machine_.ctx().r[runtime::kS1] = 0x11;
    machine_.ctx().r[runtime::kS2] = 0x22;
    machine_.ctx().r[runtime::kT0] = 0x33;
    change(0x1, 0x2);
    // The first change posts a level. This one makes the three ensure calls, whose argument
    // travels in t0. That register is a temporary in the MIPS calling convention, so it is seeded
    // but nothing is expected of it afterwards.
    change(0x20000000, 0x10);
    EXPECT_EQ(runtime::fpr_float(machine_.ctx(), 20), 3.25f);
    EXPECT_EQ(runtime::fpr_float(machine_.ctx(), 22), -8.5f);
    EXPECT_EQ(machine_.ctx().r[runtime::kS1], 0x11u);
    EXPECT_EQ(machine_.ctx().r[runtime::kS2], 0x22u);
}

TEST_F(ModeSwitching, TheDemoReleasesEachProfilesSaveDataInListOrder) {
    // A directly linked list of three save contexts.
    constexpr std::uint32_t kFirst = 0x80500000u, kSecond = 0x80500020u, kThird = 0x80500040u;
    // The list header has 0 in its first byte and the first context at offset 8. Each context
    // links to the next through its first word, and a zero word ends the list.
    write_u8(rdram(), game::g_profile_list.address, 0);
    write_u32(rdram(), game::g_profile_list.address + 8, kFirst);
    write_u32(rdram(), kFirst, kSecond);
    write_u32(rdram(), kSecond, kThird);
    write_u32(rdram(), kThird, 0);
    write_u8(rdram(), game::g_ram_expanded.address, 1);
    const Log log = change(0x4, 0x8);
    // The releases must be the very first calls of the demo's set-up. Taking three entries stays
    // in range even if none were logged, because the demo with expansion memory logs seven other
    // calls.
    const Log releases(log.begin(), log.begin() + 3);
    // The recorder prints arguments as signed numbers, so the guest addresses, which have their
    // top bit set, are cast the same way before they are compared.
    EXPECT_EQ(releases, (Log{"save_release(" + std::to_string(static_cast<std::int32_t>(kFirst)) + ")",
                             "save_release(" + std::to_string(static_cast<std::int32_t>(kSecond)) + ")",
                             "save_release(" + std::to_string(static_cast<std::int32_t>(kThird)) + ")"}));
}

}  // namespace
}  // namespace flow_test
