// A part kind is chosen by the first of the 122 prefixes that begins the name, so the table's
// order decides between prefixes that begin one another. Variant tags in a name keep a part to
// one of the track's two variants. An instance takes a pooled record and, when asked for, a
// transform and a scene node; a kind flagged for it gets a game object running the kind's update
// routine, which finds its instance in the object's owner word, and per-type data: a record of
// its type's table during a race, a slice of the type's static data at set-up.
//
// Open points settled here: an instance that gets no scene node (a crowded race) holds -1 as its
// node, keeps its own translation as its world position and skips every step that works on a
// node; with all sixteen type-5 records taken an instance gets no record (0); an empty link pool
// builds the instance without its link; object-transform indices stop at the index byte's last
// value, the last record shared, with one record per race.
#include "game/system_services/scene/model_instances.h"

#include <cstdio>

#include "game/core_services/game_objects.h"
#include "game/core_services/guest_lists.h"
#include "game/core_services/resource_chunks.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/string_search.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/scene/model_placement.h"
#include "game/system_services/scene/scene_node_relations.h"
#include "game/system_services/scene/transform_slots.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace pk = part_kind;
namespace mi = model_instance;

// Builds instance records for named parts and finishes them in a separate update step.
// model_instance_build finds the kind; build_instance then filters the request, takes a pool
// record, fills it and lets place_instance attach a transform and node. In a running race it goes
// straight on to model_instance_update, which expects the instance in S1; outside a race it stops
// there and the update runs through its own entry. The update rereads kind, node, handle index and
// flags from the record, so these must be written first. Counters and data pointers live in guest
// memory and carry over between calls.
constexpr std::uint32_t kModeNoDetail = 0x8;
constexpr std::uint32_t kModeRaceRunning = 0x400000;
constexpr std::int32_t kGameTypeNoGroup4 = 2;
constexpr std::int32_t kGameTypeLinked = 6;
constexpr std::int32_t kGroupDropped = 4;
constexpr std::int32_t kGroupHidden = 6;
// The same group number as kGroupDropped: group 4 can be dropped by build_instance for one game
// type, and otherwise gets an object transform in set_type_data.
constexpr std::int32_t kGroupTransformed = 4;
constexpr std::int32_t kTypeFlagged = 4;
constexpr std::int32_t kTypeRecords = 5;
constexpr std::int32_t kTypeTagged = 6;
constexpr std::int32_t kTypeNoStatic = 7;
constexpr std::uint32_t kTypeCount = 8;
// As a parent, -2 is a request to look the parent up by position, not a node index. place_instance
// replaces it before the node is created.
constexpr std::int32_t kRegionParent = -2;
constexpr float kFromDefinition = -1.0f;
constexpr float kSmallRadius = 50.0f;
constexpr std::uint32_t kSmallNodeFlag = 0x20;
constexpr std::uint32_t kNoParentNodeFlag = 0x40000;
constexpr std::uint32_t kTaggedNodeFlags = 0x52000;
constexpr std::uint32_t kTagLength = 4;
constexpr std::uint32_t kPartEntrySize = 36;
constexpr std::uint32_t kPartEntryHandle = 0x20;
constexpr std::uint32_t kPartEntryFlags = 0x10;
constexpr std::uint32_t kPartEntryHidden = 0x10;
constexpr std::uint32_t kTypeRecordCount = 16;
constexpr std::uint32_t kTypeRecordSize = 136;
// The taken mark is a halfword that fills the last two bytes of a record: 0x86 plus 2 is 136.
constexpr std::uint32_t kTypeRecordTaken = 0x86;
constexpr std::uint32_t kShapeSize = 32;
constexpr std::uint32_t kLastTransformIndex = 0xFF;
constexpr std::uint32_t kLinkOwner = 4;

// Does no range check of its own. The loop in matching_kind stays below the kind count, and
// update_instance tests the index it reads from a record.
std::uint32_t kind_entry(std::int32_t kind) { return kCoursePartTypes + pk::kSize * static_cast<std::uint32_t>(kind); }

// Types are read as signed bytes, so both ends need the test before a type may index the tables of
// eight entries.
bool valid_type(std::int32_t type) { return type >= 0 && type < static_cast<std::int32_t>(kTypeCount); }

bool holds_tag(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t name, std::uint32_t tag) {
    // Tag strings lie four bytes apart, so tag 2 is the string at offset 8.
    return GuestCall(rdram, ctx).u32(name).u32(kModelTagStrings + kTagLength * tag).call(routine::string_find) != 0;
}

std::int32_t matching_kind(const std::uint8_t* rdram, std::uint32_t name) {
    // The lowest matching index wins. With prefix AB at entry 3 and A at entry 7, the name ABC
    // gives 3; with the two swapped, A would win and AB could not be reached.
    for (std::int32_t k = 0; k < static_cast<std::int32_t>(pk::kCount); ++k) {
        const std::uint32_t prefix = mem_u32(rdram, kind_entry(k) + pk::kPrefix);
        const std::uint32_t length = runtime::guest_text_length(rdram, prefix);
        // An entry whose prefix address lies outside guest RAM has no text to compare and is
        // passed over.
        if (runtime::guest_ram_bytes_from(prefix) == 0) continue;
        if (guest_strncmp(rdram, name, prefix, length) == 0) return k;
    }
    return -1;
}

void raise_word(std::uint8_t* rdram, std::uint32_t address) { write_u32(rdram, address, mem_u32(rdram, address) + 1); }

void copy_words(std::uint8_t* rdram, std::uint32_t to, std::uint32_t from, std::uint32_t words) {
    for (std::uint32_t k = 0; k < words; ++k) write_u32(rdram, to + 4 * k, mem_u32(rdram, from + 4 * k));
}

float object_radius(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t handle) {
    // The call object is given a name because the radius is read from it after the call, as a
    // float result rather than an integer one.
    GuestCall call(rdram, ctx);
    call.u32(handle).call(routine::object_def_radius);
    return call.result_f32();
}

// The node steps of a placed instance: its parent, its node, its place relative to the parent.
void place_instance(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance, std::uint32_t kind,
                    std::uint32_t name, std::int32_t parent_arg, std::uint32_t position, bool is_placement,
                    std::uint32_t node_flags) {
    const std::uint32_t flags = mem_u16(rdram, kind + pk::kFlags);
    const std::int32_t type = mem_s8(rdram, kind + pk::kType);
    // For a placement, name is also the address of the placement record, which begins with the
    // name text. The offsets here therefore start from the same pointer that was matched as a
    // string.
    if (is_placement) {
        copy_words(rdram, instance + mi::kPosition, name + placement::kPosition, 3);
        GuestCall(rdram, ctx).u32(name + placement::kMatrix).u32(instance + mi::kMatrix).call(routine::mat3_copy);
    } else {
        copy_words(rdram, instance + mi::kPosition, position, 3);
        GuestCall(rdram, ctx).u32(kIdentityMatrix).u32(instance + mi::kMatrix).call(routine::mat3_copy);
    }
    std::int32_t parent = parent_arg;
    // The kind's no-parent flag comes before the region request, so such a kind skips the lookup
    // even when the caller passed -2. Other parent values go through unchanged.
    if ((flags & pk::kNoParent) != 0) {
        node_flags |= kNoParentNodeFlag;
        parent = kNoNode;
    } else if (parent == kRegionParent) {
        parent = static_cast<std::int16_t>(GuestCall(rdram, ctx).u32(position).call(routine::placement_region_find));
    }
    // Has to follow the steps above because it overrides them: type 6 drops the parent just found
    // and replaces a placement's rotation with the identity matrix. The position is kept.
    if (type == kTypeTagged) {
        parent = kNoNode;
        GuestCall(rdram, ctx).u32(kIdentityMatrix).u32(instance + mi::kMatrix).call(routine::mat3_copy);
        node_flags |= kTaggedNodeFlags;
    }
    std::int32_t node = kNoNode;
    // With two or more players, kinds flagged kNoNodeCrowded get no node. The record's node word
    // is not written then and keeps the kNoNode that build_instance stored.
    if (!(mem_s16(rdram, g_player_count.address) >= 2 && (flags & pk::kNoNodeCrowded) != 0)) {
        node = static_cast<std::int16_t>(GuestCall(rdram, ctx)
                                             .u32(mem_u32(rdram, instance + mi::kHandle))
                                             .u32(instance + mi::kMatrix)
                                             .s32(parent)
                                             .u32(node_flags)
                                             .call(routine::scene_node_create));
        write_u32(rdram, instance + mi::kNode, static_cast<std::uint32_t>(node));
    }
    // Turns the position into an offset by subtracting the parent's translation; the parent's
    // rotation plays no part. An instance at (100, 0, 50) under a parent at (90, 0, 20) ends up
    // with (10, 0, 30).
    if ((flags & pk::kRelativeToParent) != 0 && is_scene_node(parent)) {
        const std::uint32_t from =
            mem_u32(rdram, scene_node_address(parent) + scene_node::kTransform) + kTransformPosition;
        // The three floats need 12 bytes of guest RAM at the parent's transform; with fewer, the
        // position stays as it was.
        for (std::uint32_t k = 0; k < 3 && runtime::guest_ram_bytes_from(from) >= 12; ++k)
            write_f32(rdram, instance + mi::kPosition + 4 * k,
                      mem_f32(rdram, instance + mi::kPosition + 4 * k) - mem_f32(rdram, from + 4 * k));
    }
    if (!is_scene_node(node)) {
        copy_words(rdram, instance + mi::kWorldPosition, instance + mi::kPosition, 3);
        return;
    }
    // Type 4 models with a radius below 50 get an extra node flag: 49.9 sets it, 50 does not. The
    // handle is still the one found from the kind's object name, since build_instance swaps it
    // later.
    if (type == kTypeFlagged && object_radius(rdram, ctx, mem_u32(rdram, instance + mi::kHandle)) < kSmallRadius) {
        const std::uint32_t word = scene_node_address(node) + scene_node::kFlags;
        write_u32(rdram, word, mem_u32(rdram, word) | kSmallNodeFlag);
    }
    // Comes after the subtraction above, so the world position is worked out from the node once
    // its instance holds the final relative position.
    guest_scene_node_world_position(rdram, instance + mi::kWorldPosition, node);
}

std::uint32_t part_entry(const std::uint8_t* rdram, std::uint32_t index) {
    const std::uint32_t entry = mem_u32(rdram, g_model_part_table.address) + kPartEntrySize * index;
    // Returns 0 when the 36 bytes of the entry do not fit in guest RAM, and callers test for that
    // before using it.
    return runtime::guest_ram_bytes_from(entry) >= kPartEntrySize ? entry : 0;
}

// The first free record of the sixteen of type 5, taken; -1 when all are taken.
std::int32_t take_type_record(std::uint8_t* rdram) {
    const std::uint32_t records = mem_u32(rdram, g_model_type5_records.address);
    // The whole table, 16 times 136 or 2176 bytes, must lie in guest RAM; if not, the result is
    // the same -1 as for a full table.
    if (runtime::guest_ram_bytes_from(records) < kTypeRecordSize * kTypeRecordCount) return -1;
    for (std::uint32_t i = 0; i < kTypeRecordCount; ++i) {
        const std::uint32_t r = records + kTypeRecordSize * i;
        // A cleared mark is not enough: the first three words must also be 0xFFFFFFFF. A record
        // with one of them still set counts as in use.
        if (mem_s16(rdram, r + kTypeRecordTaken) == 0 && mem_u32(rdram, r) == 0xFFFFFFFFu &&
            mem_u32(rdram, r + 4) == 0xFFFFFFFFu && mem_u32(rdram, r + 8) == 0xFFFFFFFFu) {
            write_u16(rdram, r + kTypeRecordTaken, 1);
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

std::uint32_t next_object_transform(std::uint8_t* rdram) {
    const std::uint32_t count = mem_u32(rdram, g_object_transform_count.address);
    // The count doubles as the next index. Counts 0 to 254 are handed out as they are and raised
    // by one.
    if (count < kLastTransformIndex) {
        write_u32(rdram, g_object_transform_count.address, count + 1);
        return count;
    }
    // Reached once per fill: at 255 the message is printed and the count goes to 256. Later calls
    // find 256, skip both branches and return 255 silently, which keeps the index within a byte.
    if (count == kLastTransformIndex) {
        std::printf("OBJECT_TRANSFORMS_EXHAUSTED: %u object transforms are in use; the last is shared\n",
                    kLastTransformIndex + 1);
        std::fflush(stdout);
        write_u32(rdram, g_object_transform_count.address, count + 1);
    }
    return kLastTransformIndex;
}

void set_type_data(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance, std::uint32_t kind) {
    const std::uint32_t flags = mem_u16(rdram, kind + pk::kFlags);
    const std::int32_t type = mem_s8(rdram, kind + pk::kType);
    const bool running = (mem_u32(rdram, g_game_mode.address) & kModeRaceRunning) != 0;
    const auto t = static_cast<std::uint32_t>(type);
    // During a race the next-data pointer serves as a fixed base and is not advanced; the record
    // number picks the place, so record 3 lies three strides in. Other types leave the data word
    // alone, and no object transform is handed out.
    if (running) {
        if ((flags & pk::kTypeData) != 0 && type == kTypeRecords) {
            const std::int32_t record = take_type_record(rdram);
            const std::uint32_t data =
                record < 0 ? 0
                           : mem_u32(rdram, g_model_type_data_next.address + 4 * t) +
                                 mem_u8(rdram, kModelTypeStrides + t) * static_cast<std::uint32_t>(record);
            write_u32(rdram, instance + mi::kData, data);
        }
        return;
    }
    // At set-up the instance gets the slice at the type's next-data pointer, and the pointer then
    // moves on by one stride, so two instances of a type get neighbouring slices.
    if (valid_type(type) && (flags & pk::kTypeData) != 0) {
        const std::uint32_t next = g_model_type_data_next.address + 4 * t;
        const std::uint32_t data = mem_u32(rdram, next);
        write_u32(rdram, instance + mi::kData, data);
        if (type == kTypeFlagged && (mem_u8(rdram, instance + mi::kFlags) & mi::kPlacedType4) == 0) {
            // The transform index still holds the caller's value here and selects a model part.
            // This must stay ahead of the group 4 step below, which overwrites the same byte with
            // an object transform index.
            const std::uint32_t entry = part_entry(rdram, mem_u8(rdram, instance + mi::kTransformIndex));
            if (entry != 0 && runtime::guest_ram_bytes_from(data) >= 4) {
                write_u32(rdram, data, entry);
                // A part marked hidden in the table takes back the shown flag that build_instance
                // set.
                if ((mem_u32(rdram, entry + kPartEntryFlags) & kPartEntryHidden) != 0)
                    write_u8(rdram, instance + mi::kFlags,
                             static_cast<std::uint8_t>(mem_u8(rdram, instance + mi::kFlags) & ~mi::kShown));
            }
        }
        write_u32(rdram, next, data + mem_u8(rdram, kModelTypeStrides + t));
    } else if (valid_type(type) && type != kTypeNoStatic) {
        // Without per-instance data the address depends on the kind alone, so instances of one
        // kind share it. The signed multiplier counts strides: with a stride of 12, a multiplier
        // of 2 adds 24 and -1 steps back 12 through unsigned wraparound.
        write_u32(rdram, instance + mi::kData,
                  mem_u32(rdram, kModelTypeDataStatic + 4 * t) +
                      static_cast<std::uint32_t>(mem_s8(rdram, kind + pk::kMultiplier)) *
                          mem_u8(rdram, kModelTypeStrides + t));
    }
    if (mem_s16(rdram, kind + pk::kGroup) == kGroupTransformed) {
        const std::uint32_t index = next_object_transform(rdram);
        write_u8(rdram, instance + mi::kTransformIndex, static_cast<std::uint8_t>(index));
        const std::uint32_t record = object_transform_record(rdram, index);
        if (record == 0) return;
        GuestCall(rdram, ctx).u32(kIdentityMatrix).u32(record + object_transform::kMatrix).call(routine::mat3_copy);
        // Clears six floats, the three of the position and the three that follow it.
        for (std::uint32_t k = 0; k < 6; ++k) write_f32(rdram, record + object_transform::kPosition + 4 * k, 0.0f);
        // The kind's radius, cut to a whole number, selects a shape of 32 bytes: 2.9 becomes 2 and
        // gives offset 64. The radius stored in the instance is not used.
        const auto radius = static_cast<std::uint32_t>(
            runtime::guest_convert_to_s32(mem_f32(rdram, kind + pk::kRadius), runtime::GuestRoundingMode::TowardZero));
        write_u32(rdram, record + object_transform::kShape, kObjectTransformShapes + kShapeSize * radius);
    }
}

void call_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t kind, std::uint32_t instance) {
    const std::uint32_t setup = mem_u32(rdram, kind + pk::kSetup);
    // A kind with 0 here has no set-up routine.
    if (setup != 0) GuestCall(rdram, ctx).u32(instance).call(setup);
}

void update_instance(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t instance) {
    const std::int32_t kind_index = mem_s16(rdram, instance + mi::kKind);
    // The index comes from guest memory, so it is tested before it forms a table address. An
    // instance with a kind out of range is left untouched.
    if (kind_index < 0 || kind_index >= static_cast<std::int32_t>(pk::kCount)) return;
    const std::uint32_t kind = kind_entry(kind_index);
    const std::uint32_t flags = mem_u16(rdram, kind + pk::kFlags);
    set_type_data(rdram, ctx, instance, kind);
    const std::int32_t handle_index = mem_s16(rdram, instance + mi::kHandleIndexB);
    const auto node = static_cast<std::int32_t>(mem_u32(rdram, instance + mi::kNode));
    // The table's width is in bytes and its entries are halfwords, hence the division. A negative
    // handle index leaves the node with the model it was created with.
    const auto handles = static_cast<std::int32_t>(g_object_handle_table.width / 2);
    if (handle_index >= 0 && handle_index < handles && is_scene_node(node))
        write_u16(rdram, scene_node_address(node) + scene_node::kKind,
                  mem_u16(rdram, g_object_handle_table.address + 2 * static_cast<std::uint32_t>(handle_index)));
    // The object's owner word, timer and routine are filled in before it becomes the list head, so
    // a walk of the list does not meet a half-written object.
    if ((flags & pk::kGameObject) != 0) {
        const std::uint32_t object = GuestCall(rdram, ctx).call(routine::object_alloc);
        if (object != 0) {
            write_u16(rdram, object + game_object::kFrame, 0);
            write_u32(rdram, object + game_object::kWord, instance);
            write_f32(rdram, object + game_object::kTimer, 0.0f);
            write_u32(rdram, object + game_object::kRoutine, mem_u32(rdram, kind + pk::kUpdate));
            write_u32(rdram, object + game_object::kNext, mem_u32(rdram, g_object_list.address));
            write_u32(rdram, g_object_list.address, object);
            // Depends on the object: when none could be allocated, this set-up call is skipped
            // too.
            if ((flags & pk::kSetupAfterObject) != 0) call_setup(rdram, ctx, kind, instance);
        }
    }
    if ((flags & pk::kPlaceAtSetup) != 0) {
        // Placed type 4 parts get their object transform set from the instance's world position
        // and matrix instead of running the kind's set-up routine.
        if ((mem_u8(rdram, instance + mi::kFlags) & mi::kPlacedType4) != 0) {
            // The routine takes the vector by address, so the three words are copied to a 12-byte
            // guest stack frame and the shared constant is not handed out.
            runtime::GuestStackFrame motion(ctx, 12);
            copy_words(rdram, motion.address(), kPlacedObjectVector, 3);
            GuestCall(rdram, ctx)
                .u32(static_cast<std::uint32_t>(mem_s8(rdram, instance + mi::kTransformIndex)))
                .u32(motion.address())
                .u32(instance + mi::kWorldPosition)
                .u32(instance + mi::kMatrix)
                .call(routine::object_set_transform);
        } else {
            call_setup(rdram, ctx, kind, instance);
        }
    }
}

}  // namespace

namespace {

// The seven arguments of model_instance_build after narrowing. The name is the address of a
// placement record when is_placement is set, and of plain text otherwise.
struct BuildRequest {
    std::uint32_t name;
    std::int32_t parent;
    std::uint32_t position;
    bool is_placement;
    std::uint32_t transform_index;
    bool with_node;
    bool drop_group4;
};

void build_instance(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, const BuildRequest& request,
                    std::int32_t kind_index) {
    const std::uint32_t name = request.name;
    const bool is_placement = request.is_placement;
    const std::uint32_t transform_index = request.transform_index;
    const std::uint32_t kind = kind_entry(kind_index);
    const std::uint32_t flags = mem_u16(rdram, kind + pk::kFlags);
    const std::int32_t group = mem_s16(rdram, kind + pk::kGroup);
    const std::int32_t type = mem_s8(rdram, kind + pk::kType);
    const bool expanded = mem_u8(rdram, g_ram_expanded.address) != 0;
    const std::uint32_t mode = mem_u32(rdram, g_game_mode.address);
    // These tests come before the pool is touched, so a dropped request has nothing to give back.
    // A kind whose flags are empty, or hold just kSetupAfterObject, asks for nothing that needs an
    // instance.
    if (((mode & kModeNoDetail) != 0 && !expanded) ||
        (runtime::mem_s32(rdram, g_game_type.address) == kGameTypeNoGroup4 && group == kGroupDropped &&
         request.drop_group4) ||
        (!expanded && (flags & pk::kSmallMemory) == 0) || (flags & ~pk::kSetupAfterObject) == 0)
        return;

    // Tag 1 means side 0 and tag 0 means side 1, and tag 1 is looked for first, so a name holding
    // both counts as side 0. A name with neither keeps -1 and passes for both variants.
    std::int32_t side = -1;
    if (holds_tag(rdram, ctx, name, 1))
        side = 0;
    else if (holds_tag(rdram, ctx, name, 0))
        side = 1;
    const bool variant = mem_u8(rdram, g_model_variant_option.address) != 0;
    // With the option set, side 0 is dropped and side 1 kept; with it clear, the reverse.
    if ((variant && side == 0) || (!variant && side == 1)) return;

    const std::uint32_t instance = GuestCall(rdram, ctx).u32(g_model_instance_pool.address).call(routine::pool_take);
    if (instance == 0) return;
    // Counted after the pool has given a record, so filtered or failed builds do not show in the
    // totals. The count is one byte and goes from 255 back to 0.
    if ((flags & pk::kTypeData) != 0 && valid_type(type)) {
        const std::uint32_t count = g_model_type_counts.address + static_cast<std::uint32_t>(type);
        write_u8(rdram, count, static_cast<std::uint8_t>(mem_u8(rdram, count) + 1));
    }
    if ((flags & pk::kFlaggedCount) != 0) raise_word(rdram, g_model_flagged_count.address);

    // Turns the slot count into a last index: five slots pass 0 and 4 to the search.
    const std::int32_t last_slot = mem_u8(rdram, g_resource_slot_count.address) - 1;
    write_u32(rdram, instance + mi::kHandle,
              GuestCall(rdram, ctx)
                  .u32(mem_u32(rdram, kind + pk::kObjectName))
                  .u32(0)
                  .s32(last_slot)
                  .u32(1)
                  .call(routine::object_def_find));
    // Set before placement because two cases write no node later: a request without a node and a
    // crowded race.
    write_u32(rdram, instance + mi::kNode, static_cast<std::uint32_t>(kNoNode));
    write_u16(rdram, instance + mi::kKind, static_cast<std::uint16_t>(kind_index));
    write_u16(rdram, instance + mi::kHandleIndex, mem_u16(rdram, kind + pk::kHandleIndex));
    // Both handle index fields start with the same value; update_instance reads this second one.
    write_u16(rdram, instance + mi::kHandleIndexB, mem_u16(rdram, kind + pk::kHandleIndex));
    write_u8(rdram, instance + mi::kByte5C, 255);
    write_u16(rdram, instance + mi::kHalf5A, 0);
    write_u32(rdram, instance + mi::kWord60, 0xFFFFFFFFu);
    write_u8(rdram, instance + mi::kTransformIndex, static_cast<std::uint8_t>(transform_index));
    write_f32(rdram, instance + mi::kFloat68, 0.0f);
    // Keeps the name address in the data word. The update step can replace it when the kind also
    // has type data.
    if ((flags & pk::kKeepPlacement) != 0) write_u32(rdram, instance + mi::kData, name);

    std::uint32_t node_flags = is_placement ? mem_u32(rdram, name + placement::kNodeFlags) : 0;
    if ((flags & pk::kNodeFlag8000) != 0) node_flags |= 0x8000;
    if ((flags & pk::kNodeFlag400000) != 0) node_flags |= 0x400000;

    // Starts at 0 for type 5 and for kinds set up after their object, and at 2 for the others. The
    // placed and tagged bits are added on top.
    std::uint8_t instance_flags = ((flags & pk::kSetupAfterObject) != 0 || type == kTypeRecords) ? 0 : 2;
    if (type == kTypeFlagged && is_placement) instance_flags |= mi::kPlacedType4;
    if (type == kTypeTagged) {
        if (holds_tag(rdram, ctx, name, 2)) {
            instance_flags |= mi::kTaggedType6;
            raise_word(rdram, g_model_type6_tagged_count.address);
        } else {
            raise_word(rdram, g_model_type6_plain_count.address);
        }
    }
    write_u8(rdram, instance + mi::kFlags, instance_flags);

    // Needs the handle and the empty node word written above. Without a node request, position,
    // matrix and world position are not filled in here.
    if (request.with_node)
        place_instance(rdram, ctx, instance, kind, name, request.parent, request.position, is_placement, node_flags);

    // A kind radius of -1 means take it from the object definition. The exact comparison works
    // because -1 has an exact float form.
    const float radius = mem_f32(rdram, kind + pk::kRadius);
    write_f32(rdram, instance + mi::kRadius,
              radius == kFromDefinition ? object_radius(rdram, ctx, mem_u32(rdram, instance + mi::kHandle)) : radius);
    // The flag byte is read back and extended, which keeps the bits stored above. Group 6 starts
    // without the shown flag.
    if (group != kGroupHidden)
        write_u8(rdram, instance + mi::kFlags,
                 static_cast<std::uint8_t>(mem_u8(rdram, instance + mi::kFlags) | mi::kShown));
    // The handle is replaced last, since the node and the radius were made from the definition
    // found by name. A placement brings its own handle; an unplaced type 4 takes the one of its
    // model part.
    if (is_placement) {
        write_u32(rdram, instance + mi::kHandle, mem_u32(rdram, name + placement::kHandle));
    } else if (type == kTypeFlagged) {
        const std::uint32_t entry = part_entry(rdram, transform_index);
        if (entry != 0) write_u32(rdram, instance + mi::kHandle, mem_u32(rdram, entry + kPartEntryHandle));
    }

    if ((mode & kModeRaceRunning) != 0) {
        if (runtime::mem_s32(rdram, g_game_type.address) == kGameTypeLinked) {
            const std::uint32_t link = GuestCall(rdram, ctx).u32(g_pending_triggers.address).call(routine::pool_take);
            if (link != 0) write_u32(rdram, link + kLinkOwner, instance);
        }
        // The update routine takes its instance in S1, a register a callee must preserve under the
        // MIPS convention, so the caller's value is saved and put back. The address is
        // sign-extended as a 64-bit register holds it: 0x80123456 becomes 0xFFFFFFFF80123456.
        const std::uint64_t saved_s1 = ctx->r[runtime::kS1];
        ctx->r[runtime::kS1] = runtime::sign_extend(instance);
        GuestCall(rdram, ctx).call(routine::model_instance_update);
        ctx->r[runtime::kS1] = saved_s1;
    }
}

}  // namespace

// The parent is the low 16 bits, sign-extended, so 0xFFFE arrives as -2 and asks for a region
// lookup. The transform index is cut to a byte.
void model_instance_build(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const BuildRequest request{arg_u32(rdram, ctx, 0),        static_cast<std::int16_t>(arg_u32(rdram, ctx, 1)),
                               arg_u32(rdram, ctx, 2),        arg_u32(rdram, ctx, 3) != 0,
                               arg_u32(rdram, ctx, 4) & 0xFF, arg_u32(rdram, ctx, 5) != 0,
                               arg_u32(rdram, ctx, 6) != 0};
    const std::int32_t kind_index = matching_kind(rdram, request.name);
    if (kind_index >= 0) build_instance(rdram, ctx, request, kind_index);
    // The result says whether a kind matched the name, not whether an instance exists: a filtered
    // part or an empty pool still returns 1.
    runtime::return_u32(ctx, kind_index >= 0 ? 1 : 0);
}

void model_instance_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t instance = runtime::guest_address(ctx->r[runtime::kS1]);
    // A record that does not fit completely in guest RAM, such as one at a null address taken as
    // outside it, is ignored.
    if (runtime::guest_ram_bytes_from(instance) < mi::kSize) return;
    update_instance(rdram, ctx, instance);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kModelInstanceRows[] = {
    {routine::model_instance_update, model_instance_update, 0},
    {routine::model_instance_build, model_instance_build, 0},
};

}  // namespace

runtime::GuestFunctionRows model_instance_rows() { return kModelInstanceRows; }

}  // namespace game
