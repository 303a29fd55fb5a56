// The frame clock. "Now" is the scheduler's retrace count; each frame the game measures how
// many retraces the last frame took (at most five count, so a stall does not make the game
// jump) and turns it into seconds at the television standard's rate. The one timer keeps a
// start and a deadline in retraces; while the clock is paused both move forward with every
// frame, so the timer stands still. All tick arithmetic compares 32-bit differences, so the
// counter may wrap.
#include "game/system/scheduler/frame_clock.h"

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/system/scheduler/scheduler.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

std::uint32_t now(const std::uint8_t* rdram) { return mem_u32(rdram, g_retrace_ticks.address); }
float seconds_per_tick(const std::uint8_t* rdram) { return mem_f32(rdram, g_seconds_per_tick.address); }

std::int32_t ticks_until_deadline(const std::uint8_t* rdram) {
    return static_cast<std::int32_t>(mem_u32(rdram, g_timer_deadline.address) - now(rdram));
}

// Seconds to whole retraces, truncated toward zero.
std::uint32_t seconds_to_ticks(const std::uint8_t* rdram, float seconds) {
    const float ticks = seconds * mem_f32(rdram, g_ticks_per_second.address);
    return static_cast<std::uint32_t>(runtime::guest_convert_to_s32(ticks, runtime::GuestRoundingMode::TowardZero));
}

void add_to(std::uint8_t* rdram, const GuestGlobal& global, std::uint32_t ticks) {
    write_u32(rdram, global.address, mem_u32(rdram, global.address) + ticks);
}

}  // namespace

void frame_clock_reset(std::uint8_t* rdram, GuestCpuContext*) {
    write_u32(rdram, g_last_frame_tick.address, now(rdram));
    const float two_ticks = 2.0f * seconds_per_tick(rdram);
    write_f32(rdram, g_frame_seconds.address, two_ticks);
    write_f32(rdram, g_frame_elapsed.address, two_ticks);
}

void frame_clock_pause(std::uint8_t* rdram, GuestCpuContext*) { write_u32(rdram, g_frame_clock_paused.address, 1); }
void frame_clock_resume(std::uint8_t* rdram, GuestCpuContext*) { write_u32(rdram, g_frame_clock_paused.address, 0); }

void frame_clock_update(std::uint8_t* rdram, GuestCpuContext*) {
    const std::uint32_t tick = now(rdram);
    const std::uint32_t ticks = tick - mem_u32(rdram, g_last_frame_tick.address);
    write_u32(rdram, g_last_frame_tick.address, tick);
    // The timer moves by the whole frame, before the frame's count is capped.
    if (mem_u32(rdram, g_frame_clock_paused.address) != 0) {
        add_to(rdram, g_timer_start, ticks);
        add_to(rdram, g_timer_deadline, ticks);
    } else {
        const auto running = static_cast<std::int32_t>(tick - mem_u32(rdram, g_timer_start.address));
        write_f32(rdram, g_frame_elapsed.address, static_cast<float>(running) * seconds_per_tick(rdram));
    }
    std::int32_t frame_ticks = static_cast<std::int32_t>(ticks);
    if (frame_ticks > kMaxFrameTicks) frame_ticks = kMaxFrameTicks;
    write_u32(rdram, g_frame_ticks.address, static_cast<std::uint32_t>(frame_ticks));
    write_f32(rdram, g_frame_seconds.address, seconds_per_tick(rdram) * static_cast<float>(frame_ticks));
}

void frame_timer_start(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t tick = now(rdram);
    write_u32(rdram, g_timer_start.address, tick);
    write_u32(rdram, g_timer_deadline.address, tick + seconds_to_ticks(rdram, runtime::fpr_float(*ctx, 12)));
}

void frame_timer_extend(std::uint8_t* rdram, GuestCpuContext* ctx) {
    add_to(rdram, g_timer_deadline, seconds_to_ticks(rdram, runtime::fpr_float(*ctx, 12)));
}

void frame_timer_remaining(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_f32(ctx, static_cast<float>(ticks_until_deadline(rdram)) * seconds_per_tick(rdram));
}

void frame_timer_expired(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, ticks_until_deadline(rdram) <= 0 ? 1 : 0);
}

namespace {

// Section 0; sizes are the extent of each routine up to the next one.
constexpr runtime::GuestFunctionRow kFrameClockRows[] = {
    {routine::frame_clock_reset, frame_clock_reset, 0x70},
    {routine::frame_clock_pause, frame_clock_pause, 0x1C},
    {routine::frame_clock_resume, frame_clock_resume, 0x18},
    {routine::frame_clock_update, frame_clock_update, 0xFC},
    {routine::frame_timer_start, frame_timer_start, 0x4C},
    {routine::frame_timer_extend, frame_timer_extend, 0x3C},
    {routine::frame_timer_remaining, frame_timer_remaining, 0x44},
    {routine::frame_timer_expired, frame_timer_expired, 0x34},
};

}  // namespace

runtime::GuestFunctionRows frame_clock_rows() { return kFrameClockRows; }

}  // namespace game
