// Without the memory expansion the first six tracks use the core services' simple effect. A glow
// (at most one per vehicle, fewer than four players) is a game object whose glow record gives its
// node a transform at the vehicle; a new glow frees the old glow's node first. A spark takes the
// next of the fifty transform records the race load took, whatever became of the spark that used
// it before, and its node's scale is the strength, which also picks the sound.
#include "game/system_services/scene/effect_objects.h"

#include <cstring>

#include "game/core_services/game_objects.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/scene/transform_slots.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace go = game_object;

// Builds short-lived effects in guest memory through one entry, effect_object_spawn. A call either
// hands over to the simple effect and ends, or makes an optional glow, then a spark, then an
// optional sound. Both makers work in the same order: take a game object, fill its fields and a
// transform, create a scene node on that transform, and push the object on the global object list.
// Glow state sits in a record per vehicle and is replaced in place, while sparks share a ring of
// transform records whose next index is kept in g_effect_slot_next.
constexpr std::int32_t kLastSmallTrack = 5;
constexpr std::int32_t kMostGlowPlayers = 4;
// A record is a node word, a matrix at 0x04, a position at 0x28, two bytes at 0x34 and 0x35 and a
// word at 0x38. The matrix takes 36 bytes and the position 12, and 0x38 plus 4 gives the 60.
constexpr std::uint32_t kGlowRecordSize = 60;
constexpr std::uint32_t kGlowMatrix = 0x04;
constexpr std::uint32_t kGlowPosition = 0x28;
constexpr std::uint32_t kGlowLevel = 0x34;
constexpr std::uint32_t kGlowFade = 0x35;
constexpr std::uint32_t kGlowParameterField = 0x38;
constexpr std::uint8_t kGlowStartLevel = 240;
// This id and the next are indices into the object handle table, not handles: 163 reads the
// halfword at byte offset 326.
constexpr std::int32_t kGlowId = 163;
constexpr std::int32_t kSparkId = 164;
constexpr std::uint32_t kGlowFlags = 0x42000;
constexpr std::uint32_t kSparkFlags = 0x50000;
constexpr std::uint32_t kSoundStrong = 45;
constexpr std::uint32_t kSoundMiddle = 69;
constexpr std::uint32_t kSoundWeak = 47;
constexpr float kSoundRange = 400.0f;

std::uint16_t handle_of(const std::uint8_t* rdram, std::int32_t id) {
    return runtime::mem_u16(rdram, g_object_handle_table.address + 2 * static_cast<std::uint32_t>(id));
}

void link_object(std::uint8_t* rdram, std::uint32_t object) {
    // The old head goes into the object's next field before the head is replaced. In the other
    // order the object would point at itself and the rest of the list would be lost.
    write_u32(rdram, object + go::kNext, mem_u32(rdram, g_object_list.address));
    write_u32(rdram, g_object_list.address, object);
}

void copy_words(std::uint8_t* rdram, std::uint32_t to, std::uint32_t from, std::uint32_t words) {
    for (std::uint32_t k = 0; k < words; ++k) write_u32(rdram, to + 4 * k, mem_u32(rdram, from + 4 * k));
}

// A float argument has to travel as its bit pattern: 400.0f becomes 0x43C80000, where a plain
// conversion to an integer would pass 400.
std::uint32_t float_bits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

void spawn_glow(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t v) {
    const std::uint32_t object = GuestCall(rdram, ctx).call(routine::object_alloc);
    if (object == 0 || v < 0 || v >= static_cast<std::int32_t>(kVehicleCount)) return;
    const auto u = static_cast<std::uint32_t>(v);
    write_u32(rdram, object + go::kRoutine, routine::effect_flash_update);
    write_u16(rdram, object + go::kVehicle, static_cast<std::uint16_t>(v));
    write_u32(rdram, object + go::kTimer, mem_u32(rdram, g_race_clock.address));
    const std::uint32_t glow = g_effect_objects.address + kGlowRecordSize * u;
    GuestCall(rdram, ctx).u32(kIdentityMatrix).u32(glow + kGlowMatrix).call(routine::mat3_copy);
    copy_words(rdram, glow + kGlowPosition, vehicle_record(u) + vehicle::kPosition, 3);
    // The record's first word still names the previous glow's node here. It is read and freed
    // before the new index overwrites it, or the record would lose its reference to that node.
    const auto old = static_cast<std::int32_t>(mem_u32(rdram, glow));
    if (old != kNoNode) GuestCall(rdram, ctx).s32(old).u32(0).u32(0).call(routine::scene_node_free_recursive);
    const auto node = static_cast<std::int16_t>(GuestCall(rdram, ctx)
                                                    .u32(handle_of(rdram, kGlowId))
                                                    .u32(glow + kGlowMatrix)
                                                    .s32(kNoNode)
                                                    .u32(kGlowFlags)
                                                    .call(routine::scene_node_create));
    // The 16-bit result is sign-extended into the word, so a returned 0xFFFF is stored as
    // 0xFFFFFFFF and compares equal to kNoNode at this vehicle's next glow.
    write_u32(rdram, glow, static_cast<std::uint32_t>(static_cast<std::int32_t>(node)));
    runtime::write_u8(rdram, glow + kGlowLevel, kGlowStartLevel);
    runtime::write_u8(rdram, glow + kGlowFade, 0);
    // Without a node there is no address for the colour; the rest of the record is filled and the
    // object linked all the same.
    if (is_scene_node(node))
        write_u32(rdram, scene_node_address(node) + scene_node::kColour, mem_u32(rdram, kEffectGlowColour));
    write_u32(rdram, glow + kGlowParameterField, mem_u32(rdram, kGlowParameter));
    link_object(rdram, object);
}

}  // namespace

void effect_object_spawn(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    // An address in both modes: at a vehicle it points to an s16 index, otherwise to three
    // position words.
    const std::uint32_t where = arg_u32(rdram, ctx, 0);
    const bool at_vehicle = arg_u32(rdram, ctx, 1) != 0;
    const float strength = runtime::arg_f32_bits(rdram, ctx, 2);
    const bool with_sound = arg_u32(rdram, ctx, 3) != 0;
    const std::int32_t track = runtime::mem_s8(rdram, g_current_track.address);
    // Tracks 0 to 5 take the simple effect when g_ram_expanded is 0. Track 6 or a negative track
    // goes on to the full one.
    if (runtime::mem_u8(rdram, g_ram_expanded.address) == 0 && track >= 0 && track <= kLastSmallTrack) {
        GuestCall(rdram, ctx).s32(runtime::mem_s16(rdram, where)).call(routine::vehicle_effect_spawn);
        return;
    }
    // Three players still get a glow, four do not. The glow comes on top of the spark, and failing
    // to get an object for it does not stop the spark.
    if (at_vehicle && runtime::mem_s16(rdram, g_player_count.address) < kMostGlowPlayers)
        spawn_glow(rdram, ctx, runtime::mem_s16(rdram, where));

    const std::uint32_t object = GuestCall(rdram, ctx).call(routine::object_alloc);
    // Without an object there is no spark and no sound, and the ring index stays where it was. A
    // glow made above remains.
    if (object == 0) return;
    const std::int32_t slot = runtime::mem_s16(rdram, g_effect_slot_next.address);
    // A stored index outside 0 to 49 falls back to 0, which keeps the read of the pointer table
    // within its entries.
    const std::uint32_t index =
        slot >= 0 && slot < static_cast<std::int32_t>(kPartTransformCount) ? static_cast<std::uint32_t>(slot) : 0;
    const std::uint32_t t = mem_u32(rdram, g_part_transforms.address + 4 * index);
    GuestCall(rdram, ctx).u32(kIdentityMatrix).u32(t).call(routine::mat3_copy);
    write_u32(rdram, object + go::kRoutine, routine::effect_puff_update);
    write_u32(rdram, object + go::kTimer, mem_u32(rdram, kSparkParameter));
    if (at_vehicle) {
        const std::int32_t v = runtime::mem_s16(rdram, where);
        write_u16(rdram, object + go::kVehicle, static_cast<std::uint16_t>(v));
        if (v >= 0 && v < static_cast<std::int32_t>(kVehicleCount))
            copy_words(rdram, t + kTransformPosition,
                       vehicle_record(static_cast<std::uint32_t>(v)) + vehicle::kPosition, 3);
    } else {
        // 0xFFFF is -1 when read as an s16, outside the range of vehicle indices, so the object
        // names no vehicle.
        write_u16(rdram, object + go::kVehicle, 0xFFFFu);
        copy_words(rdram, t + kTransformPosition, where, 3);
    }
    write_u16(rdram, object + go::kFrame, 0);
    const auto node = static_cast<std::int16_t>(GuestCall(rdram, ctx)
                                                    .u32(handle_of(rdram, kSparkId))
                                                    .u32(t)
                                                    .s32(kNoNode)
                                                    .u32(kSparkFlags)
                                                    .call(routine::scene_node_create));
    // A spark's node index is kept in the object itself as 16 bits, unlike a glow's, which is a
    // word in the vehicle's glow record.
    write_u16(rdram, object + go::kNode, static_cast<std::uint16_t>(node));
    link_object(rdram, object);
    if (is_scene_node(node)) runtime::write_f32(rdram, scene_node_address(node) + scene_node::kScale, strength);
    // Advances from the checked index, not the stored one: 12 leads to 13, 49 wraps to 0, and a
    // stored value out of range leads to 1.
    write_u16(rdram, g_effect_slot_next.address,
              static_cast<std::uint16_t>(index + 1 == kPartTransformCount ? 0 : index + 1));
    if (!with_sound) return;
    // Both limits are inclusive: 1.0 gives 45, 0.5 gives 69 and 0.49 gives 47.
    const std::uint32_t sound = strength >= 1.0f ? kSoundStrong : (strength >= 0.5f ? kSoundMiddle : kSoundWeak);
    if (runtime::mem_u8(rdram, g_sound_effects_enabled.address) == 0) return;
    // The position is passed as an address inside the spark's transform record, and the node index
    // is sign-extended, so a missing node arrives as 0xFFFFFFFF.
    GuestCall(rdram, ctx)
        .u32(t + kTransformPosition)
        .u32(kSoundOrigin)
        .u32(float_bits(kSoundRange))
        .u32(0)
        .u32(float_bits(1.0f))
        .u32(float_bits(0.0f))
        .u32(sound)
        .u32(static_cast<std::uint32_t>(static_cast<std::int32_t>(node)))
        .u32(0)
        .u32(128)
        .call(routine::sound_play_at);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kEffectObjectRows[] = {
    {routine::effect_object_spawn, effect_object_spawn, 0},
};

}  // namespace

runtime::GuestFunctionRows effect_object_rows() { return kEffectObjectRows; }

}  // namespace game
