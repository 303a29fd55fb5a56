// The game-init thread paces the game. At start-up it sets up the heap, the frame buffers,
// the two frame task records and the game's services; afterwards each message it receives is
// one step of the pacer. A retrace starts the next frame only when the last swap has been
// shown, the main thread is waiting, no frame is ready but unstarted, a retrace has passed
// since the last submit and fewer than two frames are in flight; the main thread's "frame
// ready" submits the frame it built; a task-done message lowers the count; the reset button
// stops the game.
#include "game/world/frame_pacing.h"

#include <array>

#include "game/core_services/heap.h"
#include "game/core_services/queue_lock.h"
#include "game/flow/mode_switching.h"
#include "game/flow/sound_start_up.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/scheduler/scheduler.h"
#include "game/system/scheduler/system_threads.h"
#include "game/system/scheduler/video_modes.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/os/thread_scheduler.h"
#include "runtime/start/game_start.h"

namespace game {

namespace {

constexpr std::uint32_t kFirstHandleTableCells = 50;
constexpr std::uint32_t kLaterHandleTableCells = 10;
constexpr float kStartFieldOfView = 90.0f;
constexpr std::uint32_t kFrameReadyReplyType = 2;
constexpr std::uint8_t kNoFont = 0xFF;
constexpr std::uint32_t kControlMappingBytes = 10;
constexpr std::uint32_t kControlMappingSlots = 4;

void call(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t address) {
    GuestCall(rdram, ctx).call(address);
}

void select_video_mode(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t index = GuestCall(rdram, ctx).call(routine::video_mode_index_for_tv);
    GuestCall(rdram, ctx)
        .u32(mem_u32(rdram, runtime::kBootTvTypeWord))
        .u32(index)
        .u32(mem_u32(rdram, g_screen_width_word.address))
        .u32(mem_u32(rdram, g_screen_height_word.address))
        .call(routine::video_mode_select);
}

// A frame buffer is a heap block kept for good (its count raised), used from its first
// 64-byte boundary past 32 bytes in.
std::uint32_t allocate_frame_buffer(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t allocator) {
    const std::uint32_t block = GuestCall(rdram, ctx).u32(0).u32(kFrameBufferBytes).call(allocator);
    GuestCall(rdram, ctx).u32(block).u32(0).call(routine::mem_block_ref);
    return (block + 32) & ~63u;
}

void set_up_video_and_buffers(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, bool wait_for_tv_standard) {
    write_u32(rdram, g_option_texture_filter.address, 0);
    write_u32(rdram, g_option_color_dither.address, 0);
    write_u32(rdram, g_option_vi_dither_filter.address, 0);
    write_u32(rdram, g_option_divot.address, 0);
    runtime::write_f32(rdram, g_camera_fov.address, kStartFieldOfView);
    if (wait_for_tv_standard) {
        // The runtime sets the standard before any game code runs; without one there is no
        // video mode to wait for, so this thread gives way for good.
        while (mem_u32(rdram, runtime::kBootTvTypeWord) == 0) guestos::run_idle_thread_loop(rdram);
    }
    select_video_mode(rdram, ctx);

    write_u32(rdram, g_zbuffer.address, allocate_frame_buffer(rdram, ctx, routine::mem_alloc));
    write_u32(rdram, g_color_buffer_0.address, allocate_frame_buffer(rdram, ctx, routine::mem_alloc_top));
    write_u32(rdram, g_color_buffer_1.address, allocate_frame_buffer(rdram, ctx, routine::mem_alloc_top));

    const std::uint32_t buffers[2] = {mem_u32(rdram, g_color_buffer_0.address),
                                      mem_u32(rdram, g_color_buffer_1.address)};
    for (std::uint32_t i = 0; i < 2; ++i) {
        write_u32(rdram, frame_gfx_task(i) + frame_task::kFrameMemory, kFrameMemoryAreas[i]);
        runtime::write_u16(rdram, frame_gfx_task(i) + frame_task::kReplyType, kFrameReadyReplyType);
        write_u32(rdram, frame_gfx_task(i) + frame_task::kFrameBufferBlock, buffers[i]);
    }
    write_u32(rdram, g_frame_mem_base.address, kFrameMemoryAreas[0]);
    write_u32(rdram, g_mtx_pool_ptr.address, kFrameMemoryAreas[0] + frame_memory::kMatrixPool);
    write_u32(rdram, g_frame_dl_ptr.address, kFrameMemoryAreas[0] + frame_memory::kDisplayList);
    write_u32(rdram, g_frame_dl_start.address, kFrameMemoryAreas[0] + frame_memory::kDisplayList);

    call(rdram, ctx, routine::camera_reset);
    call(rdram, ctx, routine::sprite_desc_table_init);
    call(rdram, ctx, routine::views_reset_all);
}

// With 4 MB the sound system's optional blocks (its emitter and node pools, which also enable
// positional sound) would crowd the heap; they go back at once.
void free_optional_sound_blocks(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    for (const GuestGlobal& block : {g_sound_listeners, g_sound_emitters}) {
        const std::uint32_t address = mem_u32(rdram, block.address);
        if (address == 0) continue;
        take_queue_lock(rdram, ctx, g_heap_lock.address);
        GuestCall(rdram, ctx).u32(0).u32(address).u32(0).call(routine::mem_free_block);
        give_queue_lock(rdram, ctx, g_heap_lock.address);
        write_u32(rdram, block.address, 0);
    }
}

void create_text_lock(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    if (mem_u8(rdram, g_text_lock_created.address) == 0) {
        write_u8(rdram, g_text_lock_created.address, 1);
        create_queue_lock(rdram, ctx, g_text_lock_queue.address, g_text_lock_buffer.address);
    }
    write_u8(rdram, g_text_font_number.address, kNoFont);
}

// The game-init thread's waits (0 when empty); the frame-start handshake of the main thread.
bool frame_may_start(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t current = GuestCall(rdram, ctx).call(os::kViGetCurrentFramebuffer);
    const std::uint32_t next = GuestCall(rdram, ctx).call(os::kViGetNextFramebuffer);
    return next == current && mem_u8(rdram, g_main_frame_active.address) == 0 &&
           mem_u8(rdram, g_frame_started.address) == 0 && mem_u8(rdram, g_hand_over_flag.address) == 0 &&
           mem_u32(rdram, g_retrace_ticks.address) != mem_u32(rdram, g_frame_ticks.address) &&
           mem_u32(rdram, g_frames_in_flight.address) < 2;
}

void add_to(std::uint8_t* rdram, const GuestGlobal& word, std::uint32_t delta) {
    write_u32(rdram, word.address, mem_u32(rdram, word.address) + delta);
}

void handle_retrace(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    if (frame_may_start(rdram, ctx)) {
        write_u32(rdram, g_retraces_since_frame.address, 0);
        call(rdram, ctx, routine::func_800EDDC0);
        write_u8(rdram, g_frame_started.address, 1);
        GuestCall(rdram, ctx)
            .u32(kHandOverQueue.queue)
            .u32(g_init_thread_phase.address)
            .s32(os::kBlock)
            .call(os::kSendMesg);
    }
    add_to(rdram, g_retraces_since_frame, 1);
}

[[noreturn]] void handle_pre_nmi(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    call(rdram, ctx, routine::sound_engine_set_halt_flag);
    call(rdram, ctx, routine::video_mode_apply);
    GuestCall(rdram, ctx).u32(1).call(os::kViBlack);
    runtime::write_u16(rdram, g_sim_enabled.address, 0);
    call(rdram, ctx, routine::rumble_stop_all);
    write_u8(rdram, g_pak_tracking_enabled.address, 0);
    guestos::run_idle_thread_loop(rdram);
}

}  // namespace

void game_start_up(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).u32(kFirstHandleTableCells).u32(kLaterHandleTableCells).call(routine::heap_init);
    call(rdram, ctx, routine::startup_data_init);
    set_up_video_and_buffers(rdram, ctx, false);
    GuestCall(rdram, ctx)
        .u32(32)
        .u32(16)
        .u32(16)
        .u32(5)
        .u32(64)
        .f32(1.0f)
        .f32(200.0f)
        .u32(0)
        .call(routine::sound_system_start);
    if (mem_u8(rdram, g_ram_expanded.address) == 0) free_optional_sound_blocks(rdram, ctx);
    call(rdram, ctx, routine::control_mappings_init);
    GuestCall(rdram, ctx).s32(-1).u32(0).call(routine::controller_button_events_set);
    call(rdram, ctx, routine::game_state_defaults_init);
    call(rdram, ctx, routine::frame_clock_reset);
    create_text_lock(rdram, ctx);
}

void control_mappings_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    call(rdram, ctx, routine::input_defaults_apply);
    GuestCall(rdram, ctx).u32(g_control_mapping_default.address).call(routine::controls_defaults_write);
    for (std::uint32_t slot = 0; slot < kControlMappingSlots; ++slot) {
        GuestCall(rdram, ctx)
            .u32(g_control_mappings.address + kControlMappingBytes * slot)
            .u32(g_control_mapping_default.address)
            .u32(kControlMappingBytes)
            .call(routine::memcpy);
    }
}

void video_and_buffers_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    set_up_video_and_buffers(rdram, ctx, true);
}

void world_views_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    call(rdram, ctx, routine::views_reset_all);
}

void text_lock_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) { create_text_lock(rdram, ctx); }

void init_thread_handle_message(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::GuestStackFrame local(ctx, 8);
    write_u32(rdram, local.address(), 0);
    GuestCall(rdram, ctx).u32(kInitThreadQueue.queue).u32(local.address()).s32(os::kBlock).call(os::kRecvMesg);
    const std::uint32_t message = mem_u32(rdram, local.address());
    if (message == 0) return;  // a message with no record carries no type
    switch (runtime::mem_s16(rdram, message)) {
        case init_message::kRetrace:
            handle_retrace(rdram, ctx);
            break;
        case init_message::kTaskDone:
            write_u32(rdram, g_task_done_parity.address, mem_u32(rdram, g_task_done_parity.address) ^ 1);
            add_to(rdram, g_frames_in_flight, static_cast<std::uint32_t>(-1));
            break;
        case init_message::kPreNmi:
            handle_pre_nmi(rdram, ctx);
        case init_message::kFrameReady:
            write_u8(rdram, g_hand_over_flag.address, 0);
            call(rdram, ctx, routine::frame_gfx_submit);
            write_u8(rdram, frame_gfx_task_index.address, mem_u8(rdram, frame_gfx_task_index.address) ^ 1);
            add_to(rdram, g_frames_in_flight, 1);
            break;
        default:
            break;
    }
}

namespace {

constexpr runtime::GuestFunctionRow kFramePacingRows[] = {
    {routine::game_start_up, game_start_up, 0},
    {routine::init_thread_handle_message, init_thread_handle_message, 0},
    {routine::control_mappings_init, control_mappings_init, 0},
    {routine::video_and_buffers_setup, video_and_buffers_setup, 0},
    {routine::world_views_reset, world_views_reset, 0},
    {routine::text_lock_init, text_lock_init, 0},
};

}  // namespace

runtime::GuestFunctionRows frame_pacing_rows() { return kFramePacingRows; }

}  // namespace game
