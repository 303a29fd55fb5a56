// The vehicle body and glow routines, run once a frame from the object list. The state that
// lasts from frame to frame lives in the vehicle record: the body colours, the part B fade
// level, the cheat-shape flag and the glow scales, which the idle case walks down from their
// last values. Random numbers are the game's generator stepped inline: the fixed glow case
// draws none, every other case three.
//
// When the cheat shape's definition is missing (the lookup gives -1, which as a node kind
// would mark the body's node free), the body keeps the shape it has.
#include "game/core_services/vehicle_body.h"

#include "game/core_services/game_objects.h"
#include "game/core_services/guest_span.h"
#include "game/core_services/object_handles.h"
#include "game/core_services/random_numbers.h"
#include "game/core_services/resource_chunks.h"
#include "game/core_services/resource_slots.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/vector_math.h"
#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace go = game_object;

// The glow scale constants, 0x80123A04 to 0x80123A5C.
float glow(const std::uint8_t* rdram, std::uint32_t low_bits) { return mem_f32(rdram, kGlowForward + low_bits); }

// Model record parts.
constexpr std::uint32_t kModelRoot = 0x00;
// The order matters: update_glow stretches glows 0 and 1 along their forward row, while glow 2 is
// scaled differently.
constexpr std::uint32_t kModelGlows[3] = {0x04, 0x08, 0x0C};
constexpr std::uint32_t kModelPartA = 0x10;
constexpr std::uint32_t kModelPartB = 0x14;

constexpr std::uint32_t kFrontEndBit = 0x100;
// Bits 18 to 22 of the game mode word; one of them being set is enough for the test in
// update_part_b.
constexpr std::uint32_t kRaceStartBits = 0x7C0000;
constexpr std::uint8_t kGlowModel = 2;
constexpr float kBlendStart = 20.0f;

// What one update needs to know about a vehicle. Record addresses and the game type are fixed when
// it is built; the accessors read guest memory afresh on each call, so they see writes made
// earlier in the same update.
struct Vehicle {
    std::uint8_t* rdram;
    GuestCpuContext* ctx;
    std::uint32_t v;
    std::uint32_t record;
    std::uint32_t race;
    std::uint32_t game_type;

    std::int32_t part(std::uint32_t offset) const {
        return model_part_node(rdram, static_cast<std::int32_t>(v), offset);
    }
    std::uint32_t flags() const { return mem_u32(rdram, record + vehicle::kFlags); }
    // Blinking comes from either a global flag or bit 3 of this vehicle's own flags.
    bool blinking() const { return mem_u8(rdram, g_cheat_visual_flag.address) != 0 || (flags() & 0x08u) != 0; }
    bool type_six_hidden() const { return game_type == 6 && mem_s16(rdram, race + race::kRingEnd) >= 0; }
    // Says that in game type 6 the record supplies the alpha to draw with, in place of the usual
    // value.
    bool type_six_alpha() const {
        return game_type == 6 && (mem_u32(rdram, record + vehicle::kTypeSixFlags) & 1u) != 0;
    }
    // Negative means the vehicle has no view of its own; update_part_b then shows part B
    // everywhere instead of hiding it from one view.
    std::int8_t own_view() const { return mem_s8(rdram, record + vehicle::kOwnView); }
    std::int8_t camera() const { return mem_s8(rdram, record + vehicle::kCameraMode); }
    // Each call advances the guest generator even though the method is const, so the number and
    // order of calls are part of the result.
    float R() const { return static_cast<float>(guest_rand_step(rdram)); }

    // Bit 31 of a node: set when hidden outright, alternating while blinking, else clear.
    void set_drawn_bit(std::int32_t node, bool with_type_six, bool was_not_drawn) const {
        // Hiding takes precedence over blinking. Part A passes false for with_type_six and so
        // skips this test.
        if (with_type_six && type_six_hidden()) {
            guest_scene_node_set_flag_word(rdram, node, guest_scene_node_flags(rdram, node) | scene_node::kNotDrawn);
            return;
        }
        guest_scene_node_blink(rdram, node, was_not_drawn, blinking());
    }
};

// Alpha is the low byte: 0x11223344 with alpha 0x80 becomes 0x11223380.
std::uint32_t with_alpha(std::uint32_t rgba, std::uint8_t alpha) { return (rgba & 0xFFFFFF00u) | alpha; }

// Index 0 is the top byte, so channel(0x11223344, 1) is 0x22.
std::uint8_t channel(std::uint32_t rgba, std::uint32_t index) {
    return static_cast<std::uint8_t>(rgba >> (24 - 8 * index));
}

// The body colour of this frame: the ground under the four wheels, blended toward the track's
// colour while the blend value is at or above 20.
std::uint32_t ground_colour(const Vehicle& car) {
    std::uint8_t* rdram = car.rdram;
    const auto track = static_cast<std::uint32_t>(static_cast<std::int32_t>(mem_s8(rdram, g_current_track.address)));
    const std::uint32_t table = mem_u32(rdram, kTrackSurfaceColours + 4 * track);
    // One check covers all 32 colour words, and both lookups below use five-bit indices, so
    // neither can leave the table. Without a table in guest memory the colour is opaque black.
    if (!guest_ram_span().holds(table, 32 * 4)) return 0x000000FFu;
    std::uint32_t sums[3] = {0, 0, 0};
    for (std::uint32_t w = 0; w < 4; ++w) {
        // The top five bits of a ground word select the colour: 0x1800 >> 11 is 3, the word at
        // table + 12.
        const std::uint32_t entry =
            mem_u32(rdram, table + 4u * (mem_u16(rdram, car.record + vehicle::kGroundWords + 2 * w) >> 11));
        for (std::uint32_t c = 0; c < 3; ++c) sums[c] += channel(entry, c);
    }
    // Dividing by four drops the remainder: a sum of 43 gives 10. Four channels of 255 sum to 1020
    // and give 255, so the average always fits its byte.
    const std::uint32_t average[3] = {sums[0] >> 2, sums[1] >> 2, sums[2] >> 2};
    const std::uint32_t plain = average[0] << 24 | average[1] << 16 | average[2] << 8 | 0xFFu;
    const float f = mem_f32(rdram, car.race + race::kColourBlend);
    // Written as a negated comparison so that a NaN blend value also keeps the plain ground
    // colour.
    if (!(f >= kBlendStart)) return plain;
    const float u = (f - kBlendStart) * mem_f32(rdram, kBlendRate);
    const std::uint32_t target =
        mem_u32(rdram, table + 4u * (mem_u32(rdram, kTrackBlendColourIndex + 4 * track) & 31u));
    // Past full blend the table word is returned whole, with its own low byte, whereas the other
    // returns set alpha to 0xFF.
    if (u > 1.0f) return target;
    if (!(u > 0.0f)) return plain;
    std::uint32_t blended = 0xFFu;
    for (std::uint32_t c = 0; c < 3; ++c) {
        // Linear mix per channel: average 100 and target 200 at u = 0.25 give 75 + 50 = 125. With
        // u between 0 and 1 the value stays within a byte.
        const float value = static_cast<float>(average[c]) * (1.0f - u) + static_cast<float>(channel(target, c)) * u;
        const std::uint32_t byte =
            static_cast<std::uint8_t>(runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero));
        blended |= byte << (24 - 8 * c);
    }
    return blended;
}

// Moves the stored level one step and saves it, so it must run once per update. Rising from 0 it
// goes 25, 50 and on to 225, then jumps to 255; falling from 255 it goes down to 30, then straight
// to 0. The limits 225 and 32 keep it from passing 255 or wrapping below 0.
std::uint32_t next_fade_level(const Vehicle& car) {
    const std::uint32_t level = mem_u32(car.rdram, car.record + vehicle::kFadeLevel);
    std::uint32_t next = 0;
    if (mem_s8(car.rdram, car.record + vehicle::kPartBFadeOut) == 0) {
        next = level < 225 ? level + 25 : 255;
    } else {
        next = level >= 32 ? level - 25 : 0;
    }
    write_u32(car.rdram, car.record + vehicle::kFadeLevel, next);
    return next;
}

// Chooses the three glow scales for this frame. The stored ones are loaded first because the idle
// case continues from them, and whichever case runs, the new ones are written back for the next
// frame. Draws go to scales 0, 1 and 2 in that order; swapping them would give each scale another
// random number.
void glow_scales(const Vehicle& car, float s[3], bool& fixed) {
    std::uint8_t* rdram = car.rdram;
    fixed = car.game_type == 6 && mem_s8(rdram, car.record + vehicle::kItem) == 3;
    const std::uint32_t stored = car.record + vehicle::kGlowScales;
    for (std::uint32_t i = 0; i < 3; ++i) s[i] = mem_f32(rdram, stored + 4 * i);
    if (fixed) {
        s[0] = s[1] = glow(rdram, 0x04);
        s[2] = glow(rdram, 0x08);
    } else if (mem_s16(rdram, car.record + vehicle::kSpeed) < 0) {
        // The draw is divided by 32768 to scale the flicker: a draw of 16384 takes off half the
        // constant's amplitude.
        s[0] = 0.25f - (glow(rdram, 0x0C) * car.R()) / 32768.0f;
        s[1] = 0.25f - (glow(rdram, 0x0C) * car.R()) / 32768.0f;
        s[2] = glow(rdram, 0x14) - (glow(rdram, 0x10) * car.R()) / 32768.0f;
    } else if (glow(rdram, 0x18) > mem_f32(rdram, car.race + race::kGlowValue)) {
        const float limit = glow(rdram, 0x1C);
        float rate = 0.0f, step = 0.0f, floor = 0.0f;
        // Below the limit, the scale flickers near 0.25; otherwise it shrinks from last frame's
        // value down to a floor. This branch also picks the rate, step and floor that scales 1 and
        // 2 use when they shrink, so scale 0 has to be settled first.
        if (limit > s[0]) {
            s[0] = 0.25f - (glow(rdram, 0x20) * car.R()) / 32768.0f;
            rate = glow(rdram, 0x28);
            step = glow(rdram, 0x24);
            floor = glow(rdram, 0x2C);
        } else {
            s[0] = s[0] - (glow(rdram, 0x38) + (glow(rdram, 0x30) * car.R()) / 32768.0f);
            if (s[0] < glow(rdram, 0x34)) s[0] = glow(rdram, 0x34);
            rate = glow(rdram, 0x30);
            step = glow(rdram, 0x38);
            floor = glow(rdram, 0x34);
        }
        if (limit > s[1]) {
            s[1] = 0.25f - (glow(rdram, 0x3C) * car.R()) / 32768.0f;
        } else {
            s[1] = s[1] - (step + (rate * car.R()) / 32768.0f);
            if (s[1] < floor) s[1] = floor;
        }
        // Scale 2 has its own limit and a fixed floor of 0.5, but shares the rate and step chosen
        // by scale 0.
        if (glow(rdram, 0x40) > s[2]) {
            s[2] = glow(rdram, 0x48) - (glow(rdram, 0x44) * car.R()) / 32768.0f;
        } else {
            s[2] = s[2] - (step + (rate * car.R()) / 32768.0f);
            if (s[2] < 0.5f) s[2] = 0.5f;
        }
    } else {
        const auto b = static_cast<float>(mem_s16(rdram, car.race + race::kGlowBoost));
        float full = glow(rdram, 0x4C) + (glow(rdram, 0x54) * b) / glow(rdram, 0x50);
        // The cap is applied before the random part is subtracted, so a strong boost still
        // flickers just below 1.
        if (full > 1.0f) full = 1.0f;
        s[0] = full - (glow(rdram, 0x58) * car.R()) / 32768.0f;
        s[1] = full - (glow(rdram, 0x58) * car.R()) / 32768.0f;
        // No boost gives 0.5, and a boost of half the divisor reaches the cap of 1.
        float h = 0.5f + b / glow(rdram, 0x50);
        if (h > 1.0f) h = 1.0f;
        s[2] = h - (glow(rdram, 0x5C) * car.R()) / 32768.0f;
    }
    for (std::uint32_t i = 0; i < 3; ++i) write_f32(rdram, stored + 4 * i, s[i]);
}

void scale_floats(std::uint8_t* rdram, std::uint32_t first, std::uint32_t count, float factor) {
    for (std::uint32_t i = 0; i < count; ++i) write_f32(rdram, first + 4 * i, mem_f32(rdram, first + 4 * i) * factor);
}

// Colours, places and scales the three glow nodes, or hides them. The hide path returns before
// glow_scales, so it draws no random numbers and leaves the stored scales as they were.
void update_glow(const Vehicle& car, bool hide) {
    std::uint8_t* rdram = car.rdram;
    std::int32_t glows[3];
    bool were_not_drawn[3];
    for (std::uint32_t i = 0; i < 3; ++i) {
        glows[i] = car.part(kModelGlows[i]);
        // Sampled before any flag is changed below, because the blink at the end needs the state
        // left by the previous update.
        were_not_drawn[i] = guest_scene_node_not_drawn(rdram, glows[i]);
    }
    if (hide) {
        for (std::int32_t g : glows) guest_scene_node_set_flags(rdram, g, 1, kAllViews);
        return;
    }
    for (std::int32_t g : glows) guest_scene_node_clear_flags(rdram, g, 0, kAllViews);
    std::uint32_t colour = mem_u32(rdram, kGlowColour);
    // In game type 2, vehicles other than 0 get about half opacity; this takes precedence over the
    // type 6 alpha.
    if (car.game_type == 2 && car.v > 0) {
        colour = with_alpha(colour, 0x80);
    } else if (car.type_six_alpha()) {
        colour = with_alpha(colour, mem_u8(rdram, car.record + vehicle::kTypeSixAlpha));
    }
    for (std::int32_t g : glows) guest_scene_node_set_colour(rdram, g, colour);

    const std::uint32_t root = guest_scene_node_transform(rdram, car.part(kModelRoot));
    if (!guest_ram_span().holds(root, kTransformBytes)) return;
    const float forward_offset = mem_f32(rdram, kGlowForward);
    float q[3];
    for (std::uint32_t i = 0; i < 3; ++i) {
        const float p = mem_f32(rdram, root + kTransformPosition + 4 * i);
        // Root position plus 2 units along the up row (+12) and the offset along the forward row
        // (+24). A root at (10, 0, 0) with identity axes puts the glows at (10, 2, offset).
        q[i] = (p + 2.0f * mem_f32(rdram, root + 12 + 4 * i)) + forward_offset * mem_f32(rdram, root + 24 + 4 * i);
    }
    std::uint32_t transforms[3];
    for (std::uint32_t g = 0; g < 3; ++g) {
        transforms[g] = guest_scene_node_transform(rdram, glows[g]);
        // Leaving here keeps the glows already placed, but nothing is scaled, no random number is
        // drawn and the drawn bits are not updated.
        if (!guest_ram_span().holds(transforms[g], kTransformBytes)) return;
        // Copying the root's rotation afresh each frame matters: the scaling below works in place
        // and would otherwise build up from frame to frame.
        guest_mat3_copy(rdram, root, transforms[g]);
        for (std::uint32_t i = 0; i < 3; ++i) write_f32(rdram, transforms[g] + kTransformPosition + 4 * i, q[i]);
    }
    float s[3];
    bool fixed = false;
    glow_scales(car, s, fixed);
    // 0x18 is the start of row 2, so only the forward row is stretched and the glow changes length
    // but not width.
    scale_floats(rdram, transforms[0] + 0x18, 3, s[0]);
    scale_floats(rdram, transforms[1] + 0x18, 3, s[1]);
    if (fixed) {
        guest_mat3_scale(rdram, transforms[2], transforms[2], s[2]);
    } else {
        // Six floats are the side and up rows, so glow 2 changes its cross-section while its
        // length stays. The fixed case scales all nine instead.
        scale_floats(rdram, transforms[2], 6, s[2]);
    }
    for (std::uint32_t i = 0; i < 3; ++i) car.set_drawn_bit(glows[i], true, were_not_drawn[i]);
}

// Leaves the node alone when it already has the wanted kind.
void set_kind_when_different(std::uint8_t* rdram, std::int32_t node, std::uint16_t current, std::uint16_t wanted) {
    if (wanted != current) guest_scene_node_set_kind(rdram, node, wanted);
}

// Decides where part B shows. While fading out, its colours take the fade level as alpha,
// replacing the one update_body gave them, until the level falls below 17 and the part is hidden
// in all views. Otherwise the view count, race state and camera decide.
void update_part_b(const Vehicle& car, std::int32_t part_b, std::uint32_t level, std::uint32_t p0, std::uint32_t p1) {
    std::uint8_t* rdram = car.rdram;
    if (mem_s8(rdram, car.record + vehicle::kPartBFadeOut) != 0) {
        if (level < 17) {
            guest_scene_node_set_flags(rdram, part_b, 1, kAllViews);
        } else {
            guest_scene_node_set_colour(rdram, part_b, with_alpha(p0, static_cast<std::uint8_t>(level)));
            guest_scene_node_set_colour_b(rdram, part_b, with_alpha(p1, static_cast<std::uint8_t>(level)));
        }
        return;
    }
    const std::int16_t views = mem_s16(rdram, g_view_count.address);
    if ((car.game_type == 4 || car.game_type == 6) && views >= 3) {
        guest_scene_node_set_flags(rdram, part_b, 1, kAllViews);
    } else if ((mem_u32(rdram, g_game_mode.address) & kRaceStartBits) != 0 &&
               mem_u8(rdram, g_part_b_race_hide.address) != 0) {
        guest_scene_node_set_flags(rdram, part_b, 1, kAllViews);
    } else if (car.own_view() < 0 || car.camera() >= 2) {
        // With no view of its own, or with camera mode 2 and up, part B is visible to everyone;
        // the remaining case hides it from the vehicle's own view only.
        guest_scene_node_clear_flags(rdram, part_b, 0, kAllViews);
    } else {
        guest_scene_node_set_flags(rdram, part_b, 1, 1u << (static_cast<std::uint32_t>(car.own_view()) & 31u));
    }
}

// Part A appears only in camera mode 1 with fewer than two views; every other combination hides it
// in all views.
void update_part_a(const Vehicle& car, std::int32_t part_a, bool was_not_drawn) {
    std::uint8_t* rdram = car.rdram;
    if (car.camera() != 1 || mem_s16(rdram, g_view_count.address) >= 2) {
        guest_scene_node_set_flags(rdram, part_a, 1, kAllViews);
        return;
    }
    // Handle entries are spaced three per vehicle, so vehicle 2 uses entry 7.
    const std::uint16_t wanted = mem_u16(rdram, object_handle_entry(3 * car.v + 1));
    set_kind_when_different(rdram, part_a, static_cast<std::uint16_t>(guest_scene_node_kind(rdram, part_a)), wanted);
    const auto view = static_cast<std::uint32_t>(car.own_view()) & 31u;
    // The per-view flags begin at bit 8: view 1 tests 0x200. The flag is cleared only if it is
    // set.
    if ((guest_scene_node_flags(rdram, part_a) & (0x100u << view)) != 0)
        guest_scene_node_clear_flags(rdram, part_a, 0, 1u << view);
    car.set_drawn_bit(part_a, false, was_not_drawn);
}

// Runs the whole body update in order: sample old node states, glow, colours, then shape and
// visibility. The special form, the cheat shape and the front end each leave early, so the steps
// after those returns apply only to the normal race shape.
void update_body(const Vehicle& car, std::uint32_t object) {
    std::uint8_t* rdram = car.rdram;
    const std::int16_t body = mem_s16(rdram, object + go::kNode);
    const auto shape = static_cast<std::uint16_t>(guest_scene_node_kind(rdram, body));
    // Both drawn states are taken before anything below changes node flags; the blink steps at the
    // end depend on them.
    const bool body_was_not_drawn = guest_scene_node_not_drawn(rdram, body);
    const bool part_a_was_not_drawn = guest_scene_node_not_drawn(rdram, car.part(kModelPartA));
    const bool special_form = (car.flags() & 0x10u) != 0;
    if (mem_u8(rdram, car.race + race::kModel) == kGlowModel) update_glow(car, special_form);

    std::uint32_t colour = ground_colour(car);
    // The old colour has to be saved before the next write replaces it. What is stored is the
    // ground colour before the alpha changes below.
    write_u32(rdram, car.record + vehicle::kPreviousBodyColour, mem_u32(rdram, car.record + vehicle::kBodyColour));
    write_u32(rdram, car.record + vehicle::kBodyColour, colour);
    const auto track = static_cast<std::uint32_t>(static_cast<std::int32_t>(mem_s8(rdram, g_current_track.address)));
    std::uint32_t p0 = mem_u32(rdram, kTrackPartColours + 8 * track);
    std::uint32_t p1 = mem_u32(rdram, kTrackPartColours + 8 * track + 4);
    const std::uint32_t level = next_fade_level(car);
    p0 = with_alpha(p0, static_cast<std::uint8_t>(level));
    p1 = with_alpha(p1, static_cast<std::uint8_t>(level));
    if (car.game_type == 2 && car.v > 0) {
        // Only the body becomes translucent here; part B keeps the fade level as its alpha. The
        // type 6 case instead gives one alpha to all three colours.
        colour = with_alpha(colour, 0x80);
    } else if (car.type_six_alpha()) {
        const std::uint8_t alpha = mem_u8(rdram, car.record + vehicle::kTypeSixAlpha);
        colour = with_alpha(colour, alpha);
        p0 = with_alpha(p0, alpha);
        p1 = with_alpha(p1, alpha);
    } else {
        colour = with_alpha(colour, 0xFF);
    }
    guest_model_set_colour(rdram, static_cast<std::int32_t>(car.v), colour);
    const std::int32_t part_a = car.part(kModelPartA);
    const std::int32_t part_b = car.part(kModelPartB);
    guest_scene_node_set_colour(rdram, part_b, p0);
    guest_scene_node_set_colour_b(rdram, part_b, p1);

    if (special_form) {
        // Clearing the flag means that, once the form ends, the front end looks the cheat shape up
        // again if its switch is still on.
        write_u8(rdram, car.record + vehicle::kCheatShape, 0);
        set_kind_when_different(rdram, body, shape,
                                guest_vehicle_shape_handle(rdram, static_cast<std::int32_t>(car.v), kSpecialFormModel));
        guest_scene_node_set_flags(rdram, part_a, 1, kAllViews);
        guest_scene_node_set_flags(rdram, part_b, 1, kAllViews);
        guest_object_node_show_in_view(rdram, object, car.own_view(), true);
        return;
    }
    // The cheat shape is switched on or off only in the front end; a race keeps the flag it
    // started with, unless the special form clears it.
    const bool front_end = (mem_u32(rdram, g_game_mode.address) & kFrontEndBit) != 0;
    if (front_end) {
        const bool cheat = mem_u8(rdram, g_cheat_switch_2.address) != 0;
        const bool in_use = mem_s8(rdram, car.record + vehicle::kCheatShape) != 0;
        if (cheat && !in_use) {
            const auto last = static_cast<std::int8_t>(mem_u8(rdram, g_resource_slot_count.address) - 1);
            const std::int32_t handle = guest_object_def_find(rdram, car.ctx, kCheatShapeName, 0, last);
            // A result of -1 is stored as 0xFFFF, the value tested below before the shape is
            // applied. The flag is set even then, so the search is not repeated each frame.
            write_u16(rdram, g_cheat_body_handle.address, static_cast<std::uint16_t>(handle));
            write_u8(rdram, car.record + vehicle::kCheatShape, 1);
        } else if (!cheat && in_use) {
            write_u8(rdram, car.record + vehicle::kCheatShape, 0);
        }
    }
    if (mem_s8(rdram, car.record + vehicle::kCheatShape) != 0) {
        const std::uint16_t cheat_shape = mem_u16(rdram, g_cheat_body_handle.address);
        if (cheat_shape != 0xFFFFu) set_kind_when_different(rdram, body, shape, cheat_shape);
        guest_scene_node_set_flags(rdram, part_a, 1, kAllViews);
        guest_scene_node_set_flags(rdram, part_b, 1, kAllViews);
        guest_object_node_show_in_view(rdram, object, car.own_view(), car.camera() >= 2);
        return;
    }
    // In the front end the colours and glow are already up to date, but the body shape and the
    // visibility of the parts are left alone.
    if (front_end) return;
    guest_object_node_show_in_view(rdram, object, car.own_view(), car.camera() >= 2);
    update_part_b(car, part_b, level, p0, p1);
    // Returns the body to its model's shape, which also undoes a special form or cheat shape from
    // an earlier frame.
    set_kind_when_different(
        rdram, body, shape,
        guest_vehicle_shape_handle(rdram, static_cast<std::int32_t>(car.v), mem_u8(rdram, car.race + race::kModel)));
    car.set_drawn_bit(body, true, body_was_not_drawn);
    update_part_a(car, part_a, part_a_was_not_drawn);
}

// Takes v as already checked against the vehicle count; both callers do so first.
Vehicle vehicle_of(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t v) {
    return {rdram, ctx, v, vehicle_record(v), vehicle_race_record(v), mem_u32(rdram, g_game_type.address)};
}

}  // namespace

void vehicle_body_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t object = arg_u32(rdram, ctx, 0);
    // A zero in the low 16 bits of a1 asks for removal: the node is hidden, the routine cleared
    // and the node field set to 0xFFFF. That reads back as -1, so a second removal finds no node
    // to hide.
    if (static_cast<std::uint16_t>(arg_u32(rdram, ctx, 1)) == 0) {
        const std::int16_t node = mem_s16(rdram, object + go::kNode);
        if (node >= 0) guest_scene_node_set_flags(rdram, node, 1, kAllViews);
        write_u32(rdram, object + go::kRoutine, 0);
        write_u16(rdram, object + go::kNode, 0xFFFFu);
        return;
    }
    // A negative vehicle number turns into a huge unsigned value, so the single comparison below
    // rejects it along with those that are too large.
    const auto v = static_cast<std::uint32_t>(mem_s16(rdram, object + go::kVehicle));
    if (v >= kVehicleCount) return;
    update_body(vehicle_of(rdram, ctx, v), object);
}

// The vehicle number arrives in register s5 instead of an argument, and a non-zero a0 hides the
// glows. The model check made in update_body does not apply on this route.
void vehicle_glow_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const auto v = static_cast<std::uint32_t>(static_cast<std::int16_t>(ctx->r[runtime::kS5]));
    if (v >= kVehicleCount) return;
    update_glow(vehicle_of(rdram, ctx, v), arg_u32(rdram, ctx, 0) != 0);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kVehicleBodyRows[] = {
    {routine::vehicle_glow_update, vehicle_glow_update, 0},
    {routine::vehicle_body_update, vehicle_body_update, 0},
};

}  // namespace

runtime::GuestFunctionRows vehicle_body_rows() { return kVehicleBodyRows; }

}  // namespace game
