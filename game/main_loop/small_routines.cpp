// Routines that lie beside the main-loop frame in the game's code. The matrix routines keep
// the console's order of operations (no fused multiply-adds: the guest code is built without
// contraction); the player binding copies one port's whole frame of input at once so a player
// who joins mid-menu reads the same input the port read this frame.
#include "game/main_loop/small_routines.h"

#include "game/core_services/heap.h"
#include "game/core_services/player_records.h"
#include "game/core_services/queue_lock.h"
#include "game/flow/controller_input.h"
#include "game/main_loop/main_loop_frame.h"
#include "game/shared_facts/players_and_ports.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Tested against a port's pressed word, where it lets a player without a port claim that one.
constexpr std::uint32_t kPauseBit = 0x1;

}  // namespace

void input_idle_seconds(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_f32(ctx, idle_seconds(rdram));
}

void vec3_dot_mat3_row1(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t v = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t m = runtime::arg_u32(rdram, ctx, 1);
    // Offsets 12, 16 and 20 are the second row of a row-major 3x3 float matrix. The sum is rounded
    // after each step, so the order of the additions matters. For (1, 2, 3) and a row of (4, 5, 6)
    // it runs 4, 14, 32.
    float sum = mem_f32(rdram, v) * mem_f32(rdram, m + 12);
    sum = sum + mem_f32(rdram, v + 4) * mem_f32(rdram, m + 16);
    sum = sum + mem_f32(rdram, v + 8) * mem_f32(rdram, m + 20);
    runtime::return_f32(ctx, sum);
}

void mat3_scale_rows(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t source = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t destination = runtime::arg_u32(rdram, ctx, 1);
    // All three factors are read before the first write, so a destination that overlaps the stack
    // argument cannot change them midway.
    const float factors[3] = {runtime::arg_f32_bits(rdram, ctx, 2), runtime::arg_f32_bits(rdram, ctx, 3),
                              runtime::arg_f32_bits(rdram, ctx, 4)};
    for (std::uint32_t row = 0; row < 3; ++row) {
        for (std::uint32_t column = 0; column < 3; ++column) {
            // Row 2, column 1 lies at byte 28. Each element is read and written at the same
            // offset, so source and destination may be the same matrix; a partly shifted overlap
            // would overwrite elements not yet read.
            const std::uint32_t offset = 4 * (3 * row + column);
            write_f32(rdram, destination + offset, mem_f32(rdram, source + offset) * factors[row]);
        }
    }
}

void return_second_arg(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    // The calling convention gives a callee room at the caller's stack pointer for its register
    // arguments. The two stores reproduce that effect in guest memory, though the result needs
    // only a1.
    const std::uint32_t sp = runtime::guest_address(ctx->r[runtime::kSp]);
    write_u32(rdram, sp, static_cast<std::uint32_t>(ctx->r[runtime::kA0]));
    write_u32(rdram, sp + 4, static_cast<std::uint32_t>(ctx->r[runtime::kA1]));
    ctx->r[runtime::kV0] = ctx->r[runtime::kA1];
}

void player_slot_configure(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t n = runtime::arg_u32(rdram, ctx, 0);
    const bool force = runtime::arg_u32(rdram, ctx, 1) != 0;
    // The number is unsigned, so a negative argument arrives as a large value and is turned away
    // here too.
    if (n >= kPorts) return;  // no record and no port past the fourth
    const std::uint32_t record = player_record(n);
    // Without force, two things must hold: the player has no port yet, and port n has bit 0 newly
    // pressed. A pressed word of 0x9 passes, 0x8 does not. Force skips both tests and rebinds even
    // a player who already has a port.
    if (!force) {
        const bool without_controller = runtime::mem_u8(rdram, record + player_field::kPort) == kNoControllerPort;
        if (!without_controller || (mem_u32(rdram, g_port_pressed.address + 4 * n) & kPauseBit) == 0) return;
    }
    runtime::write_u8(rdram, record + player_field::kPort, static_cast<std::uint8_t>(n));
    write_u32(rdram, record + player_field::kHeld, mem_u32(rdram, g_port_held.address + 4 * n));
    write_u32(rdram, record + player_field::kPressed, mem_u32(rdram, g_port_pressed.address + 4 * n));
    write_u32(rdram, record + player_field::kRepeat, mem_u32(rdram, g_port_repeat.address + 4 * n));
    // A stick entry is two words, so port 2's pair lies at bytes 16 and 20. The words are copied
    // as raw bits, without conversion.
    write_u32(rdram, record + player_field::kStickX, mem_u32(rdram, g_port_stick.address + 8 * n));
    write_u32(rdram, record + player_field::kStickY, mem_u32(rdram, g_port_stick.address + 8 * n + 4));
    // Comes last, when the record already holds its port and this frame's input.
    runtime::GuestCall(rdram, ctx).u32(n).u32(1).call(routine::controller_button_events_set);
}

void asset_slot_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t slot = runtime::arg_u32(rdram, ctx, 0);
    // The block's address is fetched before the lock is taken; for slot 2 it lies 68 bytes into
    // the slot array (2 * 24 + 20). The index is not range-checked, so it must name an existing
    // slot.
    const std::uint32_t block = mem_u32(rdram, kModelSlots + kModelSlotSize * slot + kModelSlotData);
    // The heap lock is held across the free and given back on the same queue, so the two calls
    // must stay paired around it.
    take_queue_lock(rdram, ctx, g_heap_lock.address);
    runtime::GuestCall(rdram, ctx).u32(0).u32(block).u32(0).call(routine::mem_free_block);
    give_queue_lock(rdram, ctx, g_heap_lock.address);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kSmallRoutineRows[] = {
    {routine::input_idle_seconds, input_idle_seconds, 0},
    {routine::vec3_dot_mat3_row1, vec3_dot_mat3_row1, 0},
    {routine::mat3_scale_rows, mat3_scale_rows, 0},
    {routine::return_second_arg_800FE790, return_second_arg, 0},
    {routine::player_slot_configure, player_slot_configure, 0},
    {routine::asset_slot_release, asset_slot_release, 0},
};
// One native function can serve several guest addresses because it depends only on the registers
// and the stack, not on the address it was called by.
constexpr runtime::GuestFunctionRow kSmallRoutineSection0Rows[] = {
    {routine::return_second_arg_80014CFC, return_second_arg, 0},
    {routine::return_second_arg_80014D08, return_second_arg, 0},
};

}  // namespace

runtime::GuestFunctionRows small_routine_rows() { return kSmallRoutineRows; }
runtime::GuestFunctionRows small_routine_section0_rows() { return kSmallRoutineSection0Rows; }

}  // namespace game
