// The title screen hands over to a demo race when nobody presses anything. Each run advances a
// counter that is also the track, so the demos go round the tracks (one fewer without the
// expansion memory); the run on the last track that ends by itself leads to the start screen,
// every other end back to the title. The race is built over as many frames as the world's
// set-up needs, and only a press after the race has started ends the demo, so the press that
// left the title cannot end it at once. Bit 0x02000000 keeps the race of the mode that set it:
// the demo then neither chooses its own track nor releases the track's assets.
#include "game/main_loop/timed_demo.h"

#include "game/core_services/player_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/flow/game_mode.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::int16_t kTracksExpanded = 6;
constexpr std::int16_t kTracksPlain = 5;
constexpr std::int16_t kLastTrack = 5;
constexpr std::uint32_t kEndButtons = 0x7;
constexpr std::uint32_t kMenuButton = 0x1;
constexpr std::uint32_t kMenuTarget = mode_bit::kMainMenu;
// A list whose head object_free does not take off would hold the frame forever; far more
// objects than the game ever runs at once still end the walk.
constexpr std::uint32_t kObjectFreeLimit = 4096;

std::uint32_t mode(const std::uint8_t* rdram) { return mem_u32(rdram, g_game_mode.address); }
bool keeps_race(const std::uint8_t* rdram) { return (mode(rdram) & mode_bit::kDemoKeepsRace) != 0; }
bool timer_expired(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    return GuestCall(rdram, ctx).call(routine::frame_timer_expired) != 0;
}
void race_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t run) {
    GuestCall(rdram, ctx).u32(run).call(mode8_race_update);
}

void next_track(std::uint8_t* rdram) {
    std::int16_t count = static_cast<std::int16_t>(runtime::mem_s16(rdram, g_mode8_run_count.address) + 1);
    std::uint32_t wrapped = 0;
    if (count >= kTracksExpanded) {
        wrapped = 1;
        count = 0;
    }
    if (mem_u8(rdram, g_ram_expanded.address) == 0 && count >= kTracksPlain) {
        wrapped = 1;
        count = 0;
    }
    runtime::write_u16(rdram, g_mode8_run_count.address, static_cast<std::uint16_t>(count));
    write_u32(rdram, g_mode8_wrapped.address, wrapped);
}

void enter(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    write_u32(rdram, g_mode8_descs.address,
              GuestCall(rdram, ctx).u32(0).u32(0).u32(kMode8Template).u32(1).call(routine::sprite_desc_group_create));
    GuestCall(rdram, ctx).f32(kDemoSeconds).call(routine::frame_timer_start);
    next_track(rdram);
    write_u8(rdram, g_mode8_entered.address, 1);
    GuestCall(rdram, ctx).call(routine::players_clear_input);
}

void leave(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t descs = mem_u32(rdram, g_mode8_descs.address);
    if (descs != 0) {
        GuestCall(rdram, ctx).u32(descs).call(routine::sprite_desc_group_free);
        write_u32(rdram, g_mode8_descs.address, 0);
    }
    race_update(rdram, ctx, 0);
    write_u8(rdram, g_mode8_entered.address, 0);
}

void run_race_frame(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    if (mem_u8(rdram, g_mode8_race_started.address) == 0) {
        write_u8(rdram, g_mode8_race_started.address, 1);
        runtime::write_u16(rdram, g_view_count.address, 1);
        if (!keeps_race(rdram)) {
            write_u32(rdram, g_game_type.address, 0);
            GuestCall(rdram, ctx)
                .u32(static_cast<std::uint32_t>(runtime::mem_s16(rdram, g_mode8_run_count.address)) & 0xFFu)
                .call(routine::race_vehicle_slots_init);
        }
    }
    if (mem_u8(rdram, g_mode8_race_running.address) != 0) {
        GuestCall(rdram, ctx).call(routine::race_frame_update);
        return;
    }
    if (GuestCall(rdram, ctx).u32(mode(rdram) & mode_bit::kDemoRace).u32(0).call(routine::race_world_setup) == 0)
        return;
    GuestCall(rdram, ctx).call(routine::race_vehicles_spawn);
    GuestCall(rdram, ctx).call(routine::vehicles_frame_update);
    GuestCall(rdram, ctx).call(routine::race_counters_reset);
    write_u8(rdram, g_mode8_race_running.address, 1);
}

// The count of race records in use, read again on every step as the callees may change it;
// no more records than exist.
bool below_entry_count(const std::uint8_t* rdram, std::uint32_t i) {
    return static_cast<std::int32_t>(i) < runtime::mem_s8(rdram, g_race_entry_count.address) && i < kVehicleCount;
}

void tear_down(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    write_u8(rdram, g_mode8_race_started.address, 0);
    write_u8(rdram, g_mode8_race_running.address, 0);
    for (std::uint32_t i = 0; below_entry_count(rdram, i); ++i) {
        const std::int16_t vehicle = runtime::mem_s16(rdram, vehicle_race_record(i) + race::kVehicleNumber);
        GuestCall(rdram, ctx).s32(vehicle).call(routine::vehicle_race_record_reset);
    }
    GuestCall(rdram, ctx).call(routine::vehicles_sounds_stop);
    GuestCall(rdram, ctx).call(routine::players_release_nodes);
    GuestCall(rdram, ctx).call(routine::race_hud_release);
    for (std::uint32_t n = 0; n < kObjectFreeLimit && mem_u32(rdram, g_object_list.address) != 0; ++n) {
        GuestCall(rdram, ctx).u32(mem_u32(rdram, g_object_list.address)).u32(1).call(routine::object_free);
    }
    GuestCall(rdram, ctx).call(routine::ui_element_list_reset);
    for (std::uint32_t i = 0; below_entry_count(rdram, i); ++i) {
        GuestCall(rdram, ctx).u32(i).call(routine::vehicle_models_release);
    }
    for (std::uint32_t p = 0; p < kPlayerRecordCount; ++p) {
        write_u8(rdram, player_record(p) + player_field::kIndex, static_cast<std::uint8_t>(p));
    }
    if (!keeps_race(rdram)) {
        GuestCall(rdram, ctx).u32(mem_u8(rdram, g_current_track.address)).call(routine::race_assets_release);
    }
}

}  // namespace

void mode8_screen_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    if (mem_u8(rdram, g_mode8_entered.address) == 0) enter(rdram, ctx);
    race_update(rdram, ctx, 1);
    const bool running = mem_u8(rdram, g_mode8_race_running.address) != 0;
    if (mem_u8(rdram, g_screen_abort.address) != 0 && running) {
        leave(rdram, ctx);
        write_u32(rdram, g_game_mode_request.address, mode_bit::kTitleScreen);
        return;
    }
    const std::uint32_t pressed = mem_u32(rdram, g_menu_buttons_pressed.address);
    if (!((pressed & kEndButtons) != 0 && running) && !timer_expired(rdram, ctx)) return;

    leave(rdram, ctx);
    if (runtime::mem_s16(rdram, g_mode8_run_count.address) == kLastTrack && timer_expired(rdram, ctx)) {
        write_u32(rdram, g_game_mode_request.address, mode_bit::kStartupScreen);
        return;
    }
    write_u32(rdram, g_game_mode_request.address, mode_bit::kTitleScreen);
    if ((pressed & kMenuButton) != 0) write_u32(rdram, g_game_mode_return.address, kMenuTarget);
}

void mode8_race_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    if (runtime::arg_u32(rdram, ctx, 0) != 0) {
        run_race_frame(rdram, ctx);
    } else {
        tear_down(rdram, ctx);
    }
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kTimedDemoRows[] = {
    {routine::mode8_race_update, mode8_race_update, 0},
    {routine::mode8_screen_update, mode8_screen_update, 0},
};

}  // namespace

runtime::GuestFunctionRows timed_demo_rows() { return kTimedDemoRows; }

}  // namespace game
