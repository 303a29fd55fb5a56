// The frame's display list and graphics task. The frame start opens the frame list with its
// fixed set-up; gfx_frame_render adds the lights, every view's scene and the closing state,
// then draws the sprite table on the library list. frame_gfx_submit, on the game-init thread,
// lets the deferred text draw, closes the library list and calls it from the end of the
// frame list, fills the frame's task record and sends it to the scheduler. The pending-task
// count is raised while the scheduler's thread is stopped, so the count the scheduler lowers
// on completion cannot race with it.
#include "game/render/frame_render.h"

#include "game/core_services/display_list_commands.h"
#include "game/core_services/view_records.h"
#include "game/render/display_list.h"
#include "game/render/frame_memory.h"
#include "game/render/palette_loading.h"
#include "game/render/render_state.h"
#include "game/render/sprite_drawing.h"
#include "game/render/view_setup.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/scheduler/frame_clock.h"
#include "game/system/scheduler/scheduler.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// The first height that gets the double-height state: 240 lines do not, 241 and above do.
constexpr std::int32_t kInterlacedLines = 241;
constexpr std::uint32_t kSchedulerThread = g_scheduler.address + kSchedThread;
constexpr std::uint32_t kSchedulerCommands = g_scheduler.address + kSchedCommandQueue;

// The mask keeps the index at 0 or 1, matching the two task records.
std::uint32_t current_task(const std::uint8_t* rdram) {
    return frame_gfx_task(mem_u8(rdram, frame_gfx_task_index.address) & 1u);
}

// Each light set-up is one group, so a nearly full list drops it whole and never holds a count
// without its lights. Modes 0 and 1 send two records and mode 2 sends three; in both cases the
// record at the start of the block goes last. Any other mode appends nothing.
void append_lights(DisplayListCursor& list) {
    std::uint8_t* rdram = list.rdram();
    const std::int16_t mode = mem_s16(rdram, g_scene_lights_mode.address);
    const std::uint32_t lights = mem_u32(rdram, g_scene_lights.address);
    if (mode == 0 || mode == 1) {
        list.append(
            {gfx::move_word(gfx::kMoveWordLightCount, 0, 0x18), gfx::light(2, lights + 8), gfx::light(3, lights)});
    } else if (mode == 2) {
        list.append({gfx::move_word(gfx::kMoveWordLightCount, 0, 0x30), gfx::light(2, lights + 8),
                     gfx::light(3, lights + 0x18), gfx::light(4, lights)});
    }
}

// Scissor coordinates are in quarter pixels and 12 bits wide: 320 becomes 1280. The largest size
// that fits is 1023, since 1024 gives 4096, which the mask turns into 0.
std::uint32_t quarter_pixels(std::int32_t size) {
    const float scaled = 4.0f * static_cast<float>(size);
    return static_cast<std::uint32_t>(runtime::guest_convert_to_s32(scaled, runtime::GuestRoundingMode::TowardZero)) &
           0xFFFu;
}

// Lets each of these bounds be reported again in the new frame. The library list's bound is not
// among them because it is reset when that list opens.
void reset_frame_bounds() {
    for (RenderBound bound : {RenderBound::frame_list, RenderBound::matrix_pool, RenderBound::vertex_buffer,
                              RenderBound::lookat_slots, RenderBound::scene_links}) {
        reset_bound_record(bound);
    }
}

}  // namespace

void gfx_frame_render(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t scene_only = runtime::arg_u32(rdram, ctx, 0);
    reset_frame_bounds();
    // These three words are reset before any view is drawn, so what the previous frame recorded as
    // loaded does not carry over into this one.
    write_u32(rdram, g_loaded_palette.address, 0);
    write_u32(rdram, g_frame_tlut_mode.address, static_cast<std::uint32_t>(-1));
    write_u32(rdram, g_loaded_material.address, 0);
    // The cursor advances its own copy of the pointer, and the guest word stays behind until
    // store(). Until then, commands for this list have to go through this cursor, or the two
    // writers would overwrite each other.
    DisplayListCursor list(rdram, g_frame_dl_ptr.address);
    list.append(gfx::geometry_mode(gfx::kGeometryLighting | gfx::kGeometryTextureGen, 0));
    write_u8(rdram, g_lookat_slot.address, 0);
    append_lights(list);

    const std::uint32_t task_index = mem_u8(rdram, frame_gfx_task_index.address) & 1u;
    // The buffer follows the task index, so the two tasks never share vertices: task 1 starts
    // 51200 bytes after task 0.
    write_u32(rdram, g_frame_vtx_ptr.address, g_frame_vertex_buffers.address + kVertexBufferBytes * task_index);
    // The frame memory holds four views, whatever the count says.
    for (std::uint32_t view = 0; view < mem_u8(rdram, g_viewport_count.address) && view < kMaxViews; ++view) {
        // The count is read again on every pass, and a count of 6 still stops after view 3.
        set_up_view(list, ctx, view, view_record(view));
    }

    const std::int32_t width = mem_s32(rdram, g_screen_width_word.address);
    const std::int32_t height = mem_s32(rdram, g_screen_height_word.address);
    // One group of six commands: if it does not fit, none of the state is restored, and the frame
    // carries on with what was appended before.
    list.append({gfx::kFogOff,
                 gfx::kPipeSync,
                 gfx::scissor(0, 0, quarter_pixels(width), quarter_pixels(height)),
                 {gfx::kDepthSourceWord, gfx::kDepthFromPixel},
                 {gfx::kCycleTypeWord, gfx::kCycleOne},
                 {gfx::kTextureFilterWord, 0}});
    // Has to come before the early return and the sprites, because frame_gfx_submit takes the end
    // of the list from the guest word.
    list.store();
    if (scene_only != 0) return;
    if (height >= kInterlacedLines) guest_gfx_state_set(rdram, gfx_state::kDoubleHeight);
    draw_sprites(rdram, ctx);
}

// The order matters: drawing on the library list ends first, then that list is closed, then the
// frame list is closed, and only then is the length known for the task record. The record is
// complete before it is sent.
void frame_gfx_submit(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t task = current_task(rdram);
    // Runs while the library list is still open; close_library_list sets its pointer word to 0.
    GuestCall(rdram, ctx).u32(1).call(routine::world_velocity_integrate);
    const std::uint32_t library = close_library_list(rdram);

    // Opens the 24 bytes that ordinary cursors leave free, which is exactly the three commands of
    // the longer ending below.
    DisplayListCursor list = DisplayListCursor::closing(rdram, g_frame_dl_ptr.address);
    if (library != 0) {
        // The library list ends with its own end command, so control returns here for the full
        // sync and the end of the frame list.
        list.append({gfx::list_call(library), gfx::kFullSync, gfx::kEndList});
    } else {
        list.append({gfx::kFullSync, gfx::kEndList});
    }
    list.store();

    const std::uint32_t base = mem_u32(rdram, g_frame_mem_base.address);
    const std::uint32_t start = base + frame_memory::kDisplayList;
    namespace f = frame_task;
    namespace m = frame_task_memory;
    write_u32(rdram, task + f::kNext, 0);
    write_u32(rdram, task + f::kFlags, kFrameTaskFlags);
    write_u32(rdram, task + f::kFramebuffer, mem_u32(rdram, task + f::kFrameBufferBlock));
    write_u32(rdram, task + f::kType, kOsTaskGraphics);
    write_u32(rdram, task + f::kTaskFlags, mem_u32(rdram, g_frames_in_flight.address) != 0 ? 2u : 0u);
    write_u32(rdram, task + f::kBootCode, kRspBootCode);
    write_u32(rdram, task + f::kBootCodeSize, m::kBootCodeBytes);
    write_u32(rdram, task + f::kMicrocode, frame_task_memory::kMicrocode);
    write_u32(rdram, task + f::kMicrocodeData, frame_task_memory::kMicrocodeData);
    write_u32(rdram, task + f::kMicrocodeDataSize, m::kMicrocodeDataBytes);
    write_u32(rdram, task + f::kDramStack, frame_task_memory::kDramStack);
    write_u32(rdram, task + f::kDramStackSize, m::kDramStackBytes);
    write_u32(rdram, task + f::kOutputBuffer, frame_task_memory::kOutputBuffer);
    // The output buffer's end is the address of the decoder input buffer, so moving that buffer
    // also changes the room for output.
    write_u32(rdram, task + f::kOutputBufferEnd, kDecoderInputBufferA);
    write_u32(rdram, task + f::kDisplayList, start);
    // Length in bytes, rounded down to whole 8-byte commands and including the closing ones: 100
    // commands give 800.
    write_u32(rdram, task + f::kDisplayListSize, ((list.position() - start) >> 3) * 8);
    write_u32(rdram, task + f::kYieldBuffer, frame_task_memory::kYieldBuffer);
    write_u32(rdram, task + f::kYieldBufferSize, m::kYieldBufferBytes);
    write_u32(rdram, task + f::kReplyQueue, g_init_thread_queue.address);
    // The reply message is the address of the type halfword inside this same task record, so the
    // record must stay intact until the reply has been handled.
    write_u32(rdram, task + f::kReplyMessage, task + f::kReplyType);

    // Without the stop, a count read as 1 could be lowered to 0 by the scheduler and then written
    // back as 2 with only one task pending.
    GuestCall(rdram, ctx).u32(kSchedulerThread).call(os::kStopThread);
    write_u16(rdram, g_gfx_tasks_pending.address,
              static_cast<std::uint16_t>(mem_u16(rdram, g_gfx_tasks_pending.address) + 1));
    GuestCall(rdram, ctx).u32(kSchedulerThread).call(os::kStartThread);
    // Sent after the count is raised, so a completion cannot lower it before this task is counted.
    // With os::kBlock the call waits while the queue is full.
    GuestCall(rdram, ctx).u32(kSchedulerCommands).u32(task).s32(os::kBlock).call(os::kSendMesg);
    // Read after the send, so any wait on a full queue is already included in the tick value.
    write_u32(rdram, g_frame_ticks.address, mem_u32(rdram, g_retrace_ticks.address));
}

// Goes through the guest pointer word directly, so it must not run while another cursor on the
// frame list is waiting to be stored. The group sets no cycle type and relies on the one in force
// at that point of the list.
void framebuffer_clear(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t colour = runtime::arg_u32(rdram, ctx, 0) & 0xFFFFu;
    const auto width = static_cast<std::uint32_t>(mem_s32(rdram, g_screen_width_word.address));
    const auto height = static_cast<std::uint32_t>(mem_s32(rdram, g_screen_height_word.address));
    const std::uint32_t framebuffer = GuestCall(rdram, ctx)
                                          .u32(mem_u32(rdram, current_task(rdram) + frame_task::kFrameBufferBlock))
                                          .call(os::kVirtualToPhysical);
    append_frame(rdram, {gfx::kPipeSync, gfx::colour_image(gfx::kImageRgba16, width, framebuffer),
                         gfx::fill_colour(colour << 16 | colour), gfx::fill_rectangle(0, 0, width - 1, height - 1),
                         gfx::kPipeSync});
}

namespace {

constexpr runtime::GuestFunctionRow kFrameRenderRows[] = {
    {routine::gfx_frame_render, gfx_frame_render, 0},
    {routine::frame_gfx_submit, frame_gfx_submit, 0},
    {routine::framebuffer_clear, framebuffer_clear, 0},
};

}  // namespace

runtime::GuestFunctionRows frame_render_rows() { return kFrameRenderRows; }

}  // namespace game
