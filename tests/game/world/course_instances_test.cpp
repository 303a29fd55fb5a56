// The course instances set-up against recording fakes: which part sets are built, disabled or
// skipped on each track variant and game type, the text-off set-up, pools, keys, the objects'
// first update, and the track patches byte for byte; with the mends for patches outside the
// track, an endless object chain, an exhausted heap and a marker pool smaller than its records.
#include "game/world/course_instances.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_routines.h"
#include "game/system_services/track/track_data_layout.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace world_test {
namespace {

using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;

// Guest memory laid out by hand, with gaps wide enough for the tests' tables. The heap comes last
// because the fake allocator only moves upwards from it.
constexpr std::uint32_t kSets = 0x80300000u;
constexpr std::uint32_t kParts = 0x80310000u;
constexpr std::uint32_t kHeader = 0x80320000u;
constexpr std::uint32_t kPolygons = 0x80321000u;
constexpr std::uint32_t kPoints = 0x80322000u;
constexpr std::uint32_t kPatches = 0x80323000u;
constexpr std::uint32_t kObjects = 0x80330000u;
constexpr std::uint32_t kKeys = 0x80331000u;
constexpr std::uint32_t kHeap = 0x80340000u;

// Runs the set-up over tables written by the helpers below, with the routines it calls replaced by
// recorders. The tests compare the returned log and the guest memory afterwards.
class CourseInstances : public ::testing::Test {
protected:
    // Passing false leaves the two track patch routines unfaked, so that their effect on track
    // memory can be checked byte by byte.
    explicit CourseInstances(bool fake_patches = true) {
        test_support::GuestMachine::register_rows(game::course_instances_rows());
        namespace r = game::routine;
        // Turns the set's address back into its index, so kSets + 36 is logged as set1. The origin
        // is passed by address: its three words are read and logged as "zero" only if they are all
        // 0. The fifth argument carries the set index and the last two the options.
        calls_.add("build", r::model_instance_build, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            const std::uint32_t origin = runtime::arg_u32(rdram, ctx, 2);
            const bool zero =
                mem_u32(rdram, origin) == 0 && mem_u32(rdram, origin + 4) == 0 && mem_u32(rdram, origin + 8) == 0;
            return "build(set" + std::to_string((runtime::arg_u32(rdram, ctx, 0) - kSets) / 36) + "," +
                   std::to_string(runtime::arg_s32(rdram, ctx, 1)) + "," + (zero ? "zero" : "?") + "," +
                   std::to_string(runtime::arg_s32(rdram, ctx, 3)) + "," +
                   std::to_string(runtime::arg_s32(rdram, ctx, 4)) + "," +
                   std::to_string(runtime::arg_s32(rdram, ctx, 5)) + "," +
                   std::to_string(runtime::arg_s32(rdram, ctx, 6)) + ")";
        });
        // The object is taken from saved register s1, not from an argument, and its address is
        // turned into its place in the array of 0x20-byte objects.
        calls_.add("update", r::model_instance_update, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "update(" + std::to_string((static_cast<std::uint32_t>(ctx->r[runtime::kS1]) - kObjects) / 0x20) +
                   ")";
        });
        if (fake_patches) {
            calls_.add("disable", r::track_patch_polygons_disable, 1);
            calls_.add("copy", r::record_copy_indexed, 1);
        }
        calls_.add("alloc", r::mem_alloc, 2);
        calls_.on("alloc", [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            // Returning 0 stands for an allocation that failed, and the heap position does not
            // move.
            if (heap_exhausted_) {
                runtime::return_u32(ctx, 0);
                return;
            }
            runtime::return_u32(ctx, heap_next_);
            // Block sizes are rounded up to 16 bytes, so a request for 120 moves the heap on by
            // 128. Tests that work out the address of a later block depend on this.
            heap_next_ += (runtime::arg_u32(rdram, ctx, 1) + 15u) & ~15u;
        });
        calls_.add("markers", r::overlay_b_marker_list_build, 1);
        // The table global is two words: the address of the sets, then their count, which set()
        // maintains.
        write_u32(rdram(), game::g_model_part_table.address, kSets);
    }

    std::uint8_t* rdram() { return machine_.rdram(); }
    Log run(std::uint32_t routine, std::int32_t a0 = 0) {
        // Clearing first means the returned log holds the calls of this run alone.
        calls_.clear();
        machine_.call().s32(a0).call(routine);
        return calls_.log();
    }
    // Part set i: flags, patch key, and the flag words of its parts.
    void set(std::uint32_t i, std::uint32_t flags, std::int16_t key, const std::vector<std::uint32_t>& parts) {
        // A set takes 36 bytes: flags at 0x10, part count at 0x14, patch key at 0x16 and the
        // parts' address at 0x1C. Parts are 68 bytes with their flags in the last word, so the
        // 0x1000 bytes given to each set hold up to 60 of them.
        const std::uint32_t s = kSets + 36 * i;
        const std::uint32_t p = kParts + 0x1000 * i;
        write_u32(rdram(), s + 0x10, flags);
        write_u16(rdram(), s + 0x14, static_cast<std::uint16_t>(parts.size()));
        write_u16(rdram(), s + 0x16, static_cast<std::uint16_t>(key));
        write_u32(rdram(), s + 0x1C, p);
        for (std::uint32_t j = 0; j < parts.size(); ++j) write_u32(rdram(), p + 68 * j + 0x40, parts[j]);
        // The count is only ever raised: after set(0) and set(1) it is 2, and rewriting set 0
        // leaves it at 2. A test that needs fewer sets must put the count back to 0 first.
        write_u32(rdram(), game::g_model_part_table.address + 4,
                  std::max(i + 1, mem_u32(rdram(), game::g_model_part_table.address + 4)));
    }
    // Course objects chained in order: each 0x20 bytes, with flags and key.
    void objects(const std::vector<std::pair<std::uint8_t, std::uint32_t>>& list) {
        // An empty list gives a zero head, and the last object links to 0, which ends the chain.
        write_u32(rdram(), game::g_course_object_chain.address, list.empty() ? 0 : kObjects);
        for (std::uint32_t i = 0; i < list.size(); ++i) {
            const std::uint32_t o = kObjects + 0x20 * i;
            write_u32(rdram(), o, i + 1 < list.size() ? o + 0x20 : 0);
            write_u8(rdram(), o + 4, list[i].first);
            write_u32(rdram(), o + 8, list[i].second);
        }
    }
    void track(std::uint16_t polygons, std::uint16_t points, std::uint16_t patches) {
        write_u32(rdram(), game::g_track_header.address, kHeader);
        write_u16(rdram(), kHeader + game::track_header::kPolygonCount, polygons);
        write_u16(rdram(), kHeader + game::track_header::kVertexCount, points);
        write_u32(rdram(), game::g_track_polygons.address, kPolygons);
        write_u32(rdram(), game::g_track_vertices.address, kPoints);
        write_u32(rdram(), game::g_track_tagged_polygons.address, kPatches);
        write_u16(rdram(), game::g_track_tagged_polygon_count.address, patches);
    }
    // Patch i: key, polygon, point, and content bytes starting at `seed`.
    void patch(std::uint32_t i, std::uint16_t key, std::uint16_t polygon, std::uint16_t point, std::uint8_t seed) {
        // The 32 bytes of a patch are key, polygon, 18 polygon bytes, point and 8 point bytes. The
        // point bytes start 100 above the seed, so with seed 1 the polygon gets 1 to 18 and the
        // point 101 to 108, and a mix-up of the two shows.
        const std::uint32_t p = kPatches + 32 * i;
        write_u16(rdram(), p, key);
        write_u16(rdram(), p + 2, polygon);
        for (std::uint32_t b = 0; b < 18; ++b) write_u8(rdram(), p + 4 + b, static_cast<std::uint8_t>(seed + b));
        write_u16(rdram(), p + 22, point);
        for (std::uint32_t b = 0; b < 8; ++b) write_u8(rdram(), p + 24 + b, static_cast<std::uint8_t>(seed + 100 + b));
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
    std::uint32_t heap_next_ = kHeap;
    bool heap_exhausted_ = false;
};

TEST_F(CourseInstances, EachSetIsBuiltDisabledOrSkippedByItsFlagsTrackVariantAndGameType) {
    struct Row {
        const char* shows;
        std::uint32_t flags;
        std::int16_t key;
        std::vector<std::uint32_t> parts;
        std::uint8_t mirrored;
        std::int32_t type;
        Log calls;
    };
    // Flag 0x4 admits a set on the normal track and 0x8 on the mirrored one, while 0x800 turns a
    // skip into a disable. In the first row the parts are 1, 0, 1 and two builds follow, one for
    // each part with bit 0 set. In game type 2 a set with a patch key is built only if a part
    // carries 0x1000000; with key 0 it is built regardless.
    const std::vector<Row> rows = {
        {"normal variant, both options",
         0x4,
         3,
         {1, 0, 1},
         0,
         0,
         {"build(set0,-1,zero,0,0,1,1)", "build(set0,-1,zero,0,0,1,1)"}},
        {"without the first option", 0x8004, 0, {1}, 0, 0, {"build(set0,-1,zero,0,0,0,1)"}},
        {"without the second option", 0x14, 0, {1}, 0, 0, {"build(set0,-1,zero,0,0,1,0)"}},
        {"normal set on the mirrored track, disabling", 0x804, 3, {1}, 1, 0, {"disable(3)"}},
        {"normal set on the mirrored track, skipped", 0x4, 3, {1}, 1, 0, {}},
        {"both variants: mirrored", 0xC, 3, {1}, 1, 0, {"build(set0,-1,zero,0,0,1,1)"}},
        {"both variants: normal", 0xC, 3, {1}, 0, 0, {"build(set0,-1,zero,0,0,1,1)"}},
        {"time trial without a kept part", 0x4, 3, {1}, 0, 2, {"disable(3)"}},
        {"time trial with a kept part", 0x4, 3, {0x1000001}, 0, 2, {"build(set0,-1,zero,0,0,1,1)"}},
        {"time trial, no patch key", 0x4, 0, {1}, 0, 2, {"build(set0,-1,zero,0,0,1,1)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        // Needed because set() never lowers the count.
        write_u32(rdram(), game::g_model_part_table.address + 4, 0);
        set(0, row.flags, row.key, row.parts);
        write_u8(rdram(), game::g_model_variant_option.address, row.mirrored);
        write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(row.type));
        EXPECT_EQ(run(game::routine::course_instances_setup), row.calls);
    }

    // The set index goes with each build; the demo without expanded memory builds nothing.
    write_u32(rdram(), game::g_game_type.address, 0);
    write_u8(rdram(), game::g_model_variant_option.address, 0);
    set(1, 0x4, 0, {1});
    // Set 0 still holds the last row's values, flags 0x4 and key 0, so both sets build one part
    // each.
    EXPECT_EQ(run(game::routine::course_instances_setup),
              (Log{"build(set0,-1,zero,0,0,1,1)", "build(set1,-1,zero,0,1,1,1)"}));
    write_u32(rdram(), game::g_game_mode.address, 0x8);
    EXPECT_EQ(run(game::routine::course_instances_setup), Log{});
    // The mode is still 0x8, so the two builds come back through the expanded-memory flag alone.
    write_u8(rdram(), game::g_ram_expanded.address, 1);
    EXPECT_EQ(run(game::routine::course_instances_setup).size(), 2u);
}

TEST_F(CourseInstances, PoolsKeysAndTheFirstUpdateFollowTheBuild) {
    set(0, 0x4, 0, {1});
    // Counts and sizes are byte arrays indexed by pool, and a block is count times size: pool 1
    // asks for 3 * 40 = 120 bytes and pool 5 for 16 * 136 = 2176. The other pools get no request.
    write_u8(rdram(), game::g_instance_pool_counts.address + 1, 3);
    write_u8(rdram(), game::g_instance_pool_sizes.address + 1, 40);
    write_u8(rdram(), game::g_instance_pool_counts.address + 5, 16);
    write_u8(rdram(), game::g_instance_pool_sizes.address + 5, 136);
    // Transforms take 64 bytes each, so two flagged models account for the request of 128.
    write_u32(rdram(), game::g_model_flagged_count.address, 2);
    // A nonzero start value, so that the clearing checked below can be seen.
    write_u32(rdram(), game::g_instance_update_word.address, 9);
    // Objects 1 and 2 carry key 77 (the first wins); object 0 has it but is not keyed.
    objects({{0x0, 77}, {0x8, 77}, {0x8, 77}, {0x8, 5}});
    write_u32(rdram(), game::g_course_object_keys.address, kKeys);
    write_u32(rdram(), game::g_course_object_key_count.address, 3);
    // The set-up overwrites each key with the address of the object that carries it, or with 0
    // when none does.
    write_u32(rdram(), kKeys, 77);
    write_u32(rdram(), kKeys + 4, 6);
    write_u32(rdram(), kKeys + 8, 5);
    // Game type 6 is what brings in the marker records and the marker list call at the end of the
    // log.
    write_u32(rdram(), game::g_game_type.address, 6);
    write_u8(rdram(), game::g_race_text_off_latched.address, 0);

    // The order matters here: the builds come first, then the pools in rising order and the
    // transforms, and the objects are updated only after those blocks exist.
    EXPECT_EQ(run(game::routine::course_instances_setup),
              (Log{"build(set0,-1,zero,0,0,1,1)", "alloc(0,120)", "alloc(0,2176)", "alloc(0,128)", "update(0)",
                   "update(1)", "update(2)", "update(3)", "markers(0)"}));
    EXPECT_EQ(mem_u32(rdram(), game::g_instance_pools.address + 4), kHeap);
    EXPECT_EQ(mem_u32(rdram(), game::g_instance_pool_cursors.address + 4), kHeap);
    // Pool words are 4 bytes each, so pool 5 is at offset 20. Its 2176 bytes are already a
    // multiple of 16, which is why the transforms follow it directly.
    const std::uint32_t markers = mem_u32(rdram(), game::g_instance_pools.address + 20);
    EXPECT_EQ(mem_u32(rdram(), game::g_instance_pool_cursors.address + 20), markers);
    EXPECT_EQ(mem_u32(rdram(), game::g_object_transforms.address), markers + 2176);
    EXPECT_EQ(mem_u32(rdram(), kKeys), kObjects + 0x20);
    EXPECT_EQ(mem_u32(rdram(), kKeys + 4), 0u) << "no object carries key 6";
    EXPECT_EQ(mem_u32(rdram(), kKeys + 8), kObjects + 0x60);
    EXPECT_EQ(mem_u32(rdram(), game::g_instance_update_word.address), 0u);
    // The first and last of the 16 records stand for the rest. The halfword at 0x86 of record 15
    // lies at 2174, the last two bytes of the block, so this also checks the far end.
    for (const std::uint32_t r : {0u, 15u}) {
        EXPECT_EQ(mem_u32(rdram(), markers + 136 * r + 8), 0xFFFFFFFFu);
        EXPECT_EQ(mem_u16(rdram(), markers + 136 * r + 0x86), 0);
    }
}

TEST_F(CourseInstances, TheTextOffSetUpPatchesTheTrackButAllocatesAndResolvesNothing) {
    set(0, 0x4, 4, {0x1001, 0x1000});
    write_u8(rdram(), game::g_race_text_off_latched.address, 1);
    // Pool 2 has a count and an old address but gets no allocation; its cursor must still be set
    // to that address.
    write_u8(rdram(), game::g_instance_pool_counts.address + 2, 1);
    write_u32(rdram(), game::g_instance_pools.address + 8, 0x80350000u);
    write_u32(rdram(), game::g_course_object_keys.address, kKeys);
    write_u32(rdram(), game::g_course_object_key_count.address, 1);
    write_u32(rdram(), kKeys, 5);
    objects({{0x8, 5}});
    // Both parts carry 0x1000, yet the patch copy runs once, with the set's key 4. Only the first
    // part also has bit 0, so there is a single build.
    EXPECT_EQ(run(game::routine::course_instances_setup), (Log{"build(set0,-1,zero,0,0,1,1)", "copy(4)", "update(0)"}));
    EXPECT_EQ(mem_u32(rdram(), kParts + 0x40), 0x1u) << "bit 0x1000 cleared";
    EXPECT_EQ(mem_u32(rdram(), kParts + 68 + 0x40), 0x0u);
    EXPECT_EQ(mem_u32(rdram(), kKeys), 5u) << "keys stay unresolved";
    EXPECT_EQ(mem_u32(rdram(), game::g_instance_pool_cursors.address + 8), 0x80350000u) << "the cursors are copied";
}

// Calls the two patch routines directly, with their own code in place of the recorders.
class TrackPatches : public CourseInstances {
protected:
    TrackPatches() : CourseInstances(false) {}
};

TEST_F(TrackPatches, PatchesCopyAndDisableExactlyTheMatchingPolygonsAndPoints) {
    track(10, 10, 4);
    // Filling the polygons and points with fixed bytes makes a write outside the patched ranges
    // visible.
    for (std::uint32_t b = 0; b < 24 * 10; ++b) write_u8(rdram(), kPolygons + b, 0xEE);
    for (std::uint32_t b = 0; b < 8 * 10; ++b) write_u8(rdram(), kPoints + b, 0xDD);
    // Patches 0 and 2 share key 4 and must both apply. Patches 1 and 3 have other keys, so
    // polygons 3 and 6 must keep their fill during the copy.
    patch(0, 4, 2, 7, 1);
    patch(1, 9, 3, 8, 50);
    patch(2, 4, 5, 1, 20);
    patch(3, 0, 6, 2, 70);
    run(game::routine::record_copy_indexed, 4);
    for (std::uint32_t polygon = 0; polygon < 10; ++polygon) {
        for (std::uint32_t b = 0; b < 24; ++b) {
            std::uint8_t expected = 0xEE;
            // A polygon is 24 bytes and a patch covers bytes 4 to 21. The first four and the last
            // two keep their fill.
            if (polygon == 2 && b >= 4 && b < 22) expected = static_cast<std::uint8_t>(1 + b - 4);
            if (polygon == 5 && b >= 4 && b < 22) expected = static_cast<std::uint8_t>(20 + b - 4);
            // An assertion that stops the test at the first wrong byte, so that one misplaced copy
            // does not report hundreds of lines.
            ASSERT_EQ(mem_u8(rdram(), kPolygons + 24 * polygon + b), expected) << polygon << " " << b;
        }
    }
    for (std::uint32_t point = 0; point < 10; ++point) {
        for (std::uint32_t b = 0; b < 8; ++b) {
            std::uint8_t expected = 0xDD;
            // Point 7 belongs to the patch with seed 1, so its bytes start at 101; point 1 belongs
            // to seed 20 and starts at 120.
            if (point == 7) expected = static_cast<std::uint8_t>(101 + b);
            if (point == 1) expected = static_cast<std::uint8_t>(120 + b);
            ASSERT_EQ(mem_u8(rdram(), kPoints + 8 * point + b), expected) << point << " " << b;
        }
    }

    run(game::routine::track_patch_polygons_disable, 9);
    // Disabling writes 15 to the polygon's first halfword.
    EXPECT_EQ(mem_u16(rdram(), kPolygons + 24 * 3), 15);
    EXPECT_EQ(mem_u8(rdram(), kPolygons + 24 * 3 + 2), 0xEE) << "only the flags halfword";
    run(game::routine::track_patch_polygons_disable, -1);
    // Polygon 6 belongs to the one patch with key 0. It must keep its fill here and change only in
    // the next call.
    EXPECT_EQ(mem_u16(rdram(), kPolygons + 24 * 6), 0xEEEE) << "a negative key meets no patch";
    run(game::routine::track_patch_polygons_disable, 0);
    EXPECT_EQ(mem_u16(rdram(), kPolygons + 24 * 6), 15) << "key 0 meets the patches of key 0";
}

TEST_F(TrackPatches, MendPatchesOutsideTheTrackAreSkippedWithOneRecord) {
    track(4, 4, 3);
    patch(0, 4, 9, 1, 1);     // polygon past the four
    patch(1, 4, 1, 200, 30);  // point past the four
    patch(2, 4, 2, 3, 60);
    // The counter runs on across calls, so the checks compare with its value before the run.
    const std::uint64_t before = game::track_data_fault_count();
    run(game::routine::record_copy_indexed, 4);
    // Two of the three patches are bad, but the run adds one record, not one for each patch.
    EXPECT_EQ(game::track_data_fault_count(), before + 1);
    EXPECT_EQ(mem_u8(rdram(), kPolygons + 24 * 2 + 4), 60) << "the good patch still applies";
    // Patch 1 names a valid polygon and a point that does not exist. It is refused as a whole, so
    // its polygon bytes are not written either.
    EXPECT_EQ(mem_u8(rdram(), kPolygons + 24 * 1 + 4), 0) << "nor half of a bad one";
    EXPECT_EQ(mem_u8(rdram(), kPolygons + 24 * 4), 0);

    run(game::routine::track_patch_polygons_disable, 4);
    EXPECT_EQ(game::track_data_fault_count(), before + 2);
    // Polygon 1 is inside the track, so patch 1 now takes effect despite its point 200. Patch 0 is
    // the one that still causes a record.
    EXPECT_EQ(mem_u16(rdram(), kPolygons + 24 * 1), 15) << "disabling needs no point";
    EXPECT_EQ(mem_u16(rdram(), kPolygons + 24 * 4), 0);
}

TEST_F(CourseInstances, MendAnEndlessObjectChainIsWalkedABoundedNumberOfTimes) {
    objects({{0x8, 1}, {0x8, 2}});
    write_u32(rdram(), kObjects + 0x20, kObjects);  // the second links back to the first
    write_u32(rdram(), game::g_course_object_keys.address, kKeys);
    write_u32(rdram(), game::g_course_object_key_count.address, 1);
    // No object carries key 3, so the search cannot stop early at a match and has to run to its
    // bound.
    write_u32(rdram(), kKeys, 3);
    const std::uint64_t before = game::track_data_fault_count();
    const Log log = run(game::routine::course_instances_setup);
    EXPECT_EQ(mem_u32(rdram(), kKeys), 0u);
    // No sets are defined, so the log holds nothing but updates, two objects visited in turn until
    // the limit of 4096.
    EXPECT_EQ(log.size(), 4096u) << "the update walk ends at its bound";
    // The key search and the update walk each reach the limit and each add a record.
    EXPECT_EQ(game::track_data_fault_count(), before + 2) << "one record for each walk";
}

TEST_F(CourseInstances, MendAnExhaustedHeapLeavesPoolsAtZeroAndWritesNothingAtAddressZero) {
    heap_exhausted_ = true;
    write_u8(rdram(), game::g_instance_pool_counts.address + 5, 16);
    write_u8(rdram(), game::g_instance_pool_sizes.address + 5, 136);
    write_u32(rdram(), game::g_model_flagged_count.address, 1);
    write_u32(rdram(), game::g_game_type.address, 6);
    // The skipped blocks are reported on standard output, so it is captured around the run.
    testing::internal::CaptureStdout();
    const Log log = run(game::routine::course_instances_setup);
    const std::string out = testing::internal::GetCapturedStdout();
    // A failed request does not stop the set-up: the transforms are still asked for after pool 5,
    // and the marker list is still built.
    EXPECT_EQ(log, (Log{"alloc(0,2176)", "alloc(0,64)", "markers(0)"}));
    EXPECT_NE(out.find("COURSE_BLOCK_SKIPPED: pool 5 needs 2176 bytes"), std::string::npos) << out;
    EXPECT_NE(out.find("COURSE_BLOCK_SKIPPED: transforms"), std::string::npos) << out;
    EXPECT_NE(out.find("COURSE_BLOCK_SKIPPED: marker records"), std::string::npos) << out;
    // The cursor follows the pool word, which stays 0 after the failed allocation.
    EXPECT_EQ(mem_u32(rdram(), game::g_instance_pool_cursors.address + 20), 0u);
}

// The marker pool's size comes from the game's data (its count and record size); the 16 marker
// records are set only as far as its block reaches, the bytes after it (the next heap block's
// header) are left alone, and a short pool says so in one record.
TEST_F(CourseInstances, MendMarkerRecordsAreSetOnlyWithinThePoolsBlock) {
    struct Row {
        const char* shows;
        std::int8_t count;
        std::uint8_t size;
        std::uint32_t stale;  // a pool word left from an earlier race, for a pool not allocated now
        std::uint32_t records;
        std::uint32_t block_bytes;
    };
    // The number of records is the block size divided by 136, rounded down. Sixteen records of 100
    // bytes give 1600, which holds 11 markers; one record of 200 bytes holds 1. In the last row
    // the old pool word points at the heap, but with a count of 0 nothing may be written there.
    const std::vector<Row> rows = {
        {"sixteen records of 136 bytes", 16, 136, 0, 16, 2176},
        {"record size zero: an empty block", 16, 0, 0, 0, 0},
        {"three records", 3, 136, 0, 3, 408},
        {"one larger record", 1, 200, 0, 1, 200},
        {"records smaller than a marker", 16, 100, 0, 11, 1600},
        {"no pool this race, a stale word", 0, 136, kHeap, 0, 0},
    };
    // Reaches beyond the largest block, 2176 bytes, so each row has bytes after its block to
    // compare.
    constexpr std::uint32_t kWatched = 0x1000;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        // Each row's block must begin at kHeap, since the checks below read from there.
        heap_next_ = kHeap;
        write_u32(rdram(), game::g_instance_pools.address + 20, row.stale);
        write_u8(rdram(), game::g_instance_pool_counts.address + 5, static_cast<std::uint8_t>(row.count));
        write_u8(rdram(), game::g_instance_pool_sizes.address + 5, row.size);
        write_u32(rdram(), game::g_game_type.address, 6);
        // The fill differs from both values the set-up writes, 0xFF bytes and zeros, so any
        // overwritten byte can be told apart.
        for (std::uint32_t b = 0; b < kWatched; ++b) write_u8(rdram(), kHeap + b, 0xA5);
        testing::internal::CaptureStdout();
        run(game::routine::course_instances_setup);
        const std::string out = testing::internal::GetCapturedStdout();
        // Markers are laid out 136 bytes apart whatever record size the pool has, so this step
        // does not use row.size.
        for (std::uint32_t r = 0; r < row.records; ++r) {
            EXPECT_EQ(mem_u32(rdram(), kHeap + 136 * r), 0xFFFFFFFFu) << r;
            EXPECT_EQ(mem_u32(rdram(), kHeap + 136 * r + 8), 0xFFFFFFFFu) << r;
            EXPECT_EQ(mem_u16(rdram(), kHeap + 136 * r + 0x86), 0) << r;
        }
        std::uint32_t changed_after = 0;
        // Counting starts at the requested size, not the rounded one: for 408 bytes the padding up
        // to 416 must stay untouched too. The changed bytes are summed so that an overrun gives
        // one failure with its length.
        for (std::uint32_t b = row.block_bytes; b < kWatched; ++b) changed_after += mem_u8(rdram(), kHeap + b) != 0xA5;
        EXPECT_EQ(changed_after, 0u) << "bytes written past the pool's block";
        const std::size_t lines = static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n'));
        // A full set of sixteen must print nothing. Any smaller number must give exactly one line,
        // and position 0 for the match means that no other output comes before it.
        if (row.records == 16) {
            EXPECT_EQ(out, "");
        } else {
            EXPECT_EQ(lines, 1u) << out;
            EXPECT_EQ(out.find("COURSE_BLOCK_SKIPPED: marker records"), 0u) << out;
        }
    }
}

}  // namespace
}  // namespace world_test
