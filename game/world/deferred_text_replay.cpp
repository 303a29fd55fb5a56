// The queue is a byte stream of commands (an opcode, then its operands big-endian): 0 font,
// 1 line spacing, 2 character spacing, 3 cursor, 4 alpha, 5 colour, 6 a string of n bytes; any
// other opcode is one byte long and skipped. The replay starts from the same style the recording
// started from (text_style_reset, then no font), so each string comes out in the style it was
// queued with, and holds the text lock throughout so no string is recorded meanwhile. The queue
// itself is left as it is: the next frame's first queued string empties it. The walk stops at
// the queue's 800 bytes whatever its length word says.
#include "game/world/deferred_text_replay.h"

#include <algorithm>
#include <cstring>

#include "game/core_services/queue_lock.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/text_queue.h"
#include "game/ui/text_register_calls.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kKeptTextFlags = 0x8000;

void reset_style(std::uint8_t* rdram, GuestCpuContext* ctx) {
    call_text_style_reset(rdram, ctx,
                          {g_text_color.address, g_text_alpha.address, g_text_cursor_x.address, g_text_cursor_y.address,
                           g_text_font_number.address, g_text_line_spacing.address, g_text_char_spacing.address});
    call_font_select(rdram, ctx, runtime::mem_s8(rdram, g_text_font_number.address));
}

std::uint32_t queue_length(const std::uint8_t* rdram) {
    const std::int32_t used = runtime::mem_s32(rdram, g_text_queue_used.address);
    return static_cast<std::uint32_t>(std::clamp<std::int32_t>(used, 0, kTextQueueBytes));
}

std::uint16_t queue_u16(const std::uint8_t* rdram, std::uint32_t at) {
    return static_cast<std::uint16_t>(mem_u8(rdram, at) << 8 | mem_u8(rdram, at + 1));
}

std::uint32_t queue_u32(const std::uint8_t* rdram, std::uint32_t at) {
    return static_cast<std::uint32_t>(queue_u16(rdram, at)) << 16 | queue_u16(rdram, at + 2);
}

// Carries out the command at `at` (its opcode byte); returns the bytes it takes.
std::uint32_t replay_command(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t at) {
    const std::uint32_t operands = at + 1;
    switch (mem_u8(rdram, at)) {
        case text_queue_op::kFont:
            call_font_select(rdram, ctx, runtime::mem_s8(rdram, operands));
            return 2;
        case text_queue_op::kLineSpacing:
            GuestCall(rdram, ctx).u32(mem_u8(rdram, operands)).call(routine::text_set_line_spacing);
            return 2;
        case text_queue_op::kCharSpacing:
            GuestCall(rdram, ctx).u32(mem_u8(rdram, operands)).call(routine::text_set_char_spacing);
            return 2;
        case text_queue_op::kCursor: {
            const std::uint16_t x = queue_u16(rdram, operands);
            const std::uint16_t y = queue_u16(rdram, operands + 2);
            if (x != 0x8000) runtime::write_u16(rdram, g_text_cursor_x.address, x);
            if (y != 0x8000) runtime::write_u16(rdram, g_text_cursor_y.address, y);
            return 5;
        }
        case text_queue_op::kAlpha: {
            const std::uint32_t bits = queue_u32(rdram, operands);
            float alpha;
            std::memcpy(&alpha, &bits, sizeof(alpha));
            GuestCall(rdram, ctx).f32(alpha).call(routine::text_set_alpha);
            return 5;
        }
        case text_queue_op::kColour:
            GuestCall(rdram, ctx)
                .u32(mem_u8(rdram, operands))
                .u32(mem_u8(rdram, operands + 1))
                .u32(mem_u8(rdram, operands + 2))
                .u32(mem_u8(rdram, operands + 3))
                .call(routine::text_set_color);
            return 5;
        case text_queue_op::kString: {
            const std::uint32_t length = mem_u8(rdram, operands);
            call_text_glyphs_draw(rdram, ctx, operands + 1, length);
            return 2 + length;
        }
        default:
            return 1;
    }
}

}  // namespace

void world_velocity_integrate(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (mem_u8(rdram, g_text_queue_started.address) == 0) return;
    // Read before the lock's call, which reuses a0.
    const auto mark = static_cast<std::uint8_t>(runtime::arg_u32(rdram, ctx, 0));
    take_queue_lock(rdram, ctx, g_text_lock_queue.address);
    runtime::write_u8(rdram, g_text_byte_8011473C.address, mark);
    reset_style(rdram, ctx);
    runtime::write_u32(rdram, g_text_flags.address, runtime::mem_u32(rdram, g_text_flags.address) & kKeptTextFlags);
    for (std::uint32_t pos = 0; pos < queue_length(rdram);) {
        pos += replay_command(rdram, ctx, g_text_queue.address + pos);
    }
    give_queue_lock(rdram, ctx, g_text_lock_queue.address);
}

namespace {

// The size is 0: the extent of the game's code of this routine is not known here.
constexpr runtime::GuestFunctionRow kDeferredTextReplayRows[] = {
    {routine::world_velocity_integrate, world_velocity_integrate, 0},
};

}  // namespace

runtime::GuestFunctionRows deferred_text_replay_rows() { return kDeferredTextReplayRows; }

}  // namespace game
