// A score event flies as a short message from the source player's view to the owner's score and
// is booked when it arrives, so a player sees where a point came from before it counts. A
// negative event is booked in the table at once, and shown (and later taken from the score byte)
// only while the penalty setting is on and the owner has something to lose. The ring holds four
// events; a fifth within the flight time replaces the oldest, which is then never booked. The
// messages stand still while the race is paused or starting.
//
// A player without a profile has no name: the message between players then names nobody
// instead of reading the name through an address of 0.
#include "game/gametype_overlay/score_events.h"

#include "game/core_services/player_records.h"
#include "game/gametype_overlay/overlay_vehicle_fields.h"
#include "game/gametype_overlay/screen_places.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "game/ui/save_entry_records.h"
#include "game/ui/text_bank_records.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

namespace se = score_event;

// The penalty setting's byte among the settings.
constexpr std::uint32_t kScorePenaltySetting = 40;
// Positions 0 to 40 are drawn and the event is booked on the call after them. The divisor in along
// is this same number, so the two must change together.
constexpr std::uint32_t kLastFlightFrame = 40;
constexpr std::uint32_t kPairMessage = 28;
constexpr std::uint32_t kSelfMessage = 27;
constexpr std::int32_t kMessageWidth = 144;
constexpr std::int32_t kMessageHeight = 110;
constexpr std::uint32_t kMessageBytes = 128;
constexpr std::uint32_t kScoreTextBytes = 16;
constexpr std::uint32_t kScoreFont = 10;
constexpr std::uint32_t kMessageFont = 11;

// Keeps the low byte of a register as a signed number: 0xFF becomes -1. Without the sign a penalty
// would look like a large gain.
std::int32_t low_byte(std::uint64_t reg) { return static_cast<std::int8_t>(static_cast<std::uint8_t>(reg)); }

std::uint32_t score_byte(std::int32_t player) {
    return vehicle_record(static_cast<std::uint32_t>(player)) + overlay_vehicle::kScore;
}

ScreenPlace place(const std::uint8_t* rdram, std::uint32_t places, std::int32_t player) {
    return screen_place(rdram, places, static_cast<std::uint32_t>(player));
}

void byte_set(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t owner, std::int32_t source, std::int32_t value) {
    GuestCall(rdram, ctx).s32(owner).s32(source).s32(value).call(routine::player_byte_set);
}

void colour(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t index) {
    GuestCall(rdram, ctx).u32(index).call(routine::text_set_color_index);
}

void draw(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t x, std::int32_t y, std::uint32_t text) {
    GuestCall(rdram, ctx).s32(x).s32(y).u32(text).call(routine::text_draw);
}

void draw_block(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t x, std::int32_t y, std::uint32_t text) {
    GuestCall(rdram, ctx)
        .s32(x)
        .s32(y)
        .s32(kMessageWidth)
        .s32(kMessageHeight)
        .s32(-1)
        .s32(0)
        .u32(text)
        .call(routine::text_draw_block);
}

// The owner's name, or an empty text (the byte 0 at `empty`) for a player without a profile.
std::uint32_t owner_name(const std::uint8_t* rdram, std::int32_t owner, std::uint32_t empty) {
    const std::uint32_t record = player_record(static_cast<std::uint32_t>(owner));
    const std::uint32_t profile = runtime::mem_u32(rdram, record + player_field::kSaveContext);
    // Each address is checked before it is read through: the profile must have room for a 4-byte
    // address, and what that leads to must reach past the offset of the name. Failing either gives
    // the empty text.
    if (runtime::guest_ram_bytes_from(profile) < 4) return empty;
    const std::uint32_t name = runtime::mem_u32(rdram, profile);
    if (runtime::guest_ram_bytes_from(name) <= save_entry::kName) return empty;
    return name + save_entry::kName;
}

// The message at the source's view; font 11 stays selected for the rest of the call.
void message(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t owner, std::int32_t source) {
    const ScreenPlace at = place(rdram, kViewResultPlaces, source);
    GuestCall(rdram, ctx).u32(kMessageFont).call(routine::font_select_locked);
    if (owner == source) {
        const std::uint32_t text = text_bank_message(rdram, kSelfMessage);
        // Drawn twice: first in colour 0 one unit right and down, then in the real colour on top.
        // The order matters, as the shadow would otherwise cover the text.
        colour(rdram, ctx, 0);
        draw_block(rdram, ctx, at.x + 1, at.y + 1, text);
        colour(rdram, ctx, 1);
        draw_block(rdram, ctx, at.x, at.y, text);
        return;
    }
    // One frame holds both the formatted text and, behind its 128 bytes, the single 0 byte that
    // stands for a missing name.
    runtime::GuestStackFrame frame(ctx, kMessageBytes + 8);
    const std::uint32_t text = frame.address(0);
    const std::uint32_t empty = frame.address(kMessageBytes);
    runtime::write_u8(rdram, empty, 0);
    GuestCall(rdram, ctx)
        .u32(text)
        .u32(text_bank_message(rdram, kPairMessage))
        .u32(owner_name(rdram, owner, empty))
        .call(routine::sprintf);
    colour(rdram, ctx, 0);
    draw_block(rdram, ctx, at.x + 1, at.y + 1, text);
    // The colour follows the owner's side, not the owner: the side byte picks an entry in a table
    // of 4-byte colour indexes.
    const std::int8_t side = runtime::mem_s8(rdram, kVehicleSides + static_cast<std::uint32_t>(owner));
    colour(rdram, ctx, runtime::mem_u32(rdram, g_player_colour_index.address + 4 * static_cast<std::uint32_t>(side)));
    draw_block(rdram, ctx, at.x, at.y, text);
}

std::int32_t along(float start, float end, std::uint32_t progress) {
    // A straight line between the two ends. From 100 to 20 each frame moves -2, so at progress 10
    // the result is 80. Progress 0 gives the start exactly.
    const float at = (end - start) / 40.0f * static_cast<float>(progress) + start;
    return runtime::guest_convert_to_s32(at, runtime::GuestRoundingMode::TowardZero);
}

}  // namespace

void overlay_b_score_event(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t owner = low_byte(ctx->r[runtime::kA0]);
    const std::int32_t source = low_byte(ctx->r[runtime::kA1]);
    const std::int32_t value = low_byte(ctx->r[runtime::kA2]);
    if (value < 0) {
        // Booked before the tests below, so the table has the penalty even when nothing is shown.
        // The arrival code books only positive values, which keeps it from being counted twice.
        byte_set(rdram, ctx, owner, source, value);
        if (runtime::mem_s8(rdram, g_settings.address + kScorePenaltySetting) == 0) return;
        // A score of 0 or less has nothing to lose: it is set to 0 and no event is made. Only a
        // penalty against a positive score goes on to fly.
        if (runtime::mem_s8(rdram, score_byte(owner)) <= 0) {
            runtime::write_u8(rdram, score_byte(owner), 0);
            return;
        }
    }
    const std::int32_t slot = runtime::mem_s8(rdram, g_overlay_b_score_event_next.address);
    // The index runs round the ring: with four slots, 3 is followed by 0.
    const std::int32_t next = slot + 1 >= static_cast<std::int32_t>(se::kCount) ? 0 : slot + 1;
    runtime::write_u8(rdram, g_overlay_b_score_event_next.address, static_cast<std::uint8_t>(next));
    const std::uint32_t e =
        g_overlay_b_score_events.address + se::kSize * (static_cast<std::uint32_t>(slot) % se::kCount);
    // The slot is taken without asking whether it is still active, and every field used in flight
    // is written afresh.
    runtime::write_u8(rdram, e + se::kActive, 1);
    runtime::write_u8(rdram, e + se::kProgress, 0);
    runtime::write_u8(rdram, e + se::kOwner, static_cast<std::uint8_t>(owner));
    runtime::write_u8(rdram, e + se::kSource, static_cast<std::uint8_t>(source));
    runtime::write_u8(rdram, e + se::kValue, static_cast<std::uint8_t>(value));
    // Both ends are looked up once and stored, so the path stays fixed for the whole flight.
    const ScreenPlace start = place(rdram, kViewResultPlaces, source);
    const ScreenPlace end = place(rdram, kOverlayBScorePlaces, owner);
    runtime::write_f32(rdram, e + se::kStartX, static_cast<float>(start.x));
    runtime::write_f32(rdram, e + se::kStartY, static_cast<float>(start.y));
    runtime::write_f32(rdram, e + se::kEndX, static_cast<float>(end.x));
    runtime::write_f32(rdram, e + se::kEndY, static_cast<float>(end.y));
}

// This routine also moves and books the events, so it is more than drawing: each call advances a
// flight by one frame, and leaving calls out would delay the points.
void overlay_b_scores_draw(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).f32(0.0f).call(routine::text_set_depth);
    GuestCall(rdram, ctx).u32(kScoreFont).call(routine::font_select_locked);
    GuestCall(rdram, ctx).u32(1).u32(1).call(routine::text_set_align);
    const std::int32_t players = runtime::mem_s16(rdram, g_player_count.address);
    {
        runtime::GuestStackFrame frame(ctx, kScoreTextBytes);
        const std::uint32_t text = frame.address(0);
        // The scores are drawn before the events are handled, so a point booked below appears in
        // the number on the next call.
        for (std::int32_t p = 0; p < players; ++p) {
            GuestCall(rdram, ctx)
                .u32(text)
                .u32(kOverlayBScoreFormat)
                .s32(runtime::mem_s8(rdram, score_byte(p)))
                .call(routine::sprintf);
            const ScreenPlace at = place(rdram, kOverlayBScorePlaces, p);
            colour(rdram, ctx, 0);
            draw(rdram, ctx, at.x + 1, at.y + 1, text);
            colour(rdram, ctx, 1);
            draw(rdram, ctx, at.x, at.y, text);
        }
    }
    // Events are handled in slot order, not by age, so after the ring has wrapped a newer message
    // can be drawn before an older one.
    for (std::uint32_t i = 0; i < se::kCount; ++i) {
        const std::uint32_t e = g_overlay_b_score_events.address + se::kSize * i;
        if (runtime::mem_u8(rdram, e + se::kActive) == 0) continue;
        const std::int32_t owner = runtime::mem_s8(rdram, e + se::kOwner);
        const std::int32_t source = runtime::mem_s8(rdram, e + se::kSource);
        const std::int32_t value = runtime::mem_s8(rdram, e + se::kValue);
        const std::uint32_t progress = runtime::mem_u8(rdram, e + se::kProgress);
        if (progress > kLastFlightFrame) {
            runtime::write_u8(rdram, e + se::kActive, 0);
            // A gain enters the table only now, on arrival.
            if (value > 0) byte_set(rdram, ctx, owner, source, value);
            // The sum is cut back to a byte, which makes a negative value subtract: 5 with -2
            // gives 3. An event of value 0 passes through here and changes nothing.
            runtime::write_u8(rdram, score_byte(owner),
                              static_cast<std::uint8_t>(runtime::mem_u8(rdram, score_byte(owner)) + value));
            continue;
        }
        const std::int32_t x =
            along(runtime::mem_f32(rdram, e + se::kStartX), runtime::mem_f32(rdram, e + se::kEndX), progress);
        const std::int32_t y =
            along(runtime::mem_f32(rdram, e + se::kStartY), runtime::mem_f32(rdram, e + se::kEndY), progress);
        colour(rdram, ctx, 1);
        // The marker tells a point that involves another player from one where owner and source
        // are the same.
        draw(rdram, ctx, x, y, owner != source ? kOverlayBPairMarker : kOverlayBSelfMarker);
        // The written message appears only with three or more players; with fewer, the marker
        // flies alone.
        if (players >= 3) message(rdram, ctx, owner, source);
        // Only the progress is held back, so a waiting event is still drawn at the same place on
        // each call.
        if (runtime::mem_s8(rdram, g_race_start_flag.address) == 0 &&
            runtime::mem_s32(rdram, g_race_state.address) == 0)
            runtime::write_u8(rdram, e + se::kProgress, static_cast<std::uint8_t>(progress + 1));
    }
    // Alignment and depth are settings that last beyond one call, so they are set again here for
    // whatever draws text next.
    GuestCall(rdram, ctx).u32(0).u32(3).call(routine::text_set_align);
    GuestCall(rdram, ctx).f32(-1.0f).call(routine::text_set_depth);
    runtime::return_u32(ctx, 1);
}

namespace {

constexpr runtime::GuestFunctionRow kScoreEventRows[] = {
    {routine::overlay_b_score_event, overlay_b_score_event, 0x19C},
    {routine::overlay_b_scores_draw, overlay_b_scores_draw, 0x48C},
};

}  // namespace

// The table has static storage, so whatever refers to it stays valid after the return.
runtime::GuestFunctionRows score_event_rows() { return kScoreEventRows; }

}  // namespace game
