// The progress screen's text lines and the size of the panel they fill. Four builders assemble
// the lines from the text bank (what the entrant drives, its number, how many are done and how
// many remain, in the singular where the count is one); the screen's callback calls the same
// builders every frame, so they take their buffer and player in the registers its callers load
// and leave them as they were. The layout measures the lines once when the screen is built.
#include "game/core_services/player_records.h"
#include "game/frontend/entrant_records.h"
#include "game/frontend/progress_screen.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/save_entry_records.h"
#include "game/ui/text_bank_records.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_cpu_context.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

// Each builder starts its line with a copy and extends it by appending, so the text grows in place
// in the buffer that s0 points to. The layout runs these builders into one stack buffer, measuring
// each result before the next overwrites it, and keeps the widest. It borrows s0 to s2 to pass the
// arguments and restores them when the measuring is done. The resulting width, height and top are
// stored as 16-bit values for the panel.
constexpr std::uint32_t kNumberBytes = 16;
// The copy and append calls are not told this size, so a complete line with its terminator has to
// fit in it. The same holds for kNumberBytes and a formatted number.
constexpr std::uint32_t kLineBytes = 256;
constexpr std::uint32_t kDriverNamesGroup = 54;
constexpr std::int32_t kPanelFont = 11;
constexpr std::int32_t kWholeText = -1;
constexpr std::int32_t kScreenHeight = 220;
constexpr std::int32_t kPairColumnGap = 160;
constexpr std::int32_t kMargin = 20;

// Takes the low 32 bits of the 64-bit register; index 0 is s0, 1 is s1 and 2 is s2.
std::uint32_t saved(const GuestCpuContext* ctx, int index) {
    return static_cast<std::uint32_t>(ctx->r[runtime::kS0 + index]);
}

// The destination starts as `message` (empty when the bank lacks it).
void copy(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t destination, std::uint32_t message) {
    // The terminator has to be written even when there is no message, because the appends that
    // follow look for the end of the string and would otherwise continue whatever the buffer held
    // before.
    if (message == 0) {
        runtime::write_u8(rdram, destination, 0);
        return;
    }
    GuestCall(rdram, ctx).u32(destination).u32(message).call(routine::text_strcpy);
}
void append(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t destination, std::uint32_t text) {
    // A text the bank lacks arrives as 0 and is left out, while the rest of the line is still
    // built.
    if (text != 0) GuestCall(rdram, ctx).u32(destination).u32(text).call(routine::text_strcat);
}
void append_number(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t destination, std::uint32_t format,
                   std::int32_t value) {
    // The number is formatted in a scratch buffer of its own and then appended, so the text
    // already in the destination stays.
    runtime::GuestStackFrame number(ctx, kNumberBytes);
    GuestCall(rdram, ctx).u32(number.address()).u32(format).s32(value).call(routine::text_sprintf);
    append(rdram, ctx, destination, number.address());
}

std::int32_t completed(const std::uint8_t* rdram) {
    const std::uint32_t record = progress_record_address(rdram);
    return record == 0 ? 0 : mem_s8(rdram, record + progress_record::kCompleted);
}

// "<first> <count> <one or many> <last>".
void count_line(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t first, std::uint32_t format,
                std::int32_t count, std::uint32_t last) {
    const std::uint32_t destination = saved(ctx, 0);
    copy(rdram, ctx, destination, text_bank_message(rdram, first));
    append_number(rdram, ctx, destination, format, count);
    append(rdram, ctx, destination, text_bank_message(rdram, count == 1 ? 70 : 71));
    append(rdram, ctx, destination, text_bank_message(rdram, last));
}

std::int32_t width(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t text) {
    return static_cast<std::int32_t>(GuestCall(rdram, ctx).u32(text).s32(kWholeText).call(routine::text_width));
}
std::int32_t wider(std::int32_t a, std::int32_t b) { return a > b ? a : b; }

// Runs the builder at `routine` into `buffer` for `player`, with its registers set as its callers
// set them, and measures the result.
std::int32_t built_width(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t routine, std::uint32_t buffer,
                         std::uint32_t player) {
    // Guest registers are 64 bits wide and hold a 32-bit address in sign-extended form. The player
    // goes into both s1 and s2 because one entrant line reads the first and the other reads the
    // second; the count lines read neither. The old values are lost here, so the caller must have
    // kept them.
    ctx->r[runtime::kS0] = runtime::sign_extend(buffer);
    ctx->r[runtime::kS0 + 1] = player;
    ctx->r[runtime::kS0 + 2] = player;
    GuestCall(rdram, ctx).call(routine);
    return width(rdram, ctx, buffer);
}

// The widest of the note name and the two entrant lines of `player`.
std::int32_t player_width(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player, std::uint32_t buffer) {
    std::int32_t widest = 0;
    const std::uint32_t cell = mem_u32(rdram, player_record(player) + player_field::kSaveContext);
    // The save context is followed only if four bytes can be read there, and the name is measured
    // only if it starts within guest RAM. Otherwise the width stays 0 and the two entrant lines
    // decide.
    const std::uint32_t entry = runtime::guest_ram_bytes_from(cell) < 4 ? 0 : mem_u32(rdram, cell);
    if (runtime::guest_ram_bytes_from(entry) > save_entry::kName) widest = width(rdram, ctx, entry + save_entry::kName);
    widest = wider(widest, built_width(rdram, ctx, routine::fe_text_line_msg77, buffer, player));
    return wider(widest, built_width(rdram, ctx, routine::fe_text_line_msg80, buffer, player));
}

}  // namespace

void fe_text_line_msg80(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t destination = saved(ctx, 0);
    const std::uint32_t entrant = entrant_record(saved(ctx, 1));
    copy(rdram, ctx, destination, text_bank_message(rdram, 80));
    append_number(rdram, ctx, destination, kEntrantNumberFormat, runtime::mem_u16(rdram, entrant + entrant::kNumber));
    append(rdram, ctx, destination, text_bank_message(rdram, 130));
}

void fe_text_line_msg77(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t destination = saved(ctx, 0);
    const std::uint32_t entrant = entrant_record(saved(ctx, 2));
    copy(rdram, ctx, destination, text_bank_message(rdram, 77));
    // The choice byte picks the string within the names group; the separator is appended even if
    // that string is missing.
    append(rdram, ctx, destination,
           text_bank_group_string(rdram, kDriverNamesGroup, mem_u8(rdram, entrant + entrant::kChoice)));
    append(rdram, ctx, destination, kEntrantNameSeparator);
    append(rdram, ctx, destination, text_bank_message(rdram, 129));
}

void fe_text_count_line_msg72(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // What remains is the total less the completed count: 8 and 3 give 5, and without a record the
    // whole total remains.
    count_line(rdram, ctx, 72, kRemainingCountFormat, mem_s8(rdram, g_progress_total.address) - completed(rdram), 73);
}

void fe_text_count_line_msg74(std::uint8_t* rdram, GuestCpuContext* ctx) {
    count_line(rdram, ctx, 74, kCompletedCountFormat, completed(rdram), 75);
}

void fe_progress_text_layout(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::int32_t w = 0;
    std::int32_t h = 0;
    if (mem_u8(rdram, g_progress_in_progress.address) != 0) {
        // built_width overwrites these three registers, which the caller of the layout expects to
        // find unchanged.
        const std::uint64_t kept[3] = {ctx->r[runtime::kS0], ctx->r[runtime::kS0 + 1], ctx->r[runtime::kS0 + 2]};
        runtime::GuestStackFrame line(ctx, kLineBytes);
        // The width and height calls below name no font, so the font has to be chosen before the
        // first of them.
        GuestCall(rdram, ctx).s32(kPanelFont).call(routine::font_select_locked);
        if (mem_u8(rdram, g_progress_can_continue.address) == 0) {
            h += 15;
            w = wider(w, width(rdram, ctx, text_bank_message(rdram, 76)));
        } else {
            h += 35;
            w = wider(w, width(rdram, ctx, text_bank_message(rdram, 67)));
            // The count lines do not use a player, so the 0 passed here has no effect.
            w = wider(w, built_width(rdram, ctx, routine::fe_text_count_line_msg74, line.address(), 0));
            w = wider(w, built_width(rdram, ctx, routine::fe_text_count_line_msg72, line.address(), 0));
        }
        // With a font height of 12, the panel is 15 + 12 + 30 = 57 high when the game cannot
        // continue and 35 + 12 + 30 = 77 when it can.
        h += static_cast<std::int32_t>(GuestCall(rdram, ctx).call(routine::text_font_height)) + 30;
        const std::uint32_t player = mem_u8(rdram, kCoursePlayer) & 0x3u;
        const bool pair = mem_s16(rdram, g_player_count.address) >= 2;
        std::int32_t column = player_width(rdram, ctx, player, line.address());
        // Flipping the lowest bit gives the partner: 0 pairs with 1, and 2 with 3.
        if (pair) column = wider(column, player_width(rdram, ctx, player ^ 1u, line.address()));
        // For a pair, the wider player's column sets the width and the heading and count widths
        // are not used: a column of 100 gives 260, or 280 with the margin. A single player takes
        // the wider of the two.
        w = pair ? column + kPairColumnGap : wider(w, column);
        for (int i = 0; i < 3; ++i) ctx->r[runtime::kS0 + i] = kept[i];
    }
    // With no game in progress nothing is measured, so the panel is 20 wide and 0 high.
    w += kMargin;
    const std::int32_t margin = mem_s16(rdram, g_progress_panel_margin.address);
    runtime::write_u16(rdram, g_progress_panel_width.address, static_cast<std::uint16_t>(w));
    runtime::write_u16(rdram, g_progress_panel_height.address, static_cast<std::uint16_t>(h));
    // Centres the panel in the space below the margin. With a margin of 20 and a height of 77,
    // half of 123 is 61 after rounding down, so the top is 81.
    runtime::write_u16(rdram, g_progress_panel_top.address,
                       static_cast<std::uint16_t>(margin + (kScreenHeight - h - margin) / 2));
}

namespace {

// The layout reaches the builders by these routine addresses through built_width, not by direct
// C++ calls.
constexpr runtime::GuestFunctionRow kProgressTextLineRows[] = {
    {routine::fe_text_line_msg80, fe_text_line_msg80, 0},
    {routine::fe_text_line_msg77, fe_text_line_msg77, 0},
    {routine::fe_text_count_line_msg72, fe_text_count_line_msg72, 0},
    {routine::fe_text_count_line_msg74, fe_text_count_line_msg74, 0},
    {routine::fe_progress_text_layout, fe_progress_text_layout, 0},
};

}  // namespace

runtime::GuestFunctionRows progress_text_rows() { return kProgressTextLineRows; }

}  // namespace game
