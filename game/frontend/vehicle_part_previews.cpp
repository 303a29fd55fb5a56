// Body and wheel pieces ride on the vehicle through an anchor node that shares the vehicle's
// transform: every part node is a child of the anchor, placed on the body or on a wheel in the
// vehicle's own frame. A slot's node is made again only when the player's choice for its kind
// changes, so browsing the values of an item swaps one model while the others stay. The light
// sets turn with the vehicle so its parts stay lit from the same side of the screen as it spins.
// Leaving every part item hides every piece and takes it off the anchor; they are freed with the
// screen.
#include "game/frontend/vehicle_part_previews.h"

#include <array>

#include "game/core_services/game_objects.h"
#include "game/core_services/scene_nodes.h"
#include "game/frontend/scene_calls.h"
#include "game/frontend/vehicle_setup_items.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

namespace ps = part_slot;

constexpr std::uint32_t kVehicles = 13;
constexpr std::uint32_t kNameBytes = 32;

// A light set: ambient colour, then two directional lights, the first one's direction at +16.
constexpr std::uint32_t kLightSetBytes = 40;
constexpr std::uint32_t kLightDirection = 16;
constexpr std::uint32_t kNormalLights = 0;
constexpr std::uint32_t kHighlightedLights = kLightSetBytes;
constexpr std::uint16_t kTwoLights = 2;
constexpr float kLightLength = 10.0f;

// ModelRecord halfwords: the main node and the four wheels.
constexpr std::uint32_t kMainNode = 2;
constexpr std::uint32_t kWheelFrontLeft = 30;
constexpr std::uint32_t kWheelFrontRight = 34;
constexpr std::uint32_t kWheelRearLeft = 38;
constexpr std::uint32_t kWheelRearRight = 42;

// Per part kind: the table of the players' choices (5 rows x 13), how many variants there are,
// and the item whose values choose them, under which its piece pulses.
struct PartKind {
    std::uint32_t table;
    std::int32_t variants;
    std::uint32_t item;
};
constexpr std::array<PartKind, 5> kKinds{{
    {kRowDefaultsColumn1, 5, 3},
    {kRowDefaultsColumn3, 3, 5},
    {kRowDefaultsColumn0, 3, 2},
    {kRowDefaultsColumn2, 4, 4},
    {kItemOneValues, 2, 1},
}};

// Where each slot sits: on the body, or on a wheel (ModelRecord offset), turned about Y by the
// turn at that offset from kFePartWheelTurns (none: kNoTurn).
constexpr std::uint32_t kOnBody = 0;
constexpr std::uint32_t kNoTurn = ~0u;
struct Placement {
    std::uint32_t wheel;
    std::uint32_t turn;
};
constexpr std::array<Placement, kPartSlots> kPlacements{{
    {kOnBody, kNoTurn},
    {kOnBody, kNoTurn},
    {kWheelFrontLeft, 0},
    {kWheelFrontRight, kNoTurn},
    {kWheelRearRight, kNoTurn},
    {kWheelRearLeft, 4},
    {kWheelFrontLeft, 0},
    {kWheelFrontRight, kNoTurn},
    {kWheelRearRight, kNoTurn},
    {kWheelRearLeft, 4},
    {kOnBody, kNoTurn},
}};

std::uint32_t slot_address(std::uint32_t j) { return g_fe_preview_nodes.address + ps::kBytes * j; }

// The address of node `node`'s NodeTransform, 0 when it has none in guest RAM.
std::uint32_t transform_of(const std::uint8_t* rdram, std::int32_t node) {
    if (!is_scene_node(node)) return 0;
    const std::uint32_t transform = mem_u32(rdram, scene_node_address(node) + scene_node::kTransform);
    return runtime::guest_ram_bytes_from(transform) >= kTransformBytes ? transform : 0;
}

std::int8_t truncated(float value) {
    return static_cast<std::int8_t>(
        runtime::guest_convert_to_s32(static_cast<double>(value), runtime::GuestRoundingMode::TowardZero));
}

void hide_everywhere(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t node) {
    GuestCall(rdram, ctx).s32(node).u32(1).u32(kAllViews).call(routine::scene_node_set_flags);
}

// The anchor shares the vehicle's transform; made once, it is never drawn itself.
std::int32_t anchor(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t vehicle_transform) {
    std::int32_t node = mem_s32(rdram, g_fe_part_anchor_node.address);
    if (node == kNoNode) {
        const std::uint32_t definition = scene_calls::find_definition(rdram, ctx, kFePartAnchorName);
        node = static_cast<std::int32_t>(GuestCall(rdram, ctx)
                                             .u32(definition)
                                             .u32(vehicle_transform)
                                             .u32(kAllViews)
                                             .s32(-1)
                                             .u32(0)
                                             .call(routine::scene_node_create_masked));
        write_u32(rdram, g_fe_part_anchor_node.address, static_cast<std::uint32_t>(node));
        if (is_scene_node(node)) hide_everywhere(rdram, ctx, node);
    }
    if (is_scene_node(node) && vehicle_transform != 0)
        write_u32(rdram, scene_node_address(node) + scene_node::kTransform, vehicle_transform);
    return node;
}

void light_sets(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t vehicle_transform, float pulse) {
    const std::uint32_t lights = g_fe_part_lights.address;
    write_u8(rdram, lights + kHighlightedLights, static_cast<std::uint8_t>(truncated(255.0f * pulse)));
    runtime::GuestStackFrame frame(ctx, 12);
    GuestCall(rdram, ctx)
        .u32(kFePartLightVector)
        .u32(frame.address())
        .u32(vehicle_transform)
        .call(routine::vec3_transform_mat3);
    for (std::uint32_t i = 0; i < 3; ++i) {
        const auto component =
            static_cast<std::uint8_t>(truncated(kLightLength * mem_f32(rdram, frame.address(4 * i))));
        write_u8(rdram, lights + kNormalLights + kLightDirection + i, component);
        write_u8(rdram, lights + kHighlightedLights + kLightDirection + i, component);
    }
}

// Makes the slot's node again for `variant` (-1: none), hidden until it is placed and shown.
void replace_node(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t slot, std::uint32_t kind,
                  std::int32_t variant) {
    const std::int32_t old = mem_s16(rdram, slot + ps::kNode);
    if (old != kNoNode) GuestCall(rdram, ctx).s32(old).call(routine::scene_node_free_single);
    std::int32_t node = kNoNode;
    if (variant >= 0) {
        runtime::GuestStackFrame name(ctx, kNameBytes);
        GuestCall(rdram, ctx)
            .u32(name.address())
            .u32(mem_u32(rdram, kFePartNameFormats + 4 * kind))
            .s32(variant + 1)
            .call(routine::sprintf);
        const std::uint32_t definition = scene_calls::find_definition(rdram, ctx, name.address());
        node = static_cast<std::int16_t>(
            GuestCall(rdram, ctx).u32(definition).u32(slot + ps::kMatrix).s32(-1).u32(0).call(routine::scene_node_add));
        if (node != kNoNode) hide_everywhere(rdram, ctx, node);
    }
    write_u16(rdram, slot + ps::kNode, static_cast<std::uint16_t>(node));
    write_u16(rdram, slot + ps::kVariant, static_cast<std::uint16_t>(variant));
}

void place(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t slot, std::uint32_t model,
           const Placement& placement, float scale) {
    const std::uint32_t matrix = slot + ps::kMatrix;
    if (placement.wheel == kOnBody) {
        GuestCall(rdram, ctx).u32(kIdentityMatrix).u32(matrix).f32(scale).call(routine::mat3_scale);
        scene_calls::place(rdram, slot + ps::kPosition, 0.0f, mem_f32(rdram, kFePartPulse), 0.0f);
        return;
    }
    const std::uint32_t wheel = transform_of(rdram, mem_s16(rdram, model + placement.wheel));
    if (wheel == 0) return;
    GuestCall(rdram, ctx).u32(wheel).u32(matrix).f32(scale).call(routine::mat3_scale);
    for (std::uint32_t i = 0; i < 3; ++i)
        write_f32(rdram, slot + ps::kPosition + 4 * i, mem_f32(rdram, wheel + kTransformPosition + 4 * i));
    if (placement.turn != kNoTurn)
        GuestCall(rdram, ctx)
            .f32(mem_f32(rdram, kFePartWheelTurns + placement.turn))
            .u32(matrix)
            .call(routine::mat3_rotate_y);
}

void show_parts(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t p, std::uint32_t model, std::uint32_t item) {
    const std::uint32_t choice = mem_u8(rdram, g_fe_vehicle_choice.address + p);
    const std::uint32_t vehicle_transform = transform_of(rdram, mem_s16(rdram, model + kMainNode));
    const auto parent = static_cast<std::int16_t>(anchor(rdram, ctx, vehicle_transform));
    GuestCall pulse_call(rdram, ctx);
    pulse_call.call(routine::ui_pulse_get);
    const float pulse = pulse_call.result_f32();
    if (vehicle_transform != 0) light_sets(rdram, ctx, vehicle_transform, pulse);
    const float pulse_depth = mem_f32(rdram, kFePartPulse);
    for (std::uint32_t j = 0; j < kPartSlots; ++j) {
        const std::uint32_t slot = slot_address(j);
        const std::int32_t kind = mem_s16(rdram, kFePartSlotKinds + 2 * j);
        const bool has_variant = kind >= 0 && kind < static_cast<std::int32_t>(kKinds.size());
        std::int32_t variant = kNoNode;
        bool pulsing = false;
        if (has_variant) {
            const PartKind& k = kKinds[static_cast<std::uint32_t>(kind)];
            variant = mem_u8(rdram, item_byte_at(k.table, p, choice)) % k.variants;
            pulsing = item == k.item;
        }
        const float scale = pulsing ? 1.0f + pulse_depth * pulse : 1.0f;
        if (variant != mem_s16(rdram, slot + ps::kVariant))
            replace_node(rdram, ctx, slot, static_cast<std::uint32_t>(kind), variant);
        place(rdram, ctx, slot, model, kPlacements[j], scale);
        const std::int32_t node = mem_s16(rdram, slot + ps::kNode);
        if (node == kNoNode) continue;
        GuestCall(rdram, ctx).s32(node).s32(parent).call(routine::scene_node_reparent);
        GuestCall(rdram, ctx).s32(node).u32(0).u32(1u << p).call(routine::scene_node_clear_flags);
        GuestCall(rdram, ctx)
            .s32(node)
            .u32(kTwoLights)
            .u32(g_fe_part_lights.address + (pulsing ? kHighlightedLights : kNormalLights))
            .call(routine::scene_node_set_extra);
    }
}

void hide_parts(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (std::uint32_t j = 0; j < kPartSlots; ++j) {
        const std::int32_t node = mem_s16(rdram, slot_address(j) + ps::kNode);
        if (node == kNoNode) continue;
        hide_everywhere(rdram, ctx, node);
        GuestCall(rdram, ctx).s32(node).s32(-1).call(routine::scene_node_reparent);
    }
}

}  // namespace

void overlay_a_func_8039E444(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (mem_s16(rdram, g_player_count.address) >= 2 || mem_s32(rdram, g_game_type.address) == kGameTypeTimeTrial)
        return;
    // The slots are the single player's: any other player has none.
    const auto p = static_cast<std::uint32_t>(ctx->r[runtime::kS6]);
    if (p != 0) return;
    const std::uint32_t item = vehicle_setup_item_under_cursor(rdram, p);
    const bool part_item = mem_u8(rdram, g_fe_player_ready.address + p) == 0 && vehicle_setup_is_part_item(item);
    // Pieces are placed on the vehicle's nodes: until its model is made they stay away.
    const std::uint32_t choice = mem_u8(rdram, g_fe_vehicle_choice.address + p);
    const std::uint32_t model = model_record(static_cast<std::int32_t>(kVehicles * p + choice));
    if (part_item && choice < kVehicles && mem_u32(rdram, model) != 0) {
        show_parts(rdram, ctx, p, model, item);
    } else {
        hide_parts(rdram, ctx);
    }
}

namespace {
constexpr std::array<runtime::GuestFunctionRow, 1> kRows{{
    {routine::overlay_a_func_8039E444, overlay_a_func_8039E444, 0},
}};
}  // namespace

runtime::GuestFunctionRows vehicle_part_preview_rows() { return kRows; }

}  // namespace game
