// The main-loop frame is the only place where the mode word turns into work each frame. A
// changed mode first waits for the graphics tasks still in flight, then restarts the frame's
// display list before the new mode's set-up runs, so the set-up and the new mode's first
// screen draw into a fresh list in the same frame. A frame is drawn only when nothing asked
// for another mode while it ran; the race menus draw on their own path, which does not
// count as a completed frame.
#include "game/main_loop/main_loop_frame.h"

#include "game/flow/game_mode.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/scheduler/frame_clock.h"
#include "game/system/scheduler/graphics_task_wait.h"
#include "game/system/scheduler/scheduler.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

std::uint32_t game_mode(const std::uint8_t* rdram) { return mem_u32(rdram, g_game_mode.address); }
std::uint32_t requested_mode(const std::uint8_t* rdram) { return mem_u32(rdram, g_game_mode_request.address); }

void call(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t routine_address) {
    GuestCall(rdram, ctx).call(routine_address);
}

void run_mode_change(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    // The transition rewrites the frame's display list, which the tasks still in flight read.
    wait_for_graphics_tasks(rdram, ctx, routine::func_800FD464);
    runtime::write_u32(rdram, g_gfx_dl_ptr.address, 0);
    call(rdram, ctx, routine::func_800EDDC0);
    runtime::write_u32(rdram, g_frame_dl_start.address, mem_u32(rdram, g_frame_dl_ptr.address));
    call(rdram, ctx, routine::players_input_update);
}

bool idle_too_long(const std::uint8_t* rdram) { return idle_seconds(rdram) > kIdleLimitSeconds; }

void update_idle_overlay(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t shown = mem_u32(rdram, g_idle_overlay_descs.address);
    if (idle_too_long(rdram) && (game_mode(rdram) & mode_mask::kNoIdleOverlay) == 0) {
        if (shown != 0) return;
        const std::uint32_t first = GuestCall(rdram, ctx)
                                        .u32(0)
                                        .u32(0)
                                        .u32(g_idle_overlay_template.address)
                                        .u32(1)
                                        .call(routine::sprite_desc_group_create);
        runtime::write_u32(rdram, g_idle_overlay_descs.address, first);
        return;
    }
    if (shown == 0) return;
    GuestCall(rdram, ctx).u32(shown).call(routine::sprite_desc_group_free);
    runtime::write_u32(rdram, g_idle_overlay_descs.address, 0);
}

void run_frame_render(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    call(rdram, ctx, routine::sprite_desc_table_run);
    call(rdram, ctx, routine::object_list_run);
    call(rdram, ctx, routine::views_update);
    GuestCall(rdram, ctx).u32(0).call(routine::gfx_frame_render);
}

}  // namespace

float idle_seconds(const std::uint8_t* rdram) {
    const std::uint32_t ticks = mem_u32(rdram, g_retrace_ticks.address) - mem_u32(rdram, g_last_input_tick.address);
    return static_cast<float>(ticks) * runtime::mem_f32(rdram, g_seconds_per_tick.address);
}

void func_800FD464(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    if (runtime::mem_u8(rdram, g_main_loop_started.address) == 0) {
        runtime::write_u32(rdram, g_frame_counter.address, 0);
        runtime::write_u8(rdram, g_main_loop_started.address, 1);
    }
    std::uint32_t rendered = 0;

    if (game_mode(rdram) == requested_mode(rdram)) {
        call(rdram, ctx, routine::func_800C9AE0);
    } else {
        run_mode_change(rdram, ctx);
    }
    update_idle_overlay(rdram, ctx);
    call(rdram, ctx, routine::mode_frame_update);

    std::uint32_t mode = game_mode(rdram);
    if ((mode & mode_mask::kFrontEnd) != 0) {
        call(rdram, ctx, routine::frontend_dispatch);
        mode = game_mode(rdram);
    }

    if ((mode & mode_mask::kRaceStateMachine) != 0) {
        call(rdram, ctx, routine::RaceStateMachine_Update);
        if (runtime::mem_s32(rdram, g_race_state.address) != 0) {
            run_frame_render(rdram, ctx);
            runtime::return_u32(ctx, 1);
            return;
        }
    }

    mode = game_mode(rdram);
    if ((mode & mode_mask::kRaceStartUp) != 0) {
        call(rdram, ctx, routine::race_start_update);
        mode = game_mode(rdram);
    }
    if (mode == requested_mode(rdram)) {
        call(rdram, ctx, routine::controller_missing_message_update);
        run_frame_render(rdram, ctx);
        rendered = 1;
    }
    runtime::write_u32(rdram, g_frame_counter.address, mem_u32(rdram, g_frame_counter.address) + 1);
    runtime::return_u32(ctx, rendered);
}

namespace {

// The size is 0: the extent of the game's code of this routine is not known here.
constexpr runtime::GuestFunctionRow kMainLoopFrameRows[] = {
    {routine::func_800FD464, func_800FD464, 0},
};

}  // namespace

runtime::GuestFunctionRows main_loop_frame_rows() { return kMainLoopFrameRows; }

}  // namespace game
