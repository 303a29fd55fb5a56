// A mode change runs once, on the frame of the change: the old mode gives back what only it
// used, the mode word takes the request, and the set-up of the new mode's first bit loads what
// that mode needs. The front-end modes share the overlay area with the race code, so their
// set-ups load overlay a and the race entries release it. While the mode stays the same the
// per-frame handler hands the finished frame to the game-init thread and waits for the next
// frame's start, so at most one frame is built while another is drawn.
#include "game/flow/mode_switching.h"
#include "game/system_services/loading/overlay_loading.h"

#include <array>

#include "game/core_services/guest_lists.h"
#include "game/core_services/heap.h"
#include "game/core_services/keyed_lists.h"
#include "game/core_services/player_records.h"
#include "game/core_services/queue_lock.h"
#include "game/flow/controller_input.h"
#include "game/flow/game_mode.h"
#include "game/flow/settings_application.h"
#include "game/flow/sound_start_up.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/sections.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/scheduler/system_threads.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace bit = mode_bit;

constexpr std::int32_t kAllPorts = -1;
constexpr std::uint16_t kFrameReadyMessage = kHandOverMessageType;
constexpr std::uint32_t kProfileNoteHandle = 0x8;
// Upper limit on the list walk, so a list that loops back on itself still ends after 64 elements.
constexpr std::uint32_t kProfileListBound = 64;
// This mask contains every bit of the music mask below, so a return that holds the music back also
// keeps the note selection. A return word of 0x40 is in this one alone: the selection stays, but
// the music may start.
constexpr std::uint32_t kTitleReturnPakMask = 0x7CDFC0u;
constexpr std::uint32_t kTitleReturnMusicMask = 0x7C0000u;
constexpr std::int8_t kTitleMusicSettingLimit = 13;
constexpr std::uint32_t kTitleMusicBank = 6;
// The fonts a race selects, in order, so that their resources are loaded before it starts.
constexpr std::array<std::int32_t, 13> kRaceFonts{13, 10, 11, 12, 4, 1, 2, 3, 9, 8, 5, 6, 7};
// The front-end flag bytes the start-up clears.
constexpr std::array<std::uint32_t, 6> kStartUpClearedBytes{
    g_main_menu_reached.address, g_byte_80146205.address,       g_startup_seen.address,
    g_title_entries.address,     g_pak_service_started.address, g_pak_first_scan_done.address};
// Each run is a complete frame hand-over that waits for a reply, so the start-up set-up lasts at
// least three of them.
constexpr std::uint32_t kStartUpHandlerRuns = 3;
constexpr float kStartUpTimerSeconds = 30.0f;

// The fields stand in the order of the arguments of sound_system_start; sound_start passes them on
// one by one, so a reorder must be made in both places.
struct SoundStart {
    std::uint32_t configuration, voices, second_configuration, emitters, nodes;
    float scale, range;
    std::uint32_t last;
};
constexpr SoundStart kFrontEndSound{32, 16, 16, 5, 64, 1.0f, 200.0f, 0};
constexpr SoundStart kRaceSound{8, 8, 0, 0, 0, 1.0f, 200.0f, 0};

// For guest routines without arguments in a0 to a3; the other registers reach the callee as they
// are, which is how the routines that take arguments elsewhere get theirs.
void call(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t address) {
    GuestCall(rdram, ctx).call(address);
}

bool expanded(const std::uint8_t* rdram) { return mem_u8(rdram, g_ram_expanded.address) != 0; }
bool race_restart(const std::uint8_t* rdram) { return mem_u8(rdram, g_race_restart.address) != 0; }

void sound_start(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, const SoundStart& s) {
    GuestCall(rdram, ctx)
        .u32(s.configuration)
        .u32(s.voices)
        .u32(s.second_configuration)
        .u32(s.emitters)
        .u32(s.nodes)
        .f32(s.scale)
        .f32(s.range)
        .u32(s.last)
        .call(routine::sound_system_start);
}

// Without the expansion memory the front end cannot keep the sound pools beside its overlay.
void frontend_sound_start(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    // With the expansion memory this does nothing. Otherwise the pools are given back before the
    // caller loads overlay a, so this call has to stay ahead of set_overlay_a in the set-ups.
    if (expanded(rdram)) return;
    sound_start(rdram, ctx, kFrontEndSound);
    call(rdram, ctx, routine::sound_pools_free);
}

// sound_cmd_post_level takes its arguments in callee-saved registers, which this routine
// must give back as it found them.
void post_level(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t setting, std::uint32_t fade_word,
                std::uint32_t first_flag, std::uint32_t second_flag) {
    // The setting is a signed byte in tenths: 7 gives a level of 0.7.
    const float level = static_cast<float>(runtime::mem_s8(rdram, g_settings.address + setting)) / 10.0f;
    call_sound_cmd_post_level(rdram, ctx, level, runtime::mem_f32(rdram, fade_word),
                              static_cast<std::uint8_t>(first_flag), static_cast<std::uint8_t>(second_flag));
}

void level_a(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t fade_word) {
    post_level(rdram, ctx, kSettingLevelA, fade_word, 0, 1);
}

void button_events(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t port, std::uint32_t flag) {
    GuestCall(rdram, ctx).s32(port).u32(flag).call(routine::controller_button_events_set);
}

void stick_buttons(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t port, std::uint32_t flag) {
    GuestCall(rdram, ctx).s32(port).u32(flag).call(routine::controller_stick_from_buttons_set);
}

// Menus driven by port 0 alone, with the stick moving the cursor on every port.
void single_port_menus(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, bool stick) {
    // The order matters: all ports are turned off first and port 0 back on, and the reverse would
    // leave no port giving events.
    button_events(rdram, ctx, kAllPorts, 0);
    button_events(rdram, ctx, 0, 1);
    if (stick) stick_buttons(rdram, ctx, kAllPorts, 1);
}

// Each player drives the menu from their own port.
void per_player_menus(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    // Handles four ports whatever the count. Ports at or above the player count lose their button
    // events, but their stick setting stays as it was.
    const auto players = runtime::mem_s16(rdram, g_player_count.address);
    for (std::int32_t port = 0; port < 4; ++port) {
        if (port < players) {
            button_events(rdram, ctx, port, 1);
            stick_buttons(rdram, ctx, port, 1);
        } else {
            button_events(rdram, ctx, port, 0);
        }
    }
}

void load_resource(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t id) {
    GuestCall(rdram, ctx).s32(id).u32(0).u32(0).u32(0).u32(0).call(routine::resource_load);
}

void unload_resource(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t id) {
    GuestCall(rdram, ctx).s32(id).call(routine::resource_unload_id);
}

// resource_find gives a slot or a negative number, and unpin takes the slot, not the id. Resources
// that are not loaded are passed over, so this can be called without knowing which are present.
void unpin_if_loaded(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t id) {
    const auto slot = static_cast<std::int32_t>(GuestCall(rdram, ctx).s32(id).s32(-1).call(routine::resource_find));
    if (slot >= 0) GuestCall(rdram, ctx).s32(slot).call(routine::resource_unpin);
}

// The routine takes its id in t0, outside the normal argument registers, so t0 is set by hand and
// put back afterwards. The id is sign-extended because a 32-bit value is held that way in a 64-bit
// register.
void ensure_pinned(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t id) {
    const std::uint64_t saved_t0 = ctx->r[runtime::kT0];
    ctx->r[runtime::kT0] = runtime::sign_extend(static_cast<std::uint32_t>(id));
    call(rdram, ctx, routine::resource_ensure_pinned);
    ctx->r[runtime::kT0] = saved_t0;
}

void set_overlay_a(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t load) {
    GuestCall(rdram, ctx).u32(load).call(routine::overlay_a_set);
}

// Both overlays are loaded at kOverlayAddress, so this frees whichever one is there; the caller
// clears the matching loaded byte. The heap lock is held around the free.
void free_overlay_block(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    take_queue_lock(rdram, ctx, g_heap_lock.address);
    GuestCall(rdram, ctx).u32(0).u32(kOverlayAddress).u32(0).call(routine::mem_free_block);
    give_queue_lock(rdram, ctx, g_heap_lock.address);
}

// The text lock is taken and given back for each font, so another thread can use the text code
// between two loads. font_select takes the font in s2, a callee-saved register, so its old value
// is restored each time.
void select_race_fonts(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    for (std::int32_t font : kRaceFonts) {
        take_queue_lock(rdram, ctx, g_text_lock_queue.address);
        const std::uint64_t saved_s2 = ctx->r[runtime::kS2];
        ctx->r[runtime::kS2] = runtime::sign_extend(static_cast<std::uint32_t>(font));
        call(rdram, ctx, routine::font_select);
        ctx->r[runtime::kS2] = saved_s2;
        give_queue_lock(rdram, ctx, g_text_lock_queue.address);
    }
}

// Each player's profile note becomes the selected one, unless the title is reached back from a
// screen that keeps its own selection.
void select_player_notes(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const auto players = runtime::mem_s16(rdram, g_player_count.address);
    // The limit of 4 keeps a larger player count from reaching past the fourth player record.
    for (std::int32_t i = 0; i < players && i < 4; ++i) {
        const std::uint32_t context =
            mem_u32(rdram, player_record(static_cast<std::uint32_t>(i)) + player_field::kSaveContext);
        // A player without a save context has no note to select and is skipped.
        if (context == 0) continue;
        // Two steps lead to the note: the first word of the context is a pointer, and the handle
        // lies 8 bytes into what it points to.
        const std::uint32_t note = mem_u32(rdram, mem_u32(rdram, context) + kProfileNoteHandle);
        GuestCall(rdram, ctx).u32(note).u32(0).call(routine::pak_note_set_selected);
    }
}

// The profile list is the core services' first keyed list (its elements are save contexts).
constexpr std::uint32_t kProfileList = g_profile_list.address;

// Walks the guest list by hand. In an indirect list the first word of an element points to its
// link; otherwise the element is its own link.
void release_profile_save_data(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const bool indirect = mem_u8(rdram, kProfileList + guest_list::kIndirect) != 0;
    std::uint32_t element = mem_u32(rdram, kProfileList + guest_list::kHead);
    for (std::uint32_t step = 0; element != 0 && step < kProfileListBound; ++step) {
        const std::uint32_t link = indirect ? mem_u32(rdram, element) : element;
        // The next element is read before the release, so the walk does not depend on what the
        // release does to the current one.
        const std::uint32_t next = mem_u32(rdram, link + guest_list::kNext);
        GuestCall(rdram, ctx).u32(element).call(routine::save_data_release);
        element = next;
    }
}

// Unlike the other set-ups, this one runs whole frames itself and ends by asking for the next
// mode.
void set_up_start_up(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    for (std::uint32_t byte : kStartUpClearedBytes) write_u8(rdram, byte, 0);
    call(rdram, ctx, routine::game_state_reset);
    // Runs before the overlay load so that, without the expansion memory, the sound pools are
    // already gone when the overlay needs the space.
    frontend_sound_start(rdram, ctx);
    set_overlay_a(rdram, ctx, 1);
    runtime::write_u16(rdram, g_player_count.address, 1);
    runtime::write_u16(rdram, g_view_count.address, 1);
    call(rdram, ctx, routine::init_state_begin);
    GuestCall(rdram, ctx).f32(kStartUpTimerSeconds).call(routine::frame_timer_start);
    for (std::uint32_t i = 0; i < kStartUpHandlerRuns; ++i) call(rdram, ctx, routine::func_800C9AE0);
    call(rdram, ctx, routine::ranking_tables_reset);
    // Only the request changes here. The mode word still holds the start-up mode, so the next
    // mode_frame_update sees a difference and makes the switch.
    write_u32(rdram, g_game_mode_request.address, bit::kStartupScreen);
}

// The common part of the start-up and title screens. Old fonts and state go first, then the sound
// memory is settled, then the overlay is loaded, and the shared resources are pinned last.
void set_up_front_end_screen(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t fade_word) {
    call(rdram, ctx, routine::font_resources_release);
    call(rdram, ctx, routine::game_state_reset);
    frontend_sound_start(rdram, ctx);
    level_a(rdram, ctx, fade_word);
    set_overlay_a(rdram, ctx, 1);
    call(rdram, ctx, routine::frontend_resources_pin);
}

void set_up_startup_screen(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    set_up_front_end_screen(rdram, ctx, kStartupScreenFade);
    single_port_menus(rdram, ctx, true);
}

void set_up_title_screen(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    set_up_front_end_screen(rdram, ctx, kTitleScreenFade);
    // The word is tested against two masks: one decides whether the players' notes are selected
    // again, the other whether the title music may start.
    const std::uint32_t returned_from = mem_u32(rdram, g_game_mode_return.address);
    if ((returned_from & kTitleReturnPakMask) == 0) select_player_notes(rdram, ctx);
    single_port_menus(rdram, ctx, true);
    // The music needs three things together: the expansion memory, a return from outside the music
    // mask, and a setting below 13. A setting of 13 or more keeps the title silent.
    if (expanded(rdram) && (returned_from & kTitleReturnMusicMask) == 0 &&
        runtime::mem_s8(rdram, g_settings.address + kSettingTitleMusic) < kTitleMusicSettingLimit) {
        // The level is posted before the bank is started, so the music does not begin at the level
        // left by an earlier mode.
        post_level(rdram, ctx, kSettingLevelB, kTitleMusicFade, 1, 0);
        GuestCall(rdram, ctx).u32(kTitleMusicBank).u32(1).call(routine::sound_cmd_post);
    }
    write_u8(rdram, g_camera_roll_flag.address, 0);
}

// Gives back save data, front-end resources and fonts before it starts the race sound or loads an
// overlay, so their memory is free by then.
void set_up_demo_race(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    release_profile_save_data(rdram, ctx);
    call(rdram, ctx, routine::frontend_resources_unpin);
    call(rdram, ctx, routine::font_resources_release);
    call(rdram, ctx, routine::game_state_reset);
    if (!expanded(rdram)) sound_start(rdram, ctx, kRaceSound);
    // Overlay a has to leave before overlay b is loaded, since both use the same area. Here
    // overlay b is loaded just on consoles with the expansion memory.
    set_overlay_a(rdram, ctx, 0);
    if (expanded(rdram)) call(rdram, ctx, routine::overlay_b_load);
}

void set_up_main_menu(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) { single_port_menus(rdram, ctx, true); }

void set_up_player_controls(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) { per_player_menus(rdram, ctx); }

// Leaves the stick setting of every port as the previous mode had it.
void set_up_single_port(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) { single_port_menus(rdram, ctx, false); }

// Each resource loaded by a set-up is unloaded by mode_leave under the same mode bit and id, so 57
// here must match the id there. The same holds for 56, 60 and 55.
void set_up_preview(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) { load_resource(rdram, ctx, 57); }

void set_up_options_controls(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    load_resource(rdram, ctx, 56);
    per_player_menus(rdram, ctx);
}

void set_up_text_input(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    load_resource(rdram, ctx, 60);
    single_port_menus(rdram, ctx, false);
}

bool overlay_b_race(std::uint32_t type) { return type == 4 || type == 5 || type == 6; }

// A restart keeps the resources, state, sound and fonts already in place and redoes the overlay
// and stick steps. A fresh entry drops everything of the front end first.
void set_up_race_entry(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const bool restart = race_restart(rdram);
    // Both the restart flag and the game type are read before game_state_reset, so the choices
    // below do not depend on what the reset clears.
    const std::uint32_t type = game_type(rdram);
    if (!restart) {
        call(rdram, ctx, routine::frontend_resources_unpin);
        call(rdram, ctx, routine::font_resources_release);
        call(rdram, ctx, routine::game_state_reset);
    }
    set_overlay_a(rdram, ctx, 0);
    if (!restart) {
        // Without the expansion memory, types 4 to 6 do not start the race sound, and type 6 sets
        // up the pools instead, with the same 5 and 64 as the front end's start. With the
        // expansion memory neither step runs.
        if (!expanded(rdram) && !overlay_b_race(type)) sound_start(rdram, ctx, kRaceSound);
        if (!expanded(rdram) && type == 6) {
            GuestCall(rdram, ctx).u32(5).u32(64).f32(1.0f).f32(200.0f).u32(0).call(routine::sound_pools_init);
        }
        GuestCall(rdram, ctx).u32(1).call(routine::pak_notes_flush_all);
    }
    // Types 4 to 6 need overlay b on every console; the other types get it just when the expansion
    // memory has room. This also runs on a restart.
    if (overlay_b_race(type) || expanded(rdram)) call(rdram, ctx, routine::overlay_b_load);
    if (!restart) select_race_fonts(rdram, ctx);
    // Turns off the stick-from-buttons setting that the menus switched on; set_up_race_end turns
    // it on again for all ports.
    stick_buttons(rdram, ctx, kAllPorts, 0);
}

void set_up_race_end(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) { stick_buttons(rdram, ctx, kAllPorts, 1); }

void set_up_pak_check(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).u32(1).u32(0).call(routine::controller_pak_check);
    GuestCall(rdram, ctx).u32(1).call(routine::pak_notes_flush_all);
}

// Unpins the front-end resources before loading its own. mode_leave pins them again when this mode
// ends, so the two must change together.
void set_up_own_resource(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    call(rdram, ctx, routine::frontend_resources_unpin);
    call(rdram, ctx, routine::game_state_reset);
    load_resource(rdram, ctx, 55);
}

// A row with this function still ends the search in mode_frame_update, so its mode is known to
// need nothing.
void no_set_up(std::uint8_t*, runtime::GuestCpuContext*) {}

// The order of the rows decides when a request has several bits set: the first row that matches is
// run and the later ones are not looked at.
constexpr std::array<ModeSetUp, 21> kModeSetUps{{
    {bit::kStartUp, set_up_start_up},
    {bit::kStartupScreen, set_up_startup_screen},
    {bit::kOverlayEntry, no_set_up},
    {bit::kTitleScreen, set_up_title_screen},
    {bit::kDemoRace, set_up_demo_race},
    {bit::kMainMenu, set_up_main_menu},
    {bit::kPlayerControls, set_up_player_controls},
    {bit::kFrontEnd40, set_up_single_port},
    {bit::kOptionsPage, no_set_up},
    {bit::kRaceMenuPage4, no_set_up},
    {bit::kRaceMenuPage2, no_set_up},
    {bit::kScreenAdjust, no_set_up},
    {bit::kPakNotes, no_set_up},
    {bit::kCheatMenu, no_set_up},
    {bit::kPreview3d, set_up_preview},
    {bit::kOptionsControls, set_up_options_controls},
    {bit::kTextInput, set_up_text_input},
    {bit::kRaceEntry, set_up_race_entry},
    {bit::kRaceEnd, set_up_race_end},
    {bit::kPakCheck, set_up_pak_check},
    {bit::kOwnResource55, set_up_own_resource},
}};

// The colour is read from guest memory on every call, so both views get what the three bytes hold
// at that moment.
void set_fog_colour(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t view) {
    GuestCall(rdram, ctx)
        .u32(1000)
        .u32(999)
        .u32(mem_u8(rdram, kFogColorBytes))
        .u32(mem_u8(rdram, kFogColorBytes + 1))
        .u32(mem_u8(rdram, kFogColorBytes + 2))
        .u32(255)
        .u32(view)
        .call(routine::view_set_fog_color);
}

void take_reply(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t message, std::int32_t block) {
    GuestCall(rdram, ctx).u32(kHandOverQueue.queue).u32(message).s32(block).call(os::kRecvMesg);
}

}  // namespace

std::span<const ModeSetUp> mode_set_ups() { return kModeSetUps; }

// Compares the request with the mode word and, when they differ, leaves the old mode, stores the
// new one and runs one set-up. An unchanged mode costs two reads.
void mode_frame_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t request = mem_u32(rdram, g_game_mode_request.address);
    if (mem_u32(rdram, g_game_mode.address) == request) return;
    // mode_leave finds out what to free from the mode word, so it has to run before the new mode
    // is stored.
    call(rdram, ctx, routine::mode_leave);
    // Stored before the set-up runs, so a nested call during a set-up that builds frames finds the
    // modes equal and returns at once.
    write_u32(rdram, g_game_mode.address, request);
    for (const ModeSetUp& set_up : kModeSetUps) {
        if ((request & set_up.mode_bit) == 0) continue;
        set_up.run(rdram, ctx);
        break;
    }
    // Reads the mode word rather than the request, because a set-up may already have asked for the
    // following mode, as the start-up does.
    if ((mem_u32(rdram, g_game_mode.address) & mode_mask::kFrontEnd) != 0) {
        set_fog_colour(rdram, ctx, 0);
        set_fog_colour(rdram, ctx, 1);
    }
}

// One branch runs at most: if the old mode has several of these bits, the first in this order
// decides and the rest is not freed here.
void mode_leave(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t mode = mem_u32(rdram, g_game_mode.address);
    if ((mode & bit::kPreview3d) != 0) {
        unload_resource(rdram, ctx, 57);
    } else if ((mode & bit::kOptionsControls) != 0) {
        unload_resource(rdram, ctx, 56);
        call(rdram, ctx, routine::game_state_reset);
    } else if ((mode & bit::kTextInput) != 0) {
        unload_resource(rdram, ctx, 60);
    } else if ((mode & bit::kOwnResource55) != 0) {
        unload_resource(rdram, ctx, 55);
        // Restores the pins that set_up_own_resource dropped, after its own resource has made
        // room.
        for (std::int32_t id : kFrontendResources) ensure_pinned(rdram, ctx, id);
    } else if ((mode & bit::kFontsHeld) != 0) {
        call(rdram, ctx, routine::font_resources_release);
    }
}

// Acts on exactly two cases: 1 while overlay a is absent and 0 while it is present. Asking twice
// for the same state does nothing, so set-ups can call it without checking.
void overlay_a_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t load = runtime::arg_u32(rdram, ctx, 0);
    const bool loaded = mem_u32(rdram, g_overlay_a_present.address) != 0;
    if (load == 1 && !loaded) {
        // Overlay b sits in the same block, so it is freed and its byte cleared before overlay a
        // is loaded over it.
        if (mem_u8(rdram, g_overlay_b_loaded.address) != 0) {
            free_overlay_block(rdram, ctx);
            write_u8(rdram, g_overlay_b_loaded.address, 0);
        }
        // overlay_load takes the overlay's bounds in s0-s4 and a2.
        std::array<std::uint64_t, 5> saved{};
        // s0 to s4 are callee-saved in the MIPS convention, so the caller's values are kept here
        // and put back after the load. a2 is an argument register and needs no restoring.
        for (int i = 0; i < 5; ++i) saved[i] = ctx->r[runtime::kS0 + i];
        ctx->r[runtime::kS0] = runtime::sign_extend(kOverlayAddress);
        ctx->r[runtime::kS0 + 1] = runtime::sign_extend(kOverlayABssEnd);
        ctx->r[runtime::kS0 + 2] = runtime::sign_extend(kOverlayABssStart);
        // Passes the address of the loaded byte, not its value; this routine does not set the byte
        // itself.
        ctx->r[runtime::kS0 + 3] = runtime::sign_extend(g_overlay_a_loaded.address);
        ctx->r[runtime::kS0 + 4] = runtime::sign_extend(mem_u32(rdram, g_overlay_a_rom.address));
        ctx->r[runtime::kA0 + 2] = runtime::sign_extend(kOverlayAreaEnd);
        call(rdram, ctx, routine::overlay_load);
        for (int i = 0; i < 5; ++i) ctx->r[runtime::kS0 + i] = saved[i];
        write_u32(rdram, g_overlay_a_present.address, 1);
    } else if (load == 0 && loaded) {
        // Two marks are kept: the present word says which state was asked for last, and the loaded
        // byte says whether there is a block to free. The block is freed on the byte alone, and
        // the word is cleared in either case.
        if (mem_u8(rdram, g_overlay_a_loaded.address) != 0) {
            free_overlay_block(rdram, ctx);
            write_u8(rdram, g_overlay_a_loaded.address, 0);
        }
        write_u32(rdram, g_overlay_a_present.address, 0);
    }
}

// Goes through the metrics of all fonts and then their images. Fonts that were never loaded are
// passed over, so it can follow any mode.
void font_resources_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    for (std::int32_t font = 0; font < kFontCount; ++font) unpin_if_loaded(rdram, ctx, kFontMetricsFirst + font);
    for (std::int32_t font = 0; font < kFontCount; ++font) unpin_if_loaded(rdram, ctx, kFontImagesFirst + font);
}

void resource_ensure_pinned(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    // The id comes from t0 as ensure_pinned set it; the cast keeps the low 32 bits with their
    // sign.
    const auto id = static_cast<std::int32_t>(ctx->r[runtime::kT0]);
    const auto found = static_cast<std::int32_t>(GuestCall(rdram, ctx).s32(id).s32(-1).call(routine::resource_find));
    // A resource that is already loaded is left as it is, so repeated calls neither load a second
    // copy nor add another pin.
    if (found >= 0) return;
    const std::uint32_t slot = GuestCall(rdram, ctx).s32(id).u32(0).u32(0).u32(0).u32(0).call(routine::resource_load);
    // Pins the slot returned by the load, not the id.
    GuestCall(rdram, ctx).u32(slot).call(routine::resource_pin);
}

void frontend_resources_pin(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    for (std::int32_t id : kFrontendResources) ensure_pinned(rdram, ctx, id);
}

void frontend_resources_unpin(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    for (std::int32_t id : kFrontendResources) unpin_if_loaded(rdram, ctx, id);
}

// Hands the finished frame to the other thread, sleeps until it answers, then opens the next
// frame. It runs both in the normal frame loop and inside the start-up set-up.
void func_800C9AE0(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    write_u8(rdram, g_hand_over_flag.address, 1);
    // Both buffers lie on the guest stack because the message calls work on guest addresses. The
    // record at 0 must stay valid while the receiver reads it, which the wait for the reply below
    // allows for.
    runtime::GuestStackFrame frame(ctx, 16);
    const std::uint32_t record = frame.address(0);
    const std::uint32_t reply = frame.address(8);
    runtime::write_u16(rdram, record, kFrameReadyMessage);
    // Waits if the queue is full, so the frame message is not dropped.
    GuestCall(rdram, ctx).u32(kInitThreadQueue.queue).u32(record).s32(os::kBlock).call(os::kSendMesg);
    write_u8(rdram, g_main_frame_active.address, 0);
    take_reply(rdram, ctx, reply, os::kNoBlock);  // a stale reply
    // The thread stops here until a message arrives, which keeps the building of frames from
    // running ahead of the drawing.
    take_reply(rdram, ctx, reply, os::kBlock);
    // Empties the queue before the new frame begins, so an extra reply cannot be taken for the
    // answer to the next hand-over.
    for (;;) {
        const auto left = static_cast<std::int32_t>(
            GuestCall(rdram, ctx).u32(kHandOverQueue.queue).u32(reply).s32(os::kNoBlock).call(os::kRecvMesg));
        if (left == os::kQueueEmpty) break;
    }
    write_u8(rdram, g_main_frame_active.address, 1);
    write_u8(rdram, g_frame_started.address, 0);
    // The new frame's display list starts where the write pointer stands now, so this must be
    // stored before the callbacks add to the list.
    write_u32(rdram, g_frame_dl_start.address, mem_u32(rdram, g_frame_dl_ptr.address));
    // The clock and the input are brought up to date before the callbacks, so these work with the
    // new frame's duration and buttons rather than the last one's.
    call(rdram, ctx, routine::frame_clock_update);
    call(rdram, ctx, routine::players_input_update);
    call(rdram, ctx, routine::frame_callbacks_run);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kModeSwitchingRows[] = {
    {routine::mode_frame_update, mode_frame_update, 0},
    {routine::mode_leave, mode_leave, 0},
    {routine::overlay_a_set, overlay_a_set, 0},
    {routine::font_resources_release, font_resources_release, 0},
    {routine::resource_ensure_pinned, resource_ensure_pinned, 0},
    {routine::frontend_resources_pin, frontend_resources_pin, 0},
    {routine::frontend_resources_unpin, frontend_resources_unpin, 0},
    {routine::func_800C9AE0, func_800C9AE0, 0},
};

}  // namespace

runtime::GuestFunctionRows mode_switching_rows() { return kModeSwitchingRows; }

}  // namespace game
