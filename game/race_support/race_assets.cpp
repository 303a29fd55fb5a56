// Before a race can start the track's resources must be read and every race-time structure built
// from them. The track's four own resources may be read by the loader thread in the background,
// so the load is resumable: each stage done is remembered in g_race_assets, and a call that
// finds a resource still being read returns 0 and picks up there on a later frame. The final
// stage builds the world, the track data, the vehicle models, the course objects and the route
// data from what is loaded; the release undoes the track's part when the race is left, so the
// heap the race used is free again for the front end's overlay.
//
// What the game leaves unguarded is guarded here: a load the loader refuses is requested again
// on the next call (with one record) instead of polling slot -1; a world directory that is
// absent or runs past its chunk is not relocated beyond the chunk; a world name missing from the
// directory gives one record and builds no world, where the game would read the entry at address
// 0; and the release unloads only the slots this load requested, so releasing twice (the pause
// menu and the results both release) does not unload whatever lives in slot 0.
#include "game/race_support/race_assets.h"

#include <cstdio>

#include "game/core_services/effect_particles.h"
#include "game/core_services/guest_lists.h"
#include "game/core_services/resource_chunks.h"
#include "game/core_services/resource_slots.h"
#include "game/core_services/string_search.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_routines.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

namespace ra = race_assets;

constexpr std::uint32_t kWhdr = chunk_tag('W', 'H', 'D', 'R');
constexpr std::uint32_t kGdat = chunk_tag('G', 'D', 'A', 'T');
constexpr std::uint32_t kGtld = chunk_tag('G', 'T', 'L', 'D');
// Size of the stack record that bank_dir_relocate is given and that each chunk search then takes
// as its first argument.
constexpr std::uint32_t kDirectoryRecordBytes = 12;

constexpr std::uint32_t kModeDemo = 0x8;
constexpr std::uint32_t kModeNoRaceAssets = 0x100;
// Signed to suit current_track; the places that compare an unsigned track number cast it first.
constexpr std::int8_t kFirstLaterTrack = 6;

constexpr std::uint32_t kViewObjectNodeViews = 4;
// Bits 8 to 11, one for each of the four views; a set bit hides the node in that view.
constexpr std::uint32_t kHiddenInEveryView = 0xF00;
constexpr std::uint32_t kHiddenViewShift = 8;
// Six tracks in two variants, which track_start_point_next numbers 0 to 5 and 6 to 11.
constexpr std::uint32_t kStartPointCycles = 12;
constexpr std::uint32_t kSharedImages = 6;
constexpr std::uint32_t kVehicleEffectFlagWords = 6;
constexpr std::uint32_t kCoursePartCount = 130;
constexpr std::uint32_t kCoursePartSize = 112;
constexpr std::uint32_t kPendingTriggerCount = 15;
constexpr std::uint32_t kPendingTriggerSize = 8;
constexpr std::uint32_t kPendingTriggerStorage = kPendingTriggerCount * kPendingTriggerSize;
constexpr std::uint32_t kMinePoolCountByte = 5;  // the byte of g_instance_pool_counts game type 6 sets
constexpr std::uint8_t kMinePoolCount = 16;
constexpr std::uint32_t kVertexMoverWords = 30;

// The load's whole state lives in guest memory at g_race_assets; the fields are byte offsets into
// it.
std::uint32_t record(std::uint32_t field) { return g_race_assets.address + field; }
bool flag(const std::uint8_t* rdram, std::uint32_t field) { return mem_u8(rdram, record(field)) != 0; }
// Each flag is one byte, and `count` marks that many neighbouring flags at once, so callers rely
// on the order of the fields in the record.
void set_flags(std::uint8_t* rdram, std::uint32_t field, std::uint32_t count = 1) {
    for (std::uint32_t i = 0; i < count; ++i) write_u8(rdram, record(field + i), 1);
}

bool high_memory(const std::uint8_t* rdram) { return mem_u8(rdram, g_high_memory.address) != 0; }
std::uint32_t game_mode(const std::uint8_t* rdram) { return mem_u32(rdram, g_game_mode.address); }
std::int8_t current_track(const std::uint8_t* rdram) { return mem_s8(rdram, g_current_track.address); }
// The highest slot number, passed to the definition and image searches. The count must be at least
// 1, since 0 would wrap to 0xFFFFFFFF.
std::uint32_t last_resource_slot(const std::uint8_t* rdram) {
    return static_cast<std::uint32_t>(mem_u8(rdram, g_resource_slot_count.address)) - 1u;
}

void call(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t routine) { GuestCall(rdram, ctx).call(routine); }

// Returns the slot the loader gave, or a negative number when it refused the request.
std::int32_t load_resource(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t id, bool background) {
    return static_cast<std::int32_t>(
        GuestCall(rdram, ctx).u32(id).u32(0).u32(background ? 1 : 0).u32(0).u32(0).call(routine::resource_load));
}

// One of the track's own resources: requested once, then polled. False while it is not read
// yet (or the loader refused it: then the request is made again on the next call).
bool own_resource_ready(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t requested, std::uint32_t slot_field,
                        std::uint32_t id, bool background) {
    if (!flag(rdram, requested)) {
        const std::int32_t slot = load_resource(rdram, ctx, id, background);
        if (slot < 0) {
            // The stored -1 doubles as a mark that the refusal has been reported: the first
            // refusal prints and stores it, later ones find it and stay quiet. The release zeroes
            // the field, so a new load can report again.
            if (mem_s32(rdram, record(slot_field)) != -1)
                std::printf("RACE_ASSETS_NOT_LOADED: resource %u was refused; it is requested again\n", id);
            write_u32(rdram, record(slot_field), static_cast<std::uint32_t>(-1));
            return false;
        }
        write_u32(rdram, record(slot_field), static_cast<std::uint32_t>(slot));
        // Raised only once a slot is stored, so a refused request leaves it clear and the next
        // call asks again, while an accepted one is never requested twice.
        set_flags(rdram, requested);
    }
    // Read back on the requesting call too, so a resource that is already in can pass straight on
    // to the next stage without waiting for another call.
    const std::uint32_t slot = mem_u32(rdram, record(slot_field));
    GuestCall(rdram, ctx).u32(slot).call(routine::resource_touch_stub);
    // The slot is unsigned here, so the bound also rejects a stored -1 before it is used to form
    // an address.
    return slot < kResourceSlotCount && mem_u8(rdram, resource_slot_address(slot) + resource_slot::kLinked) != 0;
}

// Gives 0 when the stored slot is out of range, so callers never index the slot table with it.
std::uint32_t slot_data(const std::uint8_t* rdram, std::uint32_t slot_field) {
    const std::uint32_t slot = mem_u32(rdram, record(slot_field));
    return slot < kResourceSlotCount ? resource_data_address(rdram, slot) : 0;
}

// The world resource's chunks: the directory (made absolute once), the course tree and keys.
void find_world_chunks(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // One frame holds the 12-byte directory record and, behind it, the word in which each chunk
    // search reports the size it found.
    runtime::GuestStackFrame frame(ctx, kDirectoryRecordBytes + 4);
    const std::uint32_t directory = frame.address();
    const std::uint32_t size = frame.address(kDirectoryRecordBytes);
    const std::uint32_t data = slot_data(rdram, ra::kWorldSlot);
    GuestCall(rdram, ctx).u32(directory).u32(data).call(routine::bank_dir_relocate);
    const auto find = [&](std::uint32_t tag) {
        return GuestCall(rdram, ctx).u32(directory).u32(tag).u32(size).call(routine::bank_chunk_find);
    };
    const std::uint32_t dir = find(kWhdr);
    // Must be read before the next search, which uses the same size word.
    const std::uint32_t dir_bytes = mem_u32(rdram, size);
    write_u32(rdram, g_world_dir.address, dir);
    // The chunk starts with its entry count, so the entries begin 4 bytes in. A missing chunk must
    // stay 0 here and not become address 4.
    write_u32(rdram, g_world_dir_entries.address, dir == 0 ? 0 : dir + 4);
    // Each entry's data field starts as an offset from the resource. Adding the base a second time
    // would spoil it: offset 0x200 in a resource at 0x80100000 becomes 0x80100200, and another
    // pass would move it far outside. Hence a flag of its own in the record.
    if (!flag(rdram, ra::kWorldRelocated)) {
        const std::uint32_t count = dir == 0 ? 0 : mem_u32(rdram, dir);
        // A chunk shorter than its count word has room for nothing; without that case the unsigned
        // subtraction would wrap to a huge number.
        const std::uint32_t room = dir_bytes < 4 ? 0 : (dir_bytes - 4) / world_dir::kEntrySize;
        if (count > room)
            std::printf("WORLD_DATA_BOUNDED: world directory of %u entries has room for %u\n", count, room);
        // Stops at the smaller of the stated count and what fits, so no word behind the chunk is
        // changed.
        for (std::uint32_t i = 0; i < count && i < room; ++i) {
            const std::uint32_t entry = dir + 4 + world_dir::kEntrySize * i;
            write_u32(rdram, entry + world_dir::kData, mem_u32(rdram, entry + world_dir::kData) + data);
        }
        set_flags(rdram, ra::kWorldRelocated);
    }
    write_u32(rdram, g_gdat_chunk.address, find(kGdat));
    write_u32(rdram, g_gdat_chunk_size.address, mem_u32(rdram, size));
    write_u32(rdram, g_gtld_chunk.address, find(kGtld));
    write_u32(rdram, g_gtld_chunk_size.address, mem_u32(rdram, size));
}

// Two track numbers take part: `tr` is the one the caller asked to load and `ct` the one in
// g_current_track. The conditions below are not interchangeable if the two differ.
void load_shared(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t tr) {
    // These loads run in the foreground and their slots are dropped, so the race_assets record
    // knows nothing of them and race_assets_release does not unload them.
    const auto load = [&](std::uint32_t id) { load_resource(rdram, ctx, id, false); };
    const bool hm = high_memory(rdram);
    const std::int8_t ct = current_track(rdram);
    const std::int32_t type = game_type(rdram);
    if (type == kGameTypeSides || (tr >= 6 && tr <= 13)) load(76);
    // Only a demo without high memory skips this block.
    if ((game_mode(rdram) & kModeDemo) == 0 || hm) {
        load(68);
        if (tr == 18) {
            load(78);
        } else if (tr >= 0 && tr <= 5) {
            if (hm) {
                load(78);
                // One resource per early track: with current track 3 this loads 85.
                load(static_cast<std::uint32_t>(ct + 82));
            } else {
                load(79);
            }
        }
        load(77);
    }
    load(62);
    // The same split between low-memory early tracks and the rest is made in track_images_bind;
    // the two conditions should change together.
    if (!hm && ct <= 5) {
        load(81);
    } else {
        load(80);
        load(61);
    }
    load(64);
    // Resource 66 needs more than one view; 65 also needs high memory or a later track.
    if (mem_s16(rdram, g_view_count.address) > 1) {
        load(66);
        if (hm || ct >= 6) load(65);
    }
    if (type == kGameTypeSides) load(63);
    if (type == kGameTypeEvents) load(67);
}

// The track's world: its name looked up in the directory, its model tree built.
void build_world(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t track) {
    // Written before the lookup, so a track whose world is not found leaves 0xFFFF behind as the
    // result.
    write_u16(rdram, g_world_build_result.address, 0xFFFF);
    const std::uint32_t dir = mem_u32(rdram, g_world_dir.address);
    const std::uint32_t name = mem_u32(rdram, kTrackWorldNames + 4 * track);
    std::uint32_t entry = 0;
    // A missing directory or a name pointer with no guest memory behind it leaves entry at 0 and
    // ends in the not-found case below.
    if (dir != 0 && runtime::guest_ram_bytes_from(name) > 0) {
        // The search key is laid out like a directory entry, so the compare routine can treat both
        // sides alike. It is zeroed first because a stack frame holds leftovers and only the name
        // is filled in.
        runtime::GuestStackFrame key(ctx, world_dir::kEntrySize);
        for (std::uint32_t i = 0; i < world_dir::kEntrySize; ++i) write_u8(rdram, key.address(i), 0);
        guest_strncpy(rdram, key.address(world_dir::kName), name, world_dir::kNameBytes);
        // A binary search, so the directory must be sorted in the order world_dir_compare uses; an
        // unsorted entry could be missed even though it is there.
        entry = GuestCall(rdram, ctx)
                    .u32(key.address())
                    .u32(mem_u32(rdram, g_world_dir_entries.address))
                    .u32(mem_u32(rdram, dir))
                    .u32(world_dir::kEntrySize)
                    .u32(routine::world_dir_compare)
                    .call(routine::bsearch);
    }
    if (entry == 0) {
        std::printf("WORLD_NOT_FOUND: track %u's world is not in the world directory; no world is built\n", track);
        // Clears the pointer a previous track may have left, so it is not taken for this track's
        // world.
        write_u32(rdram, g_world_data.address, 0);
        return;
    }
    // Already an absolute address, because find_world_chunks relocated the entries in an earlier
    // stage.
    const std::uint32_t world = mem_u32(rdram, entry + world_dir::kData);
    write_u32(rdram, g_world_data.address, world);
    GuestCall(rdram, ctx).u32(world).s32(-1).call(routine::model_tree_build);
}

void final_stage(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t track, bool no_models) {
    // Raised before the work starts, so the stage runs once per load; race_assets_reload lowers it
    // to have the stage run again.
    set_flags(rdram, ra::kFinalDone);
    call(rdram, ctx, routine::race_records_reset);
    call(rdram, ctx, routine::view_object_nodes_create);
    build_world(rdram, ctx, track);
    call(rdram, ctx, routine::track_data_bind);
    call(rdram, ctx, routine::game_object_pool_init);
    call(rdram, ctx, routine::course_assets_load);
    // In the mode without race assets the vehicle models are skipped and the course objects are
    // still loaded, but with 0 as their argument. no_models affects the vehicle models alone.
    const bool race_assets = (game_mode(rdram) & kModeNoRaceAssets) == 0;
    if (race_assets && !no_models) GuestCall(rdram, ctx).u32(0).call(routine::vehicle_models_load);
    GuestCall(rdram, ctx).u32(race_assets ? 1 : 0).call(routine::course_objects_load);
    write_u8(rdram, g_vehicle_finished_flags.address, 0);
    write_u8(rdram, g_vehicle_finished_flags.address + 1, 0);
    call(rdram, ctx, routine::track_route_table_load);
    call(rdram, ctx, routine::track_paths_setup);
    // The track is read as an unsigned byte here, so a negative value such as -1 counts as 255 and
    // does not pass for an early track.
    if (mem_u8(rdram, g_current_track.address) < static_cast<std::uint8_t>(kFirstLaterTrack))
        call(rdram, ctx, routine::track_start_point_next);
    call(rdram, ctx, routine::ui_element_list_reset);
    call(rdram, ctx, routine::track_images_bind);
    call(rdram, ctx, routine::transform_slots_fill);
    if (high_memory(rdram) || track >= static_cast<std::uint32_t>(kFirstLaterTrack))
        call(rdram, ctx, routine::overlay_b_state_reset);
}

// The rebuild call receives only the pool's address, so count, item size and storage must be in
// the pool's header before it is made.
void pool_rebuild(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t pool, std::uint32_t count,
                  std::uint32_t size, std::uint32_t storage) {
    write_u32(rdram, pool + pool_list::kItemCount, count);
    write_u32(rdram, pool + pool_list::kItemSize, size);
    write_u32(rdram, pool + pool_list::kStorage, storage);
    GuestCall(rdram, ctx).u32(pool).call(routine::pool_list_rebuild);
}

}  // namespace

// Takes the track in a0, the background choice in a1 and no_models in a2, and returns 1 when all
// is built. Every call runs from the top: finished stages are passed over by their flags, and the
// first resource not yet read ends the call with 0. Callers repeat it with the same track until it
// returns 1, since the resource numbers are worked out afresh each time.
void race_assets_load(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t track = runtime::arg_u32(rdram, ctx, 0);
    const bool background = runtime::arg_u32(rdram, ctx, 1) != 0;
    const bool no_models = runtime::arg_u32(rdram, ctx, 2) != 0;
    const auto pending = [ctx] { runtime::return_u32(ctx, 0); };

    // The four resources are taken strictly in turn: the world is not requested until the graphics
    // are in, and so on down to the route.
    if (!own_resource_ready(rdram, ctx, ra::kGraphicsRequested, ra::kGraphicsSlot, track + kTrackGraphicsResource,
                            background))
        return pending();
    set_flags(rdram, ra::kGraphicsLoaded, 3);
    if (!own_resource_ready(rdram, ctx, ra::kWorldRequested, ra::kWorldSlot, track + kTrackWorldResource, background))
        return pending();
    set_flags(rdram, ra::kWorldLoaded);
    // The chunk addresses need the world's data in memory, so this waits for the check above and
    // then runs once.
    if (!flag(rdram, ra::kWorldChunksFound)) {
        find_world_chunks(rdram, ctx);
        set_flags(rdram, ra::kWorldChunksFound);
    }
    if (!own_resource_ready(rdram, ctx, ra::kTrackDataRequested, ra::kTrackDataSlot, track + kTrackDataResource,
                            background))
        return pending();
    set_flags(rdram, ra::kTrackDataLoaded, 2);
    // Publishes the data address once; the pointer is good only as long as the resource stays in
    // its slot.
    if (!flag(rdram, ra::kTrackDataBound)) {
        write_u32(rdram, g_track_data_ptr.address, slot_data(rdram, ra::kTrackDataSlot));
        set_flags(rdram, ra::kTrackDataBound);
    }
    // A non-zero variant picks the second route resource for the same track. It is read on every
    // call, so it must not change while a load is under way.
    const std::uint32_t route =
        track + (mem_u8(rdram, g_track_variant.address) != 0 ? kTrackSecondRouteResource : kTrackRouteResource);
    if (!own_resource_ready(rdram, ctx, ra::kRouteRequested, ra::kRouteSlot, route, background)) return pending();
    set_flags(rdram, ra::kRouteLoaded, 2);
    if (!flag(rdram, ra::kRouteBound)) {
        write_u32(rdram, g_route_data_source.address, slot_data(rdram, ra::kRouteSlot));
        set_flags(rdram, ra::kRouteBound);
    }
    // Marked even when the mode skips the loads, so the stage counts as done and is not tried
    // again on a later call.
    if (!flag(rdram, ra::kSharedLoaded)) {
        set_flags(rdram, ra::kSharedLoaded);
        if ((game_mode(rdram) & kModeNoRaceAssets) == 0) load_shared(rdram, ctx, static_cast<std::int32_t>(track));
        // Marks the three flags that follow kSharedLoaded in the record.
        set_flags(rdram, ra::kSharedLoaded + 1, 3);
    }
    if (!flag(rdram, ra::kFinalDone)) final_stage(rdram, ctx, track, no_models);
    runtime::return_u32(ctx, 1);
}

void race_assets_release(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The world pointers go first, so nothing is left pointing into the world resource once it is
    // unloaded below.
    write_u32(rdram, g_world_dir_entries.address, 0);
    write_u32(rdram, g_world_data.address, 0);
    call(rdram, ctx, routine::view_object_nodes_clear);
    for (const auto& [requested, slot] :
         {std::pair{ra::kGraphicsRequested, ra::kGraphicsSlot}, std::pair{ra::kWorldRequested, ra::kWorldSlot},
          std::pair{ra::kTrackDataRequested, ra::kTrackDataSlot}}) {
        // The flag decides, not the slot number: a zeroed record holds slot 0, which is also a
        // valid slot.
        if (flag(rdram, requested))
            GuestCall(rdram, ctx).u32(mem_u32(rdram, record(slot))).call(routine::resource_unload);
    }
    // Clears flags and slots together, so the next load begins at its first stage. This includes
    // the relocation flag, which has to go because a freshly read world holds offsets again.
    for (std::uint32_t i = 0; i < ra::kSize; ++i) write_u8(rdram, record(i), 0);
}

// Rebuilds the race on resources that are already in. Only the final flag is lowered, so the
// earlier stages pass by their flags and final_stage runs again, with background 0 and no_models
// 1, so the vehicle models are not loaded a second time.
void race_assets_reload(std::uint8_t* rdram, GuestCpuContext* ctx) {
    write_u8(rdram, record(ra::kFinalDone), 0);
    GuestCall(rdram, ctx)
        .u32(static_cast<std::uint32_t>(current_track(rdram)))
        .u32(0)
        .u32(1)
        .call(routine::race_assets_load);
}

// Empties the pools, tables and counters that the rest of final_stage fills, which is why it is
// the first routine called there.
void race_records_reset(std::uint8_t* rdram, GuestCpuContext* ctx) {
    pool_rebuild(rdram, ctx, g_model_instance_pool.address, kCoursePartCount, kCoursePartSize, kCoursePartRecords);
    // Latched before the test further down, which uses it to decide whether the trigger storage is
    // allocated anew.
    write_u8(rdram, g_race_text_off_latched.address, mem_u8(rdram, g_track_data_kept.address));
    call(rdram, ctx, routine::race_slot_tables_clear);
    write_u32(rdram, g_race_reset_word_a.address, 0);
    for (std::uint32_t i = 0; i < g_instance_pool_counts.width; ++i)
        write_u8(rdram, g_instance_pool_counts.address + i, 0);
    write_u32(rdram, g_race_reset_word_b.address, 0);
    for (std::uint32_t i = 0; i < g_mine_owner_slots.width; ++i) write_u8(rdram, g_mine_owner_slots.address + i, 0);
    if (game_type(rdram) == kGameTypeSides) {
        if (mem_u8(rdram, g_race_text_off_latched.address) == 0) {
            // Takes 15 records of 8 bytes, 120 in all. When the latch is non-zero the pointer from
            // an earlier race is kept, and the pool below is rebuilt on that same storage.
            write_u32(rdram, g_pending_trigger_storage.address,
                      GuestCall(rdram, ctx).u32(0).u32(kPendingTriggerStorage).call(routine::mem_alloc));
        }
        // Has to follow the loop that zeroes all the pool counts, or the value would be lost.
        write_u8(rdram, g_instance_pool_counts.address + kMinePoolCountByte, kMinePoolCount);
        call(rdram, ctx, routine::overlay_b_marker_count_reset);
        pool_rebuild(rdram, ctx, g_pending_triggers.address, kPendingTriggerCount, kPendingTriggerSize,
                     mem_u32(rdram, g_pending_trigger_storage.address));
    }
    for (const GuestGlobal& word : {g_model_flagged_count, g_model_type6_plain_count, g_model_type6_tagged_count,
                                    g_token_bits_next, g_token_alt_bits_next})
        write_u32(rdram, word.address, 0);
}

// Clears all 30 list words and the count together, so the count never refers to entries that have
// gone.
void race_slot_tables_clear(std::uint8_t* rdram, GuestCpuContext*) {
    for (std::uint32_t i = 0; i < kVertexMoverWords; ++i) write_u32(rdram, g_vertex_mover_list.address + 4 * i, 0);
    write_u32(rdram, g_vertex_mover_count.address, 0);
}

void view_object_nodes_clear(std::uint8_t* rdram, GuestCpuContext*) {
    const std::int16_t views = mem_s16(rdram, g_view_count.address);
    // Bounded by the view count as well as by the table's four entries; entries beyond the current
    // number of views keep what they held. A negative count clears nothing.
    for (std::int32_t v = 0; v < views && v < static_cast<std::int32_t>(kViewObjectNodeViews); ++v)
        write_u32(rdram, g_view_object_nodes.address + 4 * static_cast<std::uint32_t>(v), 0);
}

void view_object_nodes_create(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int8_t track = current_track(rdram);
    // Tracks 7 to 13, 17 and 18 have no such nodes, nor has any track while the sky setting is
    // above 0. Track 6 does get them.
    const bool no_nodes =
        mem_s8(rdram, g_sky_setting.address) > 0 || (track >= 7 && track <= 13) || track == 17 || track == 18;
    if (no_nodes) {
        // Old slots are cleared here so that nodes from an earlier race are not still listed.
        call(rdram, ctx, routine::view_object_nodes_clear);
        return;
    }
    const std::int16_t views = mem_s16(rdram, g_view_count.address);
    for (std::int32_t v = 0; v < views && v < static_cast<std::int32_t>(kViewObjectNodeViews); ++v) {
        const std::uint32_t definition = GuestCall(rdram, ctx)
                                             .u32(kViewObjectName)
                                             .u32(0)
                                             .u32(last_resource_slot(rdram))
                                             .call(routine::object_def_find);
        const std::uint32_t slot = GuestCall(rdram, ctx).call(routine::transform_slot_alloc);
        // Stored under the view's index, where view_object_nodes_clear will later find it.
        write_u32(rdram, g_view_object_nodes.address + 4 * static_cast<std::uint32_t>(v), slot);
        // Each node is shown in its own view only: the mask clears that view's bit and leaves the
        // others set. For view 2 it is 0xF00 without 0x400, which is 0xB00.
        GuestCall(rdram, ctx)
            .u32(definition)
            .u32(slot)
            .s32(-1)
            .u32(kHiddenInEveryView & ~(1u << (kHiddenViewShift + static_cast<std::uint32_t>(v))))
            .call(routine::scene_node_create);
    }
}

void track_start_point_next(std::uint8_t* rdram, GuestCpuContext*) {
    std::uint32_t i = mem_u8(rdram, g_current_track.address);
    // The second variant uses the upper half of the tables, so track 3 reads entry 9. This holds
    // for tracks 0 to 5, the ones final_stage calls it for.
    if (mem_u8(rdram, g_track_variant.address) != 0) i += 6;
    if (i >= kStartPointCycles) return;
    const std::uint32_t cell = g_start_point_cycle.address + 2 * i;
    const std::int32_t length = mem_s16(rdram, kStartPointListLengths + 2 * i);
    std::int32_t c = mem_s16(rdram, cell);
    // Steps to the next list entry and wraps: with length 4 the cell runs 0, 1, 2, 3, 0. A stored
    // -1 moves on to 0, and anything lower, or an index past a shorter list, also restarts at 0.
    c = (c < -1 || c + 1 >= length) ? 0 : c + 1;
    // The position is saved before the list is checked, so it is written even when no start point
    // is taken.
    write_u16(rdram, cell, static_cast<std::uint16_t>(c));
    // Entries are 2 bytes, so entry c needs 2 * (c + 1) bytes of memory from the list's start: 8
    // bytes for c = 3.
    const std::uint32_t list = mem_u32(rdram, kStartPointLists + 4 * i);
    // A track without a list (or an empty one) keeps the start point it had.
    if (length <= 0 || runtime::guest_ram_bytes_from(list) < 2u * static_cast<std::uint32_t>(c + 1)) return;
    write_u16(rdram, g_start_path_point.address, runtime::mem_u16(rdram, list + 2 * static_cast<std::uint32_t>(c)));
}

void track_images_bind(std::uint8_t* rdram, GuestCpuContext* ctx) {
    pool_rebuild(rdram, ctx, g_effect_particle_pool.address, kEffectParticleCount, kEffectParticleSize,
                 g_effect_particles.address);
    for (std::uint32_t i = 0; i < kVehicleEffectFlagWords; ++i)
        write_u32(rdram, g_vehicle_effect_flags.address + 4 * i, 0);
    // The particle pool and the effect flags above are reset for every track; only the image
    // lookups are left out for the early tracks without high memory.
    if (!high_memory(rdram) && current_track(rdram) < kFirstLaterTrack) return;
    for (std::uint32_t i = 0; i < kSharedImages; ++i) {
        // Name pointers are 4 bytes apart and the handles 2 bytes apart, so each search gets its
        // own 16-bit cell for the result.
        GuestCall(rdram, ctx)
            .u32(mem_u32(rdram, kSharedImageNames + 4 * i))
            .u32(g_effect_texture_handles.address + 2 * i)
            .u32(0)
            .u32(last_resource_slot(rdram))
            .u32(1)
            .call(routine::image_asset_find);
    }
}

void settings_live_flag_set(std::uint8_t* rdram, GuestCpuContext*) { write_u8(rdram, g_settings_live.address, 1); }

namespace {

// The functions in this table also reach one another by routine number: final_stage calls
// race_records_reset that way, and race_assets_reload calls race_assets_load. A row taken out
// therefore affects those calls as well as the callers elsewhere.
constexpr runtime::GuestFunctionRow kRaceAssetRows[] = {
    {routine::settings_live_flag_set, settings_live_flag_set, 0},
    {routine::view_object_nodes_clear, view_object_nodes_clear, 0},
    {routine::race_assets_release, race_assets_release, 0},
    {routine::track_images_bind, track_images_bind, 0},
    {routine::track_start_point_next, track_start_point_next, 0},
    {routine::view_object_nodes_create, view_object_nodes_create, 0},
    {routine::race_slot_tables_clear, race_slot_tables_clear, 0},
    {routine::race_records_reset, race_records_reset, 0},
    {routine::race_assets_load, race_assets_load, 0},
    {routine::race_assets_reload, race_assets_reload, 0},
};

}  // namespace

runtime::GuestFunctionRows race_asset_rows() { return kRaceAssetRows; }

}  // namespace game
