// Game type 4 counts events per vehicle. While an event is on display each kind with a count gets
// an icon in a column beside the player's view: a new kind slides in at the bottom over half a
// second while the icons above it move up a place, the whole display fades out once the race
// code asks, and it is cleared when its time has passed (unless the race code holds it). Notices
// are queued: each shows for eleven frames, then one frame without, then the next.
#include "game/gametype_overlay/event_display.h"

#include "game/core_services/view_records.h"
#include "game/gametype_overlay/hud_display.h"
#include "game/gametype_overlay/overlay_vehicle_fields.h"
#include "game/gametype_overlay/view_icons.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "game/ui/text_bank_records.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace ic = overlay_icon;
namespace ei = event_icon;

// VehicleEventRecord fields the display reads and resets.
namespace event_record {
inline constexpr std::uint32_t kSize = 120;
// Zero means nothing is on display, whatever kHold says, because on_display tests this field
// first.
inline constexpr std::uint32_t kShowing = 0x00;  // u16
// While nonzero, the icons' alpha falls with the age since kTime, and the closing lines are not
// drawn.
inline constexpr std::uint32_t kFading = 0x02;   // u16
inline constexpr std::uint32_t kTime = 0x04;     // f32 race clock of the event
inline constexpr std::uint32_t kRunning = 0x0C;  // s32 the total follows while not frozen
inline constexpr std::uint32_t kTotal = 0x10;    // s32
inline constexpr std::uint32_t kBoxed = 0x14;    // s32
inline constexpr std::uint32_t kHold = 0x18;     // s32 nonzero: keep the display
// The counts as they stand now. The display draws from kShown instead, which player_icons
// refreshes from here only while kFrozen is zero.
inline constexpr std::uint32_t kCounts = 0x20;   // ten u16
inline constexpr std::uint32_t kShown = 0x34;    // ten u16
inline constexpr std::uint32_t kClosing = 0x65;  // u8 1 or 2
inline constexpr std::uint32_t kExtra = 0x67;    // u8 extra text index, 0 = none
inline constexpr std::uint32_t kNumber = 0x6C;   // s32
inline constexpr std::uint32_t kNotices = 0x70;  // s32 still to show
inline constexpr std::uint32_t kFrozen = 0x74;   // s32
}  // namespace event_record
namespace er = event_record;

// Also the number of icon slots per player, so there is room for each kind to have its own slot.
constexpr std::uint32_t kEventKinds = 10;
constexpr std::int16_t kFreeIcon = ic::kFreeEvent;
// Bits 1 to 17 and 26 to 30 of the game mode. With one of them set, neither the icons nor the
// texts are worked on, and the timers and slides stand still.
constexpr std::uint32_t kBusyModes = 0x7C03FFFEu;
constexpr float kSlideSeconds = 0.5f;
constexpr float kFullAlpha = 255.0f;
constexpr float kDepth = 2.0f;
constexpr std::uint32_t kIconNodeFlags = 0x42000;
// One row for each view count, with four places of 8 bytes in it.
constexpr std::uint32_t kPlaceRow = 32;  // {s32 x, s32 y} per player
constexpr std::uint32_t kNoticeMessage = 181;
constexpr std::uint32_t kClosingMessages = 179;  // and 180
constexpr std::uint32_t kExtraTextGroup = 38;
constexpr std::uint32_t kExtraTextFirst = 3;
// The timer counts from 10 down to 0 inclusive, which makes the eleven frames. The negative values
// are states: -2 waits to start a notice, and -1 has just finished one.
constexpr std::int32_t kNoticeFrames = 10;
constexpr std::int32_t kNoticeIdle = -2;
constexpr std::int32_t kNoticeDone = -1;
constexpr std::uint32_t kTextBytes = 128;

// Kept within 1 to 4 because place uses the count minus one as a row index.
std::uint32_t view_count(const std::uint8_t* rdram) {
    const std::int16_t n = mem_s16(rdram, g_view_count.address);
    return n < 1 ? 1 : n > 4 ? 4 : static_cast<std::uint32_t>(n);
}

// Limited to kOverlayBVehicles, which bounds the player index used for the records, icons and
// timers. A negative count gives no players.
std::uint32_t players(const std::uint8_t* rdram) {
    const std::int16_t n = mem_s16(rdram, g_player_count.address);
    return n < 0                                              ? 0
           : n > static_cast<std::int16_t>(kOverlayBVehicles) ? kOverlayBVehicles
                                                              : static_cast<std::uint32_t>(n);
}

std::uint32_t record(std::uint32_t p) { return g_vehicle_event_records.address + er::kSize * p; }

std::uint32_t icon(std::uint32_t p, std::uint32_t j) {
    return g_overlay_b_event_icons.address + ic::kEventViewSize * p + ic::kEventSize * j;
}

struct Point {
    std::int32_t x, y;
};

// The row depends on the number of views and the column on the player: with two views, player 1 is
// read at 32 * 1 + 8 = 40 bytes into the table.
Point place(const std::uint8_t* rdram, std::uint32_t table, std::uint32_t p) {
    const std::uint32_t at = table + kPlaceRow * (view_count(rdram) - 1) + 8 * p;
    return {mem_s32(rdram, at), mem_s32(rdram, at + 4)};
}

// The caller passes the time limit because icons and texts have separate ones. A nonzero hold
// overrides the age, but not a cleared kShowing.
bool on_display(const std::uint8_t* rdram, std::uint32_t r, std::uint32_t time_constant) {
    if (mem_u16(rdram, r + er::kShowing) == 0) return false;
    const float age = mem_f32(rdram, g_race_clock.address) - mem_f32(rdram, r + er::kTime);
    return age < mem_f32(rdram, time_constant) || mem_s32(rdram, r + er::kHold) != 0;
}

// Called from both the icon and the text side, whichever finds the time over; a second call just
// writes the same values. kCounts, kRunning, kTime, kHold and kNotices are left as they are.
// kNumber goes back to 1, a value for which no closing line is drawn.
void reset_record(std::uint8_t* rdram, std::uint32_t r) {
    write_u16(rdram, r + er::kShowing, 0);
    write_u16(rdram, r + er::kFading, 0);
    write_u32(rdram, r + er::kNumber, 1);
    runtime::write_u8(rdram, r + er::kExtra, 0);
    runtime::write_u8(rdram, r + er::kClosing, 0);
    write_u32(rdram, r + er::kTotal, 0);
    for (std::uint32_t k = 0; k < kEventKinds; ++k) write_u16(rdram, r + er::kShown + 2 * k, 0);
}

// Stores two 16-bit halves side by side, which lets take_icon copy a whole point as one 32-bit
// word.
void set_point(std::uint8_t* rdram, std::uint32_t at, std::int32_t x, std::int32_t y) {
    write_u16(rdram, at, static_cast<std::uint16_t>(x));
    write_u16(rdram, at + 2, static_cast<std::uint16_t>(y));
}

// A free icon takes event kind k: its node is made (or given the kind's model), and it slides in
// at the bottom of the column while the icons above it move up a place.
void take_icon(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t p, std::uint32_t index, std::uint32_t k) {
    const std::uint32_t d = icon(p, index);
    std::uint32_t handle = 0;
    {
        // The called routines work on guest memory, so the object name is built on the guest
        // stack. The inner scope gives that space back as soon as the handle is known.
        runtime::GuestStackFrame frame(ctx, kTextBytes);
        GuestCall(rdram, ctx)
            .u32(frame.address(0))
            .u32(kOverlayBEventObjectFormat)
            .u32(mem_u32(rdram, kOverlayBEventNames + 4 * k))
            .call(routine::text_sprintf);
        handle = overlay_b_find_object(rdram, ctx, frame.address(0));
    }
    // A slot that already has a node keeps it and only changes its kind; -1 means there is none
    // yet.
    std::int16_t node = mem_s16(rdram, d + ic::kNode);
    if (node == -1) {
        node = static_cast<std::int16_t>(
            GuestCall(rdram, ctx).u32(handle).u32(d + 4).s32(-1).u32(kIconNodeFlags).call(routine::scene_node_add));
        write_u16(rdram, d + ic::kNode, static_cast<std::uint16_t>(node));
    } else {
        GuestCall(rdram, ctx).s32(node).u32(handle).call(routine::scene_node_set_kind);
    }
    overlay_b_icon_node_size(rdram, node);
    write_u16(rdram, d + ic::kKind, static_cast<std::uint16_t>(k));
    write_f32(rdram, d + ei::kSlide, kSlideSeconds);
    const std::uint32_t views = view_count(rdram);
    // The offset is counted up from the column's end. With one view the new icon ends at end.y -
    // 28, the one before it at -46 and the next at -64, so the newest is always lowest.
    std::int32_t o = views == 1 ? -28 : views == 2 ? -16 : -12;
    const Point message = place(rdram, kViewResultPlaces, p);
    const Point end = place(rdram, kOverlayBEventColumnEnds, p);
    // The slide starts at the player's message place and runs to the bottom of the column.
    set_point(rdram, d + ei::kStart, message.x, message.y + o);
    set_point(rdram, d + ei::kEnd, end.x, end.y + o);
    // Walks from index - 1 down to 0, and does nothing when the first slot is taken.
    for (std::uint32_t j = index; j-- > 0;) {
        const std::uint32_t above = icon(p, j);
        o -= views == 1 ? 18 : 8;
        write_f32(rdram, above + ei::kSlide, kSlideSeconds);
        // The new slide starts from where the icon was last shown, so an icon caught in the middle
        // of a move changes direction without a jump.
        write_u32(rdram, above + ei::kStart, mem_u32(rdram, above + ei::kScreen));
        set_point(rdram, above + ei::kEnd, end.x, end.y + o);
    }
}

// The guest's float-to-unsigned conversion: truncated; a negative or too large value gives
// 0xFFFFFFFF.
std::uint32_t truncated_unsigned(float value) {
    // Going through 64 bits keeps values from 2^31 up to 2^32 - 1 exact, and lets both
    // out-of-range cases be seen before narrowing.
    const std::int64_t v = runtime::guest_convert_to_s64(value, runtime::GuestRoundingMode::TowardZero);
    return v < 0 || v > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<std::uint32_t>(v);
}

std::int32_t truncated(float value) {
    return runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero);
}

void show_icon(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t p, std::uint32_t d, float alpha,
               std::uint32_t colour) {
    const std::int16_t node = mem_s16(rdram, d + ic::kNode);
    if (node == -1) return;
    float slide = mem_f32(rdram, d + ei::kSlide) - mem_f32(rdram, g_frame_seconds.address);
    // Stopping at zero makes the icon rest exactly on its end point instead of running past it.
    if (slide < 0.0f) slide = 0.0f;
    write_f32(rdram, d + ei::kSlide, slide);
    // Falls from 1 at the start to 0 at the end. With start x 20, end x 100 and 0.25 seconds left,
    // t is 0.5 and x is (20 - 100) * 0.5 + 100 = 60.
    const float t = slide / kSlideSeconds;
    const float sx = static_cast<float>(mem_s16(rdram, d + ei::kStart));
    const float sy = static_cast<float>(mem_s16(rdram, d + ei::kStart + 2));
    const float ex = static_cast<float>(mem_s16(rdram, d + ei::kEnd));
    const float ey = static_cast<float>(mem_s16(rdram, d + ei::kEnd + 2));
    set_point(rdram, d + ei::kScreen, truncated((sx - ex) * t + ex), truncated((sy - ey) * t + ey));
    // The icon is a scene node, so its screen point has to be turned into a position for this
    // player's view on every call. The position lies at 0x28, straight after the nine matrix
    // floats that start at 4.
    GuestCall(rdram, ctx)
        .u32(p)
        .u32(d + ei::kScreen)
        .u32(view_record(p))
        .f32(kDepth)
        .u32(d + 0x28)
        .call(routine::unproject_screen_point);
    GuestCall(rdram, ctx)
        .u32(view_record(p))
        .u32(d + 4)
        .f32(mem_f32(rdram, view_count(rdram) == 2 ? kOverlayBEventScaleTwo : kOverlayBEventScale))
        .call(routine::mat3_scale);
    // Kept for player_texts, which draws the count beside the icon at the same strength and leaves
    // it out at zero.
    write_f32(rdram, d + ei::kAlpha, alpha);
    // The colour routine takes an address, so the word needs a place in guest memory for the
    // length of the call.
    runtime::GuestStackFrame frame(ctx, 8);
    write_u32(rdram, frame.address(0), colour);
    GuestCall(rdram, ctx).s32(node).u32(frame.address(0)).call(routine::scene_node_set_colour);
    overlay_b_icon_show_in_view(rdram, ctx, node, p);
}

// While the display is on, gives each kind with a count a slot and shows it; afterwards frees the
// player's slots together. Slots fill from 0 upwards and are never freed singly, which keeps the
// used ones in an unbroken run.
void player_icons(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t p) {
    const std::uint32_t r = record(p);
    float alpha = kFullAlpha;
    if (mem_u16(rdram, r + er::kFading) != 0) {
        const float age = mem_f32(rdram, g_race_clock.address) - mem_f32(rdram, r + er::kTime);
        // The age is taken from kTime, the same moment on_display measures from. Halfway through
        // the fade this gives 127.5, which the colour below truncates to 127.
        alpha = kFullAlpha * (1.0f - age / mem_f32(rdram, kOverlayBEventFade));
        if (alpha < 0.0f) alpha = 0.0f;
    }
    const std::uint32_t colour = (mem_u32(rdram, kOverlayBEventIconColour) & 0xFFFFFF00u) |
                                 (static_cast<std::uint32_t>(truncated(alpha)) & 0xFFu);
    if (on_display(rdram, r, kOverlayBEventIconTime)) {
        for (std::uint32_t k = 0; k < kEventKinds; ++k) {
            if (mem_s32(rdram, r + er::kFrozen) == 0)
                write_u16(rdram, r + er::kShown + 2 * k, mem_u16(rdram, r + er::kCounts + 2 * k));
            if (mem_u16(rdram, r + er::kShown + 2 * k) == 0) continue;
            // Falls back on the last slot when the search finds neither this kind nor a free one.
            std::uint32_t found = kEventKinds - 1;
            for (std::uint32_t j = 0; j < kEventKinds; ++j) {
                const std::int16_t kind = mem_s16(rdram, icon(p, j) + ic::kKind);
                // Stopping at the first free slot is enough because used slots come first: a kind
                // not met by then has no icon.
                if (kind == static_cast<std::int16_t>(k)) {
                    found = j;
                    break;
                }
                if (kind == kFreeIcon) {
                    take_icon(rdram, ctx, p, j, k);
                    found = j;
                    break;
                }
            }
            show_icon(rdram, ctx, p, icon(p, found), alpha, colour);
        }
        return;
    }
    // A held record gets here only when kShowing is zero. Its icons then stay allocated, but they
    // are not updated.
    if (mem_s32(rdram, r + er::kHold) != 0) return;
    reset_record(rdram, r);
    for (std::uint32_t j = 0; j < kEventKinds; ++j) {
        const std::uint32_t d = icon(p, j);
        const std::int16_t node = mem_s16(rdram, d + ic::kNode);
        if (node != -1) {
            GuestCall(rdram, ctx).s32(node).call(routine::scene_node_free_single);
            // The index must be cleared with the node; otherwise take_icon would give a new kind
            // to a node that has been freed.
            write_u16(rdram, d + ic::kNode, 0xFFFF);
        }
        write_u16(rdram, d + ic::kKind, static_cast<std::uint16_t>(kFreeIcon));
    }
}

// A zero text address draws nothing, so callers can pass a text bank result straight in. The
// centring routine gives the left edge, cut to 16 bits.
void draw_centred(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t text, std::int32_t x, std::int32_t y) {
    if (text == 0) return;
    const auto start = static_cast<std::int16_t>(GuestCall(rdram, ctx).u32(text).s32(x).call(routine::text_center_x));
    GuestCall(rdram, ctx).s32(start).s32(y).u32(text).call(routine::text_draw);
}

void draw_at(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t text, std::int32_t x, std::int32_t y) {
    GuestCall(rdram, ctx).s32(x).s32(y).u32(text).call(routine::text_draw);
}

void set_alpha(std::uint8_t* rdram, GuestCpuContext* ctx, float alpha) {
    GuestCall(rdram, ctx).f32(alpha).call(routine::text_set_alpha);
}

// Draws the counts and total, then steps the notice queue, then draws the closing lines and the
// boxed value. The two buffers are guest memory lent by the caller, which has also set the font
// and alignment.
void player_texts(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t p, std::uint32_t buffer,
                  std::uint32_t second) {
    const std::uint32_t r = record(p);
    const std::int32_t d = view_count(rdram) == 1 ? 12 : 6;
    GuestCall(rdram, ctx).u32(1).call(routine::text_set_color_index);
    if (on_display(rdram, r, kOverlayBEventTextTime)) {
        for (std::uint32_t j = 0; j < kEventKinds; ++j) {
            const std::uint32_t e = icon(p, j);
            const std::int16_t kind = mem_s16(rdram, e + ic::kKind);
            // kind indexes the ten kShown entries, so anything outside 0 to 9 is skipped before it
            // is used.
            if (kind < 0 || kind >= static_cast<std::int16_t>(kEventKinds)) continue;
            const std::uint32_t shown = mem_u16(rdram, r + er::kShown + 2 * static_cast<std::uint32_t>(kind));
            const float alpha = mem_f32(rdram, e + ei::kAlpha);
            if (shown == 0 || alpha == 0.0f) continue;
            set_alpha(rdram, ctx, static_cast<float>(truncated_unsigned(alpha)));
            GuestCall(rdram, ctx).u32(buffer).u32(kOverlayBEventCountFormat).u32(shown).call(routine::text_sprintf);
            draw_at(rdram, ctx, buffer, mem_s16(rdram, e + ei::kScreen) + d, mem_s16(rdram, e + ei::kScreen + 2));
        }
        const Point end = place(rdram, kOverlayBEventColumnEnds, p);
        GuestCall(rdram, ctx)
            .u32(buffer)
            .u32(kOverlayBEventTotalFormat)
            .s32(mem_s32(rdram, r + er::kTotal))
            .call(routine::text_sprintf);
        // The total is centred at the column's end itself, just under the icon offsets, which all
        // go upwards from there.
        draw_centred(rdram, ctx, buffer, end.x + d, end.y);
    } else if (mem_s32(rdram, r + er::kHold) == 0) {
        // Clearing kShowing here also makes the next player_icons run free the icons, even if
        // their own time limit is longer.
        reset_record(rdram, r);
    }
    // Ends the per-icon alpha, so a fading icon's strength does not carry over to the notices and
    // boxed value below.
    set_alpha(rdram, ctx, -1.0f);

    const std::uint32_t timer_at = g_overlay_b_notice_timers.address + 4 * p;
    std::int32_t timer = mem_s32(rdram, timer_at);
    const Point message = place(rdram, kViewResultPlaces, p);
    if (mem_s32(rdram, r + er::kNotices) > 0) {
        // The blank frame between two notices: nothing is drawn, the finished notice leaves the
        // queue, and the next call starts from idle. The count falls here and not when a notice
        // starts, so the one being shown still counts as pending.
        if (timer == kNoticeDone) {
            write_u32(rdram, r + er::kNotices, static_cast<std::uint32_t>(mem_s32(rdram, r + er::kNotices) - 1));
            timer = kNoticeIdle;
        } else {
            // Tested after the done state, so a new notice is drawn on the same call that starts
            // it.
            if (timer == kNoticeIdle) timer = kNoticeFrames;
            if (timer >= 0) {
                const std::uint32_t notice = text_bank_message(rdram, kNoticeMessage);
                if (notice != 0) {
                    // The message is expanded into the second buffer because it is then an
                    // argument for the text formatted into the first; one buffer cannot be both
                    // source and target.
                    GuestCall(rdram, ctx).u32(second).u32(notice).call(routine::text_sprintf);
                    GuestCall(rdram, ctx)
                        .u32(buffer)
                        .u32(kOverlayBNoticeFormat)
                        .u32(second)
                        .s32(mem_s32(rdram, r + er::kNumber))
                        .call(routine::text_sprintf);
                    draw_centred(rdram, ctx, buffer, message.x, message.y);
                }
                // Counts down even when the message is absent, so the queue still moves on.
                --timer;
            }
        }
    } else {
        // With the queue empty the timer goes back to idle, so the next notice gets its full
        // eleven frames.
        timer = kNoticeIdle;
    }
    write_u32(rdram, timer_at, static_cast<std::uint32_t>(timer));

    if (mem_s32(rdram, r + er::kFrozen) == 0) {
        // Done after the total was drawn, so a change in kRunning appears on the next call. Once
        // frozen, the total keeps its last value.
        write_u32(rdram, r + er::kTotal, mem_u32(rdram, r + er::kRunning));
    } else if (mem_u16(rdram, r + er::kFading) == 0) {
        std::int32_t y = message.y;
        const auto next_line = [&] {
            y += static_cast<std::int16_t>(GuestCall(rdram, ctx).call(routine::text_line_height));
        };
        if (mem_s32(rdram, r + er::kNumber) >= 2) {
            GuestCall(rdram, ctx)
                .u32(buffer)
                .u32(kOverlayBClosingFormat)
                .u32(text_bank_message(rdram, kNoticeMessage))
                .s32(mem_s32(rdram, r + er::kNumber))
                .call(routine::text_sprintf);
            draw_centred(rdram, ctx, buffer, message.x, y);
            next_line();
        }
        const std::uint32_t extra = runtime::mem_u8(rdram, r + er::kExtra);
        if (extra != 0) {
            // Extra texts are numbered from 3 in their group.
            if (extra >= kExtraTextFirst)
                draw_centred(rdram, ctx, text_bank_group_string(rdram, kExtraTextGroup, extra - kExtraTextFirst),
                             message.x, y);
            // An extra of 1 or 2 draws no text but still takes up its line.
            next_line();
        }
        const std::uint32_t closing = runtime::mem_u8(rdram, r + er::kClosing);
        // 1 selects message 179 and 2 selects message 180; other values draw nothing.
        if (closing == 1 || closing == 2)
            draw_centred(rdram, ctx, text_bank_message(rdram, kClosingMessages + closing - 1), message.x, y);
    }
    GuestCall(rdram, ctx).u32(1).call(routine::text_set_color_index);
    // The boxed value does not depend on kShowing or the time limits, so it is drawn for each
    // player on every call that gets this far.
    const Point box = place(rdram, kOverlayBBoxPlaces, p);
    GuestCall(rdram, ctx)
        .u32(buffer)
        .u32(kOverlayBBoxValueFormat)
        .s32(mem_s32(rdram, r + er::kBoxed))
        .call(routine::text_sprintf);
    draw_centred(rdram, ctx, buffer, box.x, box.y);
}

}  // namespace

// Besides the busy modes, this also waits for race state 0, which the texts do not test. It is a
// plain function with no row of its own below, so it sets no return value.
void overlay_b_event_icons_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if ((mem_u32(rdram, g_game_mode.address) & kBusyModes) != 0 || mem_s32(rdram, g_race_state.address) != 0) return;
    for (std::uint32_t p = 0; p < players(rdram); ++p) player_icons(rdram, ctx, p);
}

// The result is set before the early return so that a busy mode also gives 1.
void overlay_b_event_texts_draw(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, 1);
    if ((mem_u32(rdram, g_game_mode.address) & kBusyModes) != 0) return;
    GuestCall(rdram, ctx).f32(0.0f).call(routine::text_set_depth);
    GuestCall(rdram, ctx).u32(0).u32(1).call(routine::text_set_align);
    // The font has to be chosen before the players' texts, because centring and line height are
    // measured with it.
    GuestCall(rdram, ctx).u32(view_count(rdram) == 1 ? 10 : 12).call(routine::font_select_locked);
    {
        // One block holds both 128-byte buffers and is reused for each player, so nothing in them
        // lasts beyond one player_texts call.
        runtime::GuestStackFrame frame(ctx, 2 * kTextBytes);
        for (std::uint32_t p = 0; p < players(rdram); ++p)
            player_texts(rdram, ctx, p, frame.address(0), frame.address(kTextBytes));
    }
    // The text settings are shared state, so alignment and depth are set again here instead of
    // leaving this callback's values to whatever draws next.
    GuestCall(rdram, ctx).u32(0).u32(3).call(routine::text_set_align);
    GuestCall(rdram, ctx).f32(-1.0f).call(routine::text_set_depth);
    // Set again because the guest calls in between can leave their own results in the return
    // register.
    runtime::return_u32(ctx, 1);
}

namespace {

constexpr runtime::GuestFunctionRow kEventDisplayRows[] = {
    {routine::overlay_b_event_texts_draw, overlay_b_event_texts_draw, 0x750},
};

}  // namespace

runtime::GuestFunctionRows event_display_rows() { return kEventDisplayRows; }

}  // namespace game
