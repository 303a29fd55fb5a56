// The retrace thread wakes once per retrace message of the scheduler. Messages that queued up
// while it was busy (a long step, a higher-priority thread) are drained first, so however many
// retraces it missed it reads the pads and steps once: the simulation never runs a burst of
// steps to catch up. The message type is not looked at, so the pre-NMI message also gives one
// read and step.
#include "game/vehicle_simulation/retrace_thread.h"

#include <cmath>

#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/scheduler/frame_clock.h"
#include "game/system/scheduler/scheduler.h"
#include "game/system/scheduler/system_threads.h"
#include "game/system_services/pak_saves/input_tables.h"
#include "game/vehicle_simulation/controller_read.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kFpuControlNearest = 0x01000E00u;
constexpr std::int32_t kPlaybackGameType = 2;

bool receive(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t block) {
    return static_cast<std::int32_t>(
               GuestCall(rdram, ctx).u32(g_sim_retrace_queue.address).u32(0).s32(block).call(os::kRecvMesg)) !=
           os::kQueueEmpty;
}

// Nearest whole number, halves away from zero.
std::int32_t round_half_away(float value) {
    return runtime::guest_convert_to_s32(std::round(static_cast<double>(value)),
                                         runtime::GuestRoundingMode::TowardZero);
}

}  // namespace

void race_clock_set(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Negated as the console's 32-bit subtraction does, so every a0 has a result.
    const auto ticks = static_cast<std::int32_t>(0u - runtime::arg_u32(rdram, ctx, 0));
    const float seconds_per_tick = runtime::mem_f32(rdram, g_seconds_per_tick.address);
    const float clock = static_cast<float>(ticks) * seconds_per_tick;
    runtime::write_u32(rdram, g_race_ticks.address, static_cast<std::uint32_t>(ticks));
    runtime::write_f32(rdram, g_race_clock.address, clock);
    const bool playback = runtime::mem_s32(rdram, g_game_type.address) == kPlaybackGameType;
    for (std::uint32_t k = 0; k < kVehicleCount; ++k) {
        const std::uint32_t record = vehicle_race_record(k);
        const float step_seconds = runtime::mem_f32(rdram, record + race::kStepSeconds);
        // A played-back vehicle keeps its own tick length.
        if (playback && k != 0 && step_seconds != 0.0f) {
            runtime::write_u32(rdram, record + race::kLastStepTick,
                               static_cast<std::uint32_t>(round_half_away(clock / step_seconds)));
            runtime::write_f32(rdram, record + race::kLastStepClock, clock);
            continue;
        }
        runtime::write_u32(rdram, record + race::kLastStepTick, static_cast<std::uint32_t>(ticks));
        runtime::write_f32(rdram, record + race::kLastStepClock, clock);
        runtime::write_f32(rdram, record + race::kStepSeconds, seconds_per_tick);
    }
}

void sim_thread_main(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).u32(kFpuControlNearest).call(routine::fpu_set_control);
    GuestCall(rdram, ctx)
        .u32(g_sim_retrace_queue.address)
        .u32(g_sim_retrace_messages.address)
        .u32(kSimRetraceSlots)
        .call(os::kCreateMesgQueue);
    GuestCall(rdram, ctx).call(controllers_init);
    runtime::write_u16(rdram, g_sim_enabled.address, 0);
    GuestCall(rdram, ctx).u32(0).call(race_clock_set);
    runtime::GuestStackFrame client(ctx, kSchedClientSize);
    GuestCall(rdram, ctx)
        .u32(g_scheduler.address)
        .u32(client.address())
        .u32(g_sim_retrace_queue.address)
        .call(sched_client_add);
    for (;;) {
        receive(rdram, ctx, os::kBlock);
        while (receive(rdram, ctx, os::kNoBlock)) {}
        const std::uint32_t read = GuestCall(rdram, ctx).call(controllers_read);
        if (read != 0 && runtime::mem_u16(rdram, g_sim_enabled.address) != 0) {
            GuestCall(rdram, ctx).call(routine::simulation_step);
        }
    }
}

namespace {

constexpr runtime::GuestFunctionRow kRetraceThreadRows[] = {
    {routine::race_clock_set, race_clock_set, 0},
    {routine::sim_thread_main, sim_thread_main, 0},
};

}  // namespace

runtime::GuestFunctionRows retrace_thread_rows() { return kRetraceThreadRows; }

}  // namespace game
