#pragma once
// The deferred text queue. Text drawn with a negative depth is not drawn at once: it is
// recorded as a byte-coded list of the style changes since the previous entry and the string
// itself, which the frame submit replays under the text lock later in the same frame. The
// list lives in g_text_queue (g_text_queue_used bytes, started once g_text_queue_started is
// set); the entry format below is what the replay reads.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// One opcode byte, then its operand bytes; values of more than one byte are big-endian.
namespace text_queue_op {
inline constexpr std::uint8_t kFont = 0;         // font number (1 byte)
inline constexpr std::uint8_t kLineSpacing = 1;  // line spacing (1 byte)
inline constexpr std::uint8_t kCharSpacing = 2;  // character spacing (1 byte)
inline constexpr std::uint8_t kCursor = 3;       // x (2 bytes), y (2 bytes)
inline constexpr std::uint8_t kAlpha = 4;        // the alpha float's bit pattern (4 bytes)
inline constexpr std::uint8_t kColour = 5;       // r, g, b, a (4 bytes)
inline constexpr std::uint8_t kString = 6;       // length n (1 byte), then the n bytes of the string
// Opcodes from here on are never written; a reader skips them as one byte.
inline constexpr std::uint8_t kFirstUnknown = 7;
}  // namespace text_queue_op

inline constexpr std::uint32_t kTextQueueBytes = g_text_queue.width;
// A string entry's length is one byte.
inline constexpr std::uint32_t kQueuedStringMostBytes = 255;

// The seven places a style reset writes: colour bytes r, g, b, a; alpha (float); cursor x and
// y (s16); font number, line spacing and character spacing (bytes).
struct TextStyle {
    std::uint32_t colour;
    std::uint32_t alpha;
    std::uint32_t cursor_x;
    std::uint32_t cursor_y;
    std::uint32_t font;
    std::uint32_t line_spacing;
    std::uint32_t char_spacing;
};
// The style in force while drawing, and the style the queue's replay will have in force after
// its last entry.
inline constexpr TextStyle kCurrentTextStyle{
    g_text_color.address,       g_text_alpha.address,        g_text_cursor_x.address,    g_text_cursor_y.address,
    g_text_font_number.address, g_text_line_spacing.address, g_text_char_spacing.address};
inline constexpr TextStyle kQueuedTextStyle{g_text_queue_color.address,       g_text_queue_alpha.address,
                                            g_text_queue_cursor_x.address,    g_text_queue_cursor_y.address,
                                            g_text_queue_font.address,        g_text_queue_line_spacing.address,
                                            g_text_queue_char_spacing.address};

// --- For resident code ---
// Colour 230, 230, 230, 255, alpha -1.0, cursor (0, 0), font and both spacings -1.
void reset_text_style(std::uint8_t* rdram, const TextStyle& style);
// Appends the first `size` bytes of the string, after the style changes since the last entry,
// under the text lock. A string of more than 255 bytes, or one whose entries would fill the
// queue, is left out whole.
void queue_text(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t string, std::uint32_t size);

// --- Guest routines ---
// text_style_reset: the addresses of the colour (a0), alpha (a1), cursor x (a2), cursor y (a3),
// font number (t0), line spacing (t1) and character spacing (t2).
void text_style_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows text_queue_rows();

}  // namespace game
