// Once a track's resources are loaded, its part sets say which decorations and moving parts
// exist on the variant being raced; each present part becomes a model instance, and the track
// patches of a set change the collision surface to match (copied in, or the polygons turned
// off when the set is absent). The instance build counts what each pool needs, so the pools
// are allocated afterwards, and every course object then gets a first update.
//
// The patches, the set list and the object chain come from track data: a patch naming a
// polygon or point outside the arrays the track header bounds is skipped (one record per walk),
// the chain walks are bounded, and an allocation the heap cannot give leaves its work undone
// with one record instead of writing at address 0.
#include "game/world/course_instances.h"

#include <algorithm>
#include <cstdio>

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_routines.h"
#include "game/system_services/track/track_data_layout.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

constexpr std::uint32_t kModeDemo = 0x8u;

// Fields reach up to the word at 0x1C. The part count and the patch key are read as signed 16-bit
// values, so a key of 0xFFFF reads as -1.
constexpr std::uint32_t kPartSetSize = 36;
constexpr std::uint32_t kPartSetFlags = 0x10;
constexpr std::uint32_t kPartSetPartCount = 0x14;
constexpr std::uint32_t kPartSetPatchKey = 0x16;
constexpr std::uint32_t kPartSetParts = 0x1C;
// A set can carry either variant bit, both or neither; build_sets tests the one that
// g_model_variant_option selects. The two "Without" bits work inversely: a set bit hands
// model_instance_build a 0 for that option.
constexpr std::uint32_t kOnNormalTrack = 0x4u;
constexpr std::uint32_t kOnMirroredTrack = 0x8u;
constexpr std::uint32_t kWithoutSecondOption = 0x10u;
constexpr std::uint32_t kDisableWhenAbsent = 0x800u;
constexpr std::uint32_t kWithoutFirstOption = 0x8000u;

// The flags word at 0x40 is the last of the part's 68 bytes.
constexpr std::uint32_t kPartSize = 68;
constexpr std::uint32_t kPartFlags = 0x40;
constexpr std::uint32_t kPartBuilt = 0x1u;
constexpr std::uint32_t kPartTextOff = 0x1000u;
constexpr std::uint32_t kPartKeptInTimeTrial = 0x1000000u;

// A patch is a 16-bit key at 0, a polygon index at 2, 18 bytes for the polygon at 4 to 21, a point
// index at 22 and 8 bytes for the point at 24 to 31, which fills the 32 exactly.
constexpr std::uint32_t kPatchSize = 32;
constexpr std::uint32_t kPatchPolygon = 2;
constexpr std::uint32_t kPatchMatrix = 4;
constexpr std::uint32_t kPatchMatrixBytes = 18;
constexpr std::uint32_t kPatchPoint = 22;
constexpr std::uint32_t kPatchPointBytes = 8;
constexpr std::uint32_t kPolygonMatrix = 4;
// Written over the polygon's first 16-bit word, which lies before the bytes a patch copy replaces
// at offset 4. Copying a patch over a polygon that was turned off therefore does not turn it back
// on.
constexpr std::uint16_t kPolygonSkipped = 15;

constexpr std::uint32_t kPools = 8;
constexpr std::uint32_t kTransformSize = 64;
constexpr std::uint32_t kMarkerPool = 5;
constexpr std::uint32_t kMarkerRecords = 16;
constexpr std::uint32_t kMarkerRecordSize = 136;
constexpr std::uint32_t kMarkerRecordFree = 0x86;

// An object starts with the address of the next one, then a flags byte at 4 and its key at 8.
constexpr std::uint32_t kObjectFlags = 4;
constexpr std::uint32_t kObjectKeyed = 0x8u;
constexpr std::uint32_t kObjectKey = 8;
constexpr std::uint32_t kChainLimit = 4096;

// The stored count is cut to the whole records that fit between the table's start and the end of
// guest RAM, so a wrong count cannot take the walk past memory.
std::uint32_t patch_count(const std::uint8_t* rdram) {
    const std::uint32_t patches = mem_u32(rdram, g_track_tagged_polygons.address);
    const std::uint32_t count = mem_u16(rdram, g_track_tagged_polygon_count.address);
    const std::uint32_t room = runtime::guest_ram_bytes_from(patches) / kPatchSize;
    return count < room ? count : room;
}

// The patches whose key equals a0 (compared with the zero-extended key, so a negative a0 meets
// none); `apply` gets each one whose polygon (and, when `needs_point`, point) lies in the track.
template <typename Apply>
void for_each_patch(std::uint8_t* rdram, GuestCpuContext* ctx, bool needs_point, Apply apply) {
    const std::uint32_t key = runtime::arg_u32(rdram, ctx, 0);
    const TrackLayout track = track_layout(rdram);
    TrackWalkFaults faults;
    for (std::uint32_t i = 0; i < patch_count(rdram); ++i) {
        const std::uint32_t patch = mem_u32(rdram, g_track_tagged_polygons.address) + kPatchSize * i;
        if (mem_u16(rdram, patch) != key) continue;
        // Indices count from 0, so one equal to the count is already outside. The point index is
        // left unread unless the caller writes points: a patch with a bad point can still turn its
        // polygon off.
        if (mem_u16(rdram, patch + kPatchPolygon) >= track.polygon_count ||
            (needs_point && mem_u16(rdram, patch + kPatchPoint) >= track.vertex_count)) {
            faults.note("track patch outside the track", patch);
            continue;
        }
        apply(track, patch);
    }
}

// The set's part list, or 0 when its parts do not lie in guest RAM.
std::uint32_t parts_of(const std::uint8_t* rdram, std::uint32_t set) {
    // The whole list has to fit, not just its first part: 3 parts need 204 bytes from the list's
    // address. A zero or negative count also gives 0, so callers need one test before they loop.
    const std::uint32_t parts = mem_u32(rdram, set + kPartSetParts);
    const std::int16_t count = mem_s16(rdram, set + kPartSetPartCount);
    if (count <= 0) return 0;
    return runtime::guest_ram_bytes_from(parts) >= kPartSize * static_cast<std::uint32_t>(count) ? parts : 0;
}

// A set without a usable part list counts as having no kept part, so in game type 2 build_sets
// turns its polygons off if it has a patch key.
bool any_part_kept_in_time_trial(const std::uint8_t* rdram, std::uint32_t set) {
    const std::uint32_t parts = parts_of(rdram, set);
    if (parts == 0) return false;
    for (std::int16_t j = 0; j < mem_s16(rdram, set + kPartSetPartCount); ++j) {
        if ((mem_u32(rdram, parts + kPartSize * static_cast<std::uint32_t>(j) + kPartFlags) & kPartKeptInTimeTrial) !=
            0) {
            return true;
        }
    }
    return false;
}

// The key is sign-extended into a0, where for_each_patch reads it as 32 bits: -1 arrives as
// 0xFFFFFFFF and equals no 16-bit patch key.
void call_with_key(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t routine, std::int16_t key) {
    GuestCall(rdram, ctx).s32(key).call(routine);
}

// Builds the instances of one set that is present on this variant. A latched run also clears
// kPartTextOff in the set's parts and copies in the set's patches; an unlatched run does neither.
void build_set(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t set, std::int32_t index, bool latched) {
    const std::uint32_t flags = mem_u32(rdram, set + kPartSetFlags);
    // Both bits are inverted here: flags of 0x8000 give a first option of 0 and a second option of
    // 1.
    const std::uint32_t first_option = (flags & kWithoutFirstOption) == 0 ? 1 : 0;
    const std::uint32_t second_option = (flags & kWithoutSecondOption) == 0 ? 1 : 0;
    const std::uint32_t parts = parts_of(rdram, set);
    if (parts != 0) {
        for (std::int16_t j = 0; j < mem_s16(rdram, set + kPartSetPartCount); ++j) {
            const std::uint32_t part = parts + kPartSize * static_cast<std::uint32_t>(j);
            // The bit is cleared in every part of the set, including those skipped by the next
            // test for kPartBuilt.
            if (latched) write_u32(rdram, part + kPartFlags, mem_u32(rdram, part + kPartFlags) & ~kPartTextOff);
            if ((mem_u32(rdram, part + kPartFlags) & kPartBuilt) == 0) continue;
            // model_instance_build takes its position by address, so three zero words are laid out
            // in guest stack memory and set again for each call.
            runtime::GuestStackFrame origin(ctx, 12);
            for (std::uint32_t axis = 0; axis < 3; ++axis) write_u32(rdram, origin.address(4 * axis), 0);
            GuestCall(rdram, ctx)
                .u32(set)
                .s32(-1)
                .u32(origin.address())
                .u32(0)
                .s32(index)
                .u32(first_option)
                .u32(second_option)
                .call(routine::model_instance_build);
        }
    }
    // This lies outside the parts test: a set with no usable parts still has its patches copied.
    // Keys below 1 mean the set has no patches to copy.
    const std::int16_t key = mem_s16(rdram, set + kPartSetPatchKey);
    if (latched && key >= 1) call_with_key(rdram, ctx, routine::record_copy_indexed, key);
}

// Decides for each set whether it is built, dropped, or dropped with its polygons turned off. The
// table's first word is the address of the sets and its second word their number.
void build_sets(std::uint8_t* rdram, GuestCpuContext* ctx, bool latched) {
    for (std::int32_t i = 0; i < mem_s32(rdram, g_model_part_table.address + 4); ++i) {
        const std::uint32_t sets = mem_u32(rdram, g_model_part_table.address);
        const std::uint32_t set = sets + kPartSetSize * static_cast<std::uint32_t>(i);
        // Sets lie at rising addresses, so once one does not fit in RAM the later ones cannot
        // either, and the whole walk ends with a single record.
        if (runtime::guest_ram_bytes_from(set) < kPartSetSize) {
            record_track_data_fault("course part set outside RAM", set);
            return;
        }
        const std::int16_t key = mem_s16(rdram, set + kPartSetPatchKey);
        // This comes before the variant test, so in game type 2 a keyed set with no kept part is
        // dropped even when its variant bit matches. Sets with a key below 1 go on to the variant
        // test as in other game types.
        if (mem_s32(rdram, g_game_type.address) == 2 && key >= 1 && !any_part_kept_in_time_trial(rdram, set)) {
            call_with_key(rdram, ctx, routine::track_patch_polygons_disable, key);
            continue;
        }
        const std::uint32_t flags = mem_u32(rdram, set + kPartSetFlags);
        // With the variant option at 0 the bit tested is 0x4, otherwise 0x8. A set with flags
        // 0x804 is built in the first case; in the second it is absent and, because of 0x800, has
        // its polygons turned off.
        const bool present =
            (flags & (mem_u8(rdram, g_model_variant_option.address) != 0 ? kOnMirroredTrack : kOnNormalTrack)) != 0;
        if (!present) {
            // Without this bit an absent set leaves the track as it is. The key is not compared
            // with 1 here: a negative one matches no patch, but 0 matches patches whose key is 0.
            if ((flags & kDisableWhenAbsent) != 0)
                call_with_key(rdram, ctx, routine::track_patch_polygons_disable, key);
            continue;
        }
        build_set(rdram, ctx, set, i, latched);
    }
}

// Returns 0 on failure after printing what was wanted. The callers store that 0 as the block's
// address, so later users such as free_marker_records have to test for it.
std::uint32_t allocate(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t bytes, const char* what,
                       std::uint32_t n) {
    const std::uint32_t block = GuestCall(rdram, ctx).u32(0).u32(bytes).call(routine::mem_alloc);
    if (block == 0) {
        std::printf("COURSE_BLOCK_SKIPPED: %s %u needs %u bytes\n", what, n, bytes);
        std::fflush(stdout);
    }
    return block;
}

void allocate_pools(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (std::uint32_t t = 0; t < kPools; ++t) {
        const std::int8_t count = mem_s8(rdram, g_instance_pool_counts.address + t);
        // A pool that nothing needs keeps whatever address it had; the cursor loop in
        // course_instances_setup skips the same pools by the same test.
        if (count == 0) continue;
        const std::uint32_t bytes =
            static_cast<std::uint32_t>(count) * mem_u8(rdram, g_instance_pool_sizes.address + t);
        write_u32(rdram, g_instance_pools.address + 4 * t, allocate(rdram, ctx, bytes, "pool", t));
    }
    // One 64-byte transform per counted model, so 10 of them ask for 640 bytes. A count of 0
    // leaves g_object_transforms unchanged.
    const std::int32_t transforms = mem_s32(rdram, g_model_flagged_count.address);
    if (transforms != 0) {
        write_u32(rdram, g_object_transforms.address,
                  allocate(rdram, ctx, static_cast<std::uint32_t>(transforms) * kTransformSize, "transforms", 0));
    }
}

// The course objects in chain order, at most kChainLimit and only while the links stay in RAM.
template <typename Visit>
void walk_chain(std::uint8_t* rdram, Visit visit) {
    std::uint32_t object = mem_u32(rdram, g_course_object_chain.address);
    for (std::uint32_t steps = 0; object != 0; ++steps) {
        // The 12 bytes checked cover the link, the flags and the key, the fields this file reads.
        // The limit lets 4096 objects be visited; a further one is taken as a loop in the links
        // and ends the walk with a record.
        if (steps == kChainLimit || runtime::guest_ram_bytes_from(object) < kObjectKey + 4) {
            record_track_data_fault("course object chain broken or endless", object);
            return;
        }
        // The link is read before the visit, so the walk does not depend on what the visit does to
        // the object. A visit that returns false ends the walk early without a record.
        const std::uint32_t next = mem_u32(rdram, object);
        if (!visit(object)) return;
        object = next;
    }
}

// Turns each key in the table into the address of the first chain object that carries it, or 0 if
// none does. The result overwrites the key, so a second run over the same table would look up
// addresses as if they were keys; course_instances_setup calls it on unlatched runs alone.
void resolve_keys(std::uint8_t* rdram) {
    const std::uint32_t keys = mem_u32(rdram, g_course_object_keys.address);
    const std::int32_t count = mem_s32(rdram, g_course_object_key_count.address);
    if (count <= 0) return;
    const std::uint32_t room = runtime::guest_ram_bytes_from(keys) / 4;
    for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(count) && k < room; ++k) {
        const std::uint32_t key = mem_u32(rdram, keys + 4 * k);
        std::uint32_t found = 0;
        // Each key searches the chain from its start, so equal keys all get the same object. An
        // object's key counts only if its kObjectKeyed flag is set.
        walk_chain(rdram, [&](std::uint32_t object) {
            if ((mem_u8(rdram, object + kObjectFlags) & kObjectKeyed) != 0 &&
                mem_u32(rdram, object + kObjectKey) == key) {
                found = object;
                return false;
            }
            return true;
        });
        write_u32(rdram, keys + 4 * k, found);
    }
}

// The bytes of pool t's block as allocate_pools sized it: its count times its record size.
std::uint32_t pool_bytes(const std::uint8_t* rdram, std::uint32_t t) {
    const std::int8_t count = mem_s8(rdram, g_instance_pool_counts.address + t);
    if (count <= 0) return 0;
    return static_cast<std::uint32_t>(count) * mem_u8(rdram, g_instance_pool_sizes.address + t);
}

// The marker pool is meant to hold 16 records of 136 bytes, but its size comes from the game's
// data: a pool sized smaller gets only the records that fit in its block, with one record saying
// so, and nothing is written past the block.
void free_marker_records(std::uint8_t* rdram) {
    const std::uint32_t pool = mem_u32(rdram, g_instance_pools.address + 4 * kMarkerPool);
    const std::uint32_t bytes =
        pool == 0 ? 0 : std::min(pool_bytes(rdram, kMarkerPool), runtime::guest_ram_bytes_from(pool));
    // Division drops a partial record: a pool of 16 entries of 100 bytes has 1600 bytes, which
    // hold 11 records of 136. A missing pool has 0 bytes, so the loop below does nothing.
    const std::uint32_t records = std::min(kMarkerRecords, bytes / kMarkerRecordSize);
    if (records < kMarkerRecords) {
        std::printf("COURSE_BLOCK_SKIPPED: marker records need pool %u of %u bytes; it holds %u, %u records set\n",
                    kMarkerPool, kMarkerRecords * kMarkerRecordSize, bytes, records);
        std::fflush(stdout);
    }
    for (std::uint32_t r = 0; r < records; ++r) {
        const std::uint32_t record = pool + kMarkerRecordSize * r;
        // Only the first three words and the last 16-bit word of a record are set; the bytes
        // between keep what they held.
        for (std::uint32_t w = 0; w < 3; ++w) write_u32(rdram, record + 4 * w, 0xFFFFFFFFu);
        write_u16(rdram, record + kMarkerRecordFree, 0);
    }
}

}  // namespace

// Asks for the point check because it writes through both indices. The polygon gets 18 bytes at
// its offset 4 and the vertex gets 8 bytes from its start; the rest of both records stays as
// loaded.
void record_copy_indexed(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for_each_patch(rdram, ctx, true, [rdram](const TrackLayout& track, std::uint32_t patch) {
        const std::uint32_t polygon = track.polygons + kTrackPolygonBytes * mem_u16(rdram, patch + kPatchPolygon);
        for (std::uint32_t b = 0; b < kPatchMatrixBytes; ++b) {
            runtime::write_u8(rdram, polygon + kPolygonMatrix + b, mem_u8(rdram, patch + kPatchMatrix + b));
        }
        const std::uint32_t point = track.vertices + kTrackVertexBytes * mem_u16(rdram, patch + kPatchPoint);
        for (std::uint32_t b = 0; b < kPatchPointBytes; ++b) {
            runtime::write_u8(rdram, point + b, mem_u8(rdram, patch + kPatchPoint + 2 + b));
        }
    });
}

// Passes false for the point check, since only the polygon's first 16-bit word is written.
void track_patch_polygons_disable(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for_each_patch(rdram, ctx, false, [rdram](const TrackLayout& track, std::uint32_t patch) {
        write_u16(rdram, track.polygons + kTrackPolygonBytes * mem_u16(rdram, patch + kPatchPolygon), kPolygonSkipped);
    });
}

// The order matters: building the sets fills the counts, the counts size the pools, and the marker
// records and cursors need the pools' addresses. The object updates come after all of these.
void course_instances_setup(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Leaving here skips everything, including the cursor reset and the object updates.
    if ((mem_u32(rdram, g_game_mode.address) & kModeDemo) != 0 && mem_u8(rdram, g_ram_expanded.address) == 0) return;
    const bool latched = mem_s8(rdram, g_race_text_off_latched.address) != 0;
    build_sets(rdram, ctx, latched);
    // A latched run builds the sets again but keeps the pools and the resolved key table it finds.
    if (!latched) {
        allocate_pools(rdram, ctx);
        resolve_keys(rdram);
    }
    const bool game_type_6 = mem_s32(rdram, g_game_type.address) == 6;
    if (game_type_6) free_marker_records(rdram);
    write_u32(rdram, g_instance_update_word.address, 0);
    // Each pool in use has its cursor put back to the pool's start before the updates below run.
    // After a failed allocation the cursor becomes 0 like the pool's address.
    for (std::uint32_t t = 0; t < kPools; ++t) {
        if (mem_s8(rdram, g_instance_pool_counts.address + t) != 0) {
            write_u32(rdram, g_instance_pool_cursors.address + 4 * t, mem_u32(rdram, g_instance_pools.address + 4 * t));
        }
    }
    walk_chain(rdram, [rdram, ctx](std::uint32_t object) {
        // model_instance_update takes its object in s1 rather than in an argument register. The
        // old value is put back after each call because s1 belongs to this routine's caller.
        const std::uint64_t saved_s1 = ctx->r[runtime::kS1];
        ctx->r[runtime::kS1] = runtime::sign_extend(object);
        GuestCall(rdram, ctx).call(routine::model_instance_update);
        ctx->r[runtime::kS1] = saved_s1;
        return true;
    });
    // The marker list is built last, after the marker records were reset and every object reached
    // by the walk was updated.
    if (game_type_6) {
        GuestCall(rdram, ctx)
            .s32(mem_s8(rdram, g_race_text_off_latched.address))
            .call(routine::overlay_b_marker_list_build);
    }
}

namespace {

// build_set and build_sets call the two patch routines by these routine names with the key in a0,
// not as C++ functions.
constexpr runtime::GuestFunctionRow kCourseInstancesRows[] = {
    {routine::track_patch_polygons_disable, track_patch_polygons_disable, 0},
    {routine::record_copy_indexed, record_copy_indexed, 0},
    {routine::course_instances_setup, course_instances_setup, 0},
};

}  // namespace

runtime::GuestFunctionRows course_instances_rows() { return kCourseInstancesRows; }

}  // namespace game
