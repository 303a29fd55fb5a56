// Queued text is drawn when the frame submit replays the queue, after everything else of the
// library list, so a screen can put text above what it draws later in the frame. Each entry
// records only what differs from the style the replay will have in force by then, which the
// queue keeps in its own seven globals; the first entry after a replay compares against the
// style a replay starts from (the reset below).
//
// The queue holds 800 bytes and a string entry's length is one byte. A string whose entries
// would fill the queue is dropped whole, as the game drops it; one longer than 255 bytes is
// dropped whole too, with one record per queue, since its length would not fit its byte and the
// replay would read the string's tail as commands.
#include "game/ui/text_queue.h"

#include <atomic>
#include <cstdio>

#include "game/core_services/queue_lock.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace op = text_queue_op;

constexpr std::uint32_t kResetColour = 0xE6E6E6FFu;
constexpr float kResetAlpha = -1.0f;
constexpr std::uint8_t kResetByte = 0xFF;

std::atomic<bool> g_long_string_reported{false};

void report_long_string(std::uint32_t size) {
    if (g_long_string_reported.exchange(true)) return;
    std::printf(
        "TEXT_QUEUE_BOUND: a deferred string of %u bytes is longer than a queue entry holds (255); it is "
        "left out of this frame.\n",
        size);
    std::fflush(stdout);
}

// What differs between the style in force and the queue's.
struct StyleChanges {
    bool font;
    bool line_spacing;
    bool char_spacing;
    bool cursor;
    bool alpha;
    bool colour;

    std::uint32_t bytes() const { return 2 * (font + line_spacing + char_spacing) + 5 * (cursor + alpha + colour); }
};

StyleChanges style_changes(const std::uint8_t* rdram) {
    const auto byte_differs = [rdram](std::uint32_t current, std::uint32_t queued) {
        return mem_u8(rdram, current) != mem_u8(rdram, queued);
    };
    const TextStyle& now = kCurrentTextStyle;
    const TextStyle& queued = kQueuedTextStyle;
    return {byte_differs(now.font, queued.font),
            byte_differs(now.line_spacing, queued.line_spacing),
            byte_differs(now.char_spacing, queued.char_spacing),
            mem_s16(rdram, now.cursor_x) != mem_s16(rdram, queued.cursor_x) ||
                mem_s16(rdram, now.cursor_y) != mem_s16(rdram, queued.cursor_y),
            runtime::mem_f32(rdram, now.alpha) != runtime::mem_f32(rdram, queued.alpha),
            mem_u32(rdram, now.colour) != mem_u32(rdram, queued.colour)};
}

// Appends bytes at the queue's end.
class QueueWriter {
public:
    QueueWriter(std::uint8_t* rdram, std::uint32_t used) : rdram_(rdram), at_(g_text_queue.address + used) {}

    void byte(std::uint8_t value) { write_u8(rdram_, at_++, value); }
    void half(std::uint16_t value) {
        byte(static_cast<std::uint8_t>(value >> 8));
        byte(static_cast<std::uint8_t>(value));
    }
    void word(std::uint32_t value) {
        half(static_cast<std::uint16_t>(value >> 16));
        half(static_cast<std::uint16_t>(value));
    }
    // A one-byte value entry, and the queue's copy of it updated.
    void byte_entry(std::uint8_t opcode, std::uint32_t current, std::uint32_t queued) {
        byte(opcode);
        byte(mem_u8(rdram_, current));
        write_u8(rdram_, queued, mem_u8(rdram_, current));
    }
    std::uint32_t end() const { return at_; }

private:
    std::uint8_t* rdram_;
    std::uint32_t at_;
};

void write_entries(std::uint8_t* rdram, const StyleChanges& changes, std::uint32_t string, std::uint32_t size) {
    const TextStyle& now = kCurrentTextStyle;
    const TextStyle& queued = kQueuedTextStyle;
    QueueWriter queue(rdram, static_cast<std::uint32_t>(runtime::mem_s32(rdram, g_text_queue_used.address)));
    if (changes.font) queue.byte_entry(op::kFont, now.font, queued.font);
    if (changes.line_spacing) queue.byte_entry(op::kLineSpacing, now.line_spacing, queued.line_spacing);
    if (changes.char_spacing) queue.byte_entry(op::kCharSpacing, now.char_spacing, queued.char_spacing);
    if (changes.cursor) {
        queue.byte(op::kCursor);
        queue.half(runtime::mem_u16(rdram, now.cursor_x));
        queue.half(runtime::mem_u16(rdram, now.cursor_y));
        runtime::write_u16(rdram, queued.cursor_x, runtime::mem_u16(rdram, now.cursor_x));
        runtime::write_u16(rdram, queued.cursor_y, runtime::mem_u16(rdram, now.cursor_y));
    }
    if (changes.alpha) {
        queue.byte(op::kAlpha);
        queue.word(mem_u32(rdram, now.alpha));
        runtime::write_u32(rdram, queued.alpha, mem_u32(rdram, now.alpha));
    }
    if (changes.colour) {
        queue.byte(op::kColour);
        queue.word(mem_u32(rdram, now.colour));
        runtime::write_u32(rdram, queued.colour, mem_u32(rdram, now.colour));
    }
    queue.byte(op::kString);
    queue.byte(static_cast<std::uint8_t>(size));
    for (std::uint32_t i = 0; i < size; ++i) {
        queue.byte(runtime::guest_ram_bytes_from(string + i) != 0 ? mem_u8(rdram, string + i) : 0);
    }
    runtime::write_u32(rdram, g_text_queue_used.address, queue.end() - g_text_queue.address);
}

void start_queue(std::uint8_t* rdram) {
    write_u8(rdram, g_text_queue_started.address, 1);
    runtime::write_u32(rdram, g_text_queue_used.address, 0);
    reset_text_style(rdram, kQueuedTextStyle);
    g_long_string_reported.store(false);
}

void append(std::uint8_t* rdram, std::uint32_t string, std::uint32_t size) {
    if (size > kQueuedStringMostBytes) {
        report_long_string(size);
        return;
    }
    const StyleChanges changes = style_changes(rdram);
    const std::uint32_t needed = changes.bytes() + size + 2;
    const auto used = static_cast<std::uint32_t>(runtime::mem_s32(rdram, g_text_queue_used.address));
    if (used >= kTextQueueBytes || needed >= kTextQueueBytes - used) return;
    write_entries(rdram, changes, string, size);
}

void store_byte(std::uint8_t* rdram, std::uint32_t address, std::uint8_t value) {
    if (runtime::guest_ram_bytes_from(address) != 0) write_u8(rdram, address, value);
}

}  // namespace

void reset_text_style(std::uint8_t* rdram, const TextStyle& style) {
    for (std::uint32_t i = 0; i < 4; ++i) {
        store_byte(rdram, style.colour + i, static_cast<std::uint8_t>(kResetColour >> (24 - 8 * i)));
    }
    if (runtime::guest_ram_bytes_from(style.alpha) >= 4) runtime::write_f32(rdram, style.alpha, kResetAlpha);
    for (std::uint32_t cursor : {style.cursor_x, style.cursor_y}) {
        if (runtime::guest_ram_bytes_from(cursor) >= 2) runtime::write_u16(rdram, cursor, 0);
    }
    for (std::uint32_t byte : {style.font, style.line_spacing, style.char_spacing}) store_byte(rdram, byte, kResetByte);
}

void queue_text(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t string, std::uint32_t size) {
    take_queue_lock(rdram, ctx, g_text_lock_queue.address);
    if (mem_u8(rdram, g_text_queue_started.address) == 0) start_queue(rdram);
    append(rdram, string, size);
    give_queue_lock(rdram, ctx, g_text_lock_queue.address);
}

void text_style_reset(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const auto reg = [ctx](int r) { return static_cast<std::uint32_t>(ctx->r[r]); };
    reset_text_style(rdram, {reg(runtime::kA0), reg(runtime::kA0 + 1), reg(runtime::kA0 + 2), reg(runtime::kA0 + 3),
                             reg(runtime::kT0), reg(runtime::kT0 + 1), reg(runtime::kT0 + 2)});
}

namespace {

// The size is 0: the extent of the game's code of this routine is not known here.
constexpr runtime::GuestFunctionRow kTextQueueRows[] = {
    {routine::text_style_reset, text_style_reset, 0},
};

}  // namespace

runtime::GuestFunctionRows text_queue_rows() { return kTextQueueRows; }

}  // namespace game
