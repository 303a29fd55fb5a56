// The rumble thread runs one pass over the four ports per scheduler message (retrace or
// pre-NMI alike), holding the controller I/O lock for the whole pass. Each port with a rumble
// pak counts its phase through a 10-retrace cycle, steps its level toward the request (down
// by one per retrace, up at once, at most 40) and runs its motor continuously from level 10
// on, below that by the level's pattern bits. The motor is switched only when its state must
// change, and the port's running byte changes only after a switch succeeded; a failed switch
// gets one re-initialisation and one retry in the same pass.
#include "game/core_services/pak_port_records.h"
#include "game/core_services/service_threads.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/scheduler/scheduler.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::int32_t kPhaseCount = 10;
constexpr std::int32_t kLevelCap = 40;
constexpr std::int32_t kContinuousLevel = 10;

std::int32_t motor_switch(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t pfs, bool on) {
    return static_cast<std::int32_t>(GuestCall(rdram, ctx).u32(pfs).u32(on ? 1 : 0).call(os::kMotorControl));
}

std::int32_t motor_init(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t pfs, std::uint32_t port) {
    return static_cast<std::int32_t>(
        GuestCall(rdram, ctx).u32(g_motor_queue.address).u32(pfs).u32(port).call(os::kMotorInit));
}

// Switches the motor; on failure initialises it once and tries again. True when a switch
// succeeded.
bool switch_with_one_retry(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t pfs, std::uint32_t port, bool on) {
    if (motor_switch(rdram, ctx, pfs, on) == 0) return true;
    if (motor_init(rdram, ctx, pfs, port) != 0) return false;
    return motor_switch(rdram, ctx, pfs, on) == 0;
}

std::int32_t next_phase(std::uint8_t* rdram, std::uint32_t record) {
    std::int32_t phase = mem_s16(rdram, record + port_field::kRumblePhase) + 1;
    if (phase >= kPhaseCount) phase = 0;
    write_u16(rdram, record + port_field::kRumblePhase, static_cast<std::uint16_t>(phase));
    return phase;
}

std::int32_t next_level(std::uint8_t* rdram, std::uint32_t record) {
    std::int32_t target = mem_s8(rdram, record + port_field::kRumbleRequest);
    if (target > kLevelCap) target = kLevelCap;
    const std::int32_t current = mem_s8(rdram, record + port_field::kRumbleLevel);
    const std::int32_t level = target < current ? current - 1 : target;
    write_u8(rdram, record + port_field::kRumbleLevel, static_cast<std::uint8_t>(level));
    return static_cast<std::int8_t>(level);
}

bool motor_wanted(const std::uint8_t* rdram, std::int32_t level, std::int32_t phase) {
    if (runtime::mem_u8(rdram, g_rumble_enabled.address) == 0 || level <= 0) return false;
    if (level >= kContinuousLevel) return true;
    const std::uint16_t pattern =
        runtime::mem_u16(rdram, g_rumble_patterns.address + 2u * static_cast<std::uint32_t>(level));
    return ((pattern >> (static_cast<std::uint32_t>(phase) & 31u)) & 1u) != 0;
}

void drive_port(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t port) {
    const std::uint32_t record = port_record(port);
    if (mem_s8(rdram, record + port_field::kRumblePak) == 0) return;
    const std::int32_t phase = next_phase(rdram, record);
    const std::int32_t level = next_level(rdram, record);
    const bool wanted = motor_wanted(rdram, level, phase);
    const bool running = mem_s8(rdram, record + port_field::kMotorOn) != 0;
    const std::uint32_t pfs = record + port_field::kFileSystem;
    if (wanted && !running) {
        if (switch_with_one_retry(rdram, ctx, pfs, port, true)) write_u8(rdram, record + port_field::kMotorOn, 1);
    } else if (!wanted && running) {
        if (runtime::mem_u8(rdram, g_rumble_enabled.address) == 0) motor_init(rdram, ctx, pfs, port);
        if (switch_with_one_retry(rdram, ctx, pfs, port, false)) write_u8(rdram, record + port_field::kMotorOn, 0);
    }
}

}  // namespace

void rumble_thread(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx)
        .u32(g_rumble_queue.address)
        .u32(g_rumble_queue_message.address)
        .u32(1)
        .call(os::kCreateMesgQueue);
    // The client record stays on this thread's stack for good: the thread never returns.
    runtime::GuestStackFrame client(ctx, kSchedClientSize);
    GuestCall(rdram, ctx)
        .u32(g_scheduler.address)
        .u32(client.address())
        .u32(g_rumble_queue.address)
        .call(sched_client_add);
    runtime::GuestStackFrame message(ctx, 8);
    for (;;) {
        GuestCall(rdram, ctx).u32(g_rumble_queue.address).u32(message.address()).s32(os::kBlock).call(os::kRecvMesg);
        take_controller_io_lock(rdram, ctx);
        for (std::uint32_t port = 0; port < kPakPorts; ++port) drive_port(rdram, ctx, port);
        give_controller_io_lock(rdram, ctx);
    }
}

}  // namespace game
