// A player whose controller stops answering is told so on every screen: the first player (in
// game type 2 only player 1 counts) whose port reads as not connected is named in a line built
// from the text bank's messages 124 to 128, which scrolls right to left; once every controller
// answers the line is put back at the right edge for next time. During the mode changes of
// bits 0x1 and 0x2 nothing is drawn; on the front-end screens the line runs along the top,
// elsewhere along the bottom.
#include "game/world/controller_missing_message.h"

#include "game/core_services/queue_lock.h"
#include "game/flow/mode_switching.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/pak_saves/input_tables.h"
#include "game/ui/text_colours.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::int32_t kSingleControllerGameType = 2;
constexpr std::uint32_t kMessageFont = 11;
constexpr std::uint32_t kModesWithoutMessage = 0x1u | 0x2u;
constexpr std::uint32_t kFrontEndModes = 0x40000000u | 0x4u | 0x8u;
constexpr std::int32_t kTopLine = 8;
constexpr std::int32_t kBottomLine = 205;
constexpr std::uint32_t kFirstMessage = 124;

constexpr std::uint32_t kNumberBufferSize = 8;
constexpr std::uint32_t kMessageBufferSize = 256;

std::int32_t players_checked(const std::uint8_t* rdram) {
    if (mem_s32(rdram, g_game_type.address) == kSingleControllerGameType) return 1;
    return runtime::mem_s16(rdram, g_player_count.address);
}

// The first player below `count` whose port does not answer, or nothing.
std::int32_t first_missing(const std::uint8_t* rdram, std::int32_t count) {
    for (std::int32_t i = 0; i < count && i < static_cast<std::int32_t>(kInputPorts); ++i) {
        const std::uint32_t state = g_controller_states.address + kControllerStateSize * static_cast<std::uint32_t>(i);
        if (runtime::mem_u8(rdram, state + controller_state::kConnected) == 0) return i;
    }
    return -1;
}

std::uint32_t message(const std::uint8_t* rdram, std::uint32_t table, std::uint32_t number) {
    return mem_u32(rdram, table + 4 * number);
}

void build_text(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t table, std::int32_t missing,
                std::int32_t count, std::uint32_t number, std::uint32_t text) {
    GuestCall(rdram, ctx).u32(number).u32(kMissingPlayerFormat).s32(missing + 1).call(routine::sprintf);
    GuestCall(rdram, ctx)
        .u32(text)
        .u32(kMissingMessageFormat)
        .u32(message(rdram, table, kFirstMessage))
        .u32(number)
        .u32(message(rdram, table, kFirstMessage + 1))
        .u32(number)
        .u32(message(rdram, table, kFirstMessage + 2))
        .s32(count)
        .u32(message(rdram, table, kFirstMessage + 3))
        .call(routine::sprintf);
    GuestCall(rdram, ctx).u32(text).u32(message(rdram, table, kFirstMessage + 4)).call(routine::string_append);
}

void select_message_style(std::uint8_t* rdram, GuestCpuContext* ctx) {
    take_queue_lock(rdram, ctx, g_text_lock_queue.address);
    const std::uint64_t saved_s2 = ctx->r[runtime::kS2];
    ctx->r[runtime::kS2] = runtime::sign_extend(kMessageFont);
    GuestCall(rdram, ctx).call(routine::font_select);
    ctx->r[runtime::kS2] = saved_s2;
    give_queue_lock(rdram, ctx, g_text_lock_queue.address);
    GuestCall(rdram, ctx).u32(kPulsingTextColour).call(routine::text_set_color_index);
}

}  // namespace

void controller_missing_message_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t count = players_checked(rdram);
    const std::int32_t missing = first_missing(rdram, count);
    if (missing < 0) {
        runtime::write_u32(rdram, g_missing_controller_index.address,
                           static_cast<std::uint32_t>(count > 0 ? count : 0));
        runtime::write_u32(rdram, g_scroll_message_x.address, static_cast<std::uint32_t>(kScrollMessageStartX));
        return;
    }
    runtime::write_u32(rdram, g_missing_controller_index.address, static_cast<std::uint32_t>(missing));
    // Without a bound text bank there are no words to show; the table is never read at 0.
    const std::uint32_t table = mem_u32(rdram, g_text_bank.address + kTextBankMessages);
    if (table == 0) return;

    // Both buffers in one frame: a frame's address follows the stack pointer, so a second
    // frame would move the first one's address onto itself.
    runtime::GuestStackFrame buffers(ctx, kNumberBufferSize + kMessageBufferSize);
    const std::uint32_t number = buffers.address();
    const std::uint32_t text = buffers.address(kNumberBufferSize);
    build_text(rdram, ctx, table, missing, count, number, text);
    select_message_style(rdram, ctx);

    const std::uint32_t mode = mem_u32(rdram, g_game_mode.address);
    const std::int32_t x = mem_s32(rdram, g_scroll_message_x.address);
    if ((mode & kModesWithoutMessage) == 0) {
        const std::int32_t y = (mode & kFrontEndModes) != 0 ? kTopLine : kBottomLine;
        GuestCall(rdram, ctx).s32(static_cast<std::int16_t>(x)).s32(y).u32(text).call(routine::text_draw);
    }
    const std::int32_t width =
        static_cast<std::int32_t>(GuestCall(rdram, ctx).u32(text).s32(-1).call(routine::text_width));
    const std::int32_t next = x - 1;
    runtime::write_u32(rdram, g_scroll_message_x.address,
                       static_cast<std::uint32_t>(next < -width ? kScrollMessageStartX : next));
}

namespace {

constexpr runtime::GuestFunctionRow kControllerMissingMessageRows[] = {
    {routine::controller_missing_message_update, controller_missing_message_update, 0},
};

}  // namespace

runtime::GuestFunctionRows controller_missing_message_rows() { return kControllerMissingMessageRows; }

}  // namespace game
