// The race's asset load over several frames: each of the track's resources requested once and
// polled, the shared loads in the order each situation asks for, the final stage's calls in
// order, the world found in a directory built here in the game's format (with the real chunk
// directory and binary search routines), the reload and the release; and the records and nodes
// the load sets up. Neighbours are recording fakes at their guest addresses; the loader fake
// hands out slots and leaves a background read pending until the test finishes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "game/core_services/guest_lists.h"
#include "game/core_services/resource_chunks.h"
#include "game/core_services/resource_slots.h"
#include "game/core_services/string_search.h"
#include "game/race_support/race_assets.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_routines.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace race_assets_test {
namespace {

using runtime::mem_s16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
namespace ra = game::race_assets;

// The load fake hands this address out as the data of any id from 120 to 138, so the directory
// built here serves as the world of whichever track a test asks for.
constexpr std::uint32_t kWorldData = 0x80300000u;
constexpr std::uint32_t kOtherData = 0x80320000u;  // + 0x100 per resource number
constexpr std::uint32_t kNames = 0x80310000u;
// The first slot is not 0, so a slot number stored by the load can be told from a cleared record
// field. Four track resources loaded in order get slots 10, 11, 12 and 13.
constexpr std::int32_t kFirstSlot = 10;

class RaceAssets : public testing::Test {
protected:
    // The asset load, the chunk directory and the string search run as real routines on guest
    // memory; the routines registered through calls_ below are fakes that only record, apart from
    // the load.
    RaceAssets() {
        test_support::GuestMachine::register_rows(game::race_asset_rows());
        test_support::GuestMachine::register_rows(game::resource_chunk_rows());
        test_support::GuestMachine::register_rows(game::string_search_rows());
        calls_.add("load", game::routine::resource_load, 3);
        // The fake reads the resource id from a0 and the background choice from a2. A refusal
        // returns -1 before a slot is taken, so it leaves slots_ unchanged, although the call
        // still appears in the log.
        calls_.on("load", [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            const auto id = static_cast<std::uint32_t>(ctx->r[runtime::kA0]);
            if (refused_ > 0) {
                --refused_;
                runtime::return_s32(ctx, -1);
                return;
            }
            // The slot number comes from the count of ids seen so far, so numbers stay distinct as
            // long as each id is accepted once between two clears of slots_.
            const std::int32_t slot = kFirstSlot + static_cast<std::int32_t>(slots_.size());
            slots_[id] = slot;
            const std::uint32_t record = game::resource_slot_address(static_cast<std::uint32_t>(slot));
            write_u32(rdram, record + game::resource_slot::kData, data_of(id));
            // A nonzero a2 leaves the linked byte at 0, which the asset load sees as a read still
            // pending until finish_read sets it. With a2 at 0 the data counts as present as soon
            // as the call returns.
            write_u8(rdram, record + game::resource_slot::kLinked, ctx->r[runtime::kA2] != 0 ? 0 : 1);
            runtime::return_s32(ctx, slot);
        });
        // The number in each row is how many arguments are recorded, and it shapes the log text:
        // one argument gives "models(0)", none gives the bare name. The expected lists compare
        // against exactly these strings.
        for (const auto& [name, routine, args] : std::vector<std::tuple<std::string, std::uint32_t, int>>{
                 {"unload", game::routine::resource_unload, 1},
                 {"records_reset", game::routine::race_records_reset, 0},
                 {"view_nodes", game::routine::view_object_nodes_create, 0},
                 {"tree_build", game::routine::model_tree_build, 2},
                 {"track_bind", game::routine::track_data_bind, 0},
                 {"objects_init", game::routine::game_object_pool_init, 0},
                 {"course_assets", game::routine::course_assets_load, 0},
                 {"models", game::routine::vehicle_models_load, 1},
                 {"course_objects", game::routine::course_objects_load, 1},
                 {"routes", game::routine::track_route_table_load, 0},
                 {"paths", game::routine::track_paths_setup, 0},
                 {"start_point", game::routine::track_start_point_next, 0},
                 {"elements", game::routine::ui_element_list_reset, 0},
                 {"images", game::routine::track_images_bind, 0},
                 {"transforms", game::routine::transform_slots_fill, 0},
                 {"overlay_reset", game::routine::overlay_b_state_reset, 0},
             }) {
            calls_.add(name, routine, args);
        }
        // The touch routine is faked outside calls_, so its calls do not show up in the logs that
        // the tests compare line by line.
        touch_.on_call([](std::uint8_t*, runtime::GuestCpuContext*) {});
        // BETA is the second directory entry, so a search that merely took the first entry would
        // end at +0x100 instead of +0x200 and fail the checks.
        write_world("BETA");
        write_u16(rdram(), game::g_view_count.address, 1);
        write_u32(rdram(), game::g_game_type.address, 1);
    }
    std::uint8_t* rdram() { return m_.rdram(); }
    // Ids 120 to 138 are one per track for tracks 0 to 18, and all share one world. Other ids get
    // their own 0x100 bytes: 104 is 0x68, so its data lies at 0x80326800.
    static std::uint32_t data_of(std::uint32_t id) {
        return id >= 120 && id < 139 ? kWorldData : kOtherData + 0x100 * id;
    }

    // The world resource of track 3: a chunk directory (WHDR, GDAT, GTLD) whose world directory
    // holds "ALPHA" and "BETA" (world data at +0x100 and +0x200); the track's world is `name`.
    void write_world(const char* name) {
        // The header gives the offset of the chunk list (8) and the number of chunks (3); each
        // list entry is three words, so entry 1 starts at 8 + 12 = 0x14.
        const std::uint32_t w = kWorldData;
        write_u32(rdram(), w + game::chunk_directory::kEntries, 8);
        write_u32(rdram(), w + game::chunk_directory::kCount, 3);
        // Each row is tag, offset from the start of the resource, and size. The WHDR size is a
        // count word plus two entries of 20 bytes, 4 + 2 * 20 = 44.
        const std::uint32_t chunks[3][3] = {{game::chunk_tag('W', 'H', 'D', 'R'), 0x40, 4 + 2 * 20},
                                            {game::chunk_tag('G', 'D', 'A', 'T'), 0x80, 0x10},
                                            {game::chunk_tag('G', 'T', 'L', 'D'), 0x90, 0x8}};
        for (std::uint32_t i = 0; i < 3; ++i)
            for (std::uint32_t k = 0; k < 3; ++k) write_u32(rdram(), w + 8 + 12 * i + 4 * k, chunks[i][k]);
        write_u32(rdram(), w + 0x40, 2);
        // An entry is a data offset followed by 16 name bytes. The names must stay in ascending
        // order, because a binary search finds them.
        write_entry(w + 0x44, 0x100, "ALPHA");
        write_entry(w + 0x44 + 20, 0x200, "BETA");
        write_text(kNames, name);
        // The table holds one pointer per track, so track 3 reads the word at +12. Only that track
        // gets a name here; a test that uses another track has to fill its own entry.
        write_u32(rdram(), game::kTrackWorldNames + 4 * 3, kNames);
    }
    void write_text(std::uint32_t at, const std::string& text) {
        // The loop runs one step past the text to write the terminating zero, so "BETA" writes
        // five bytes.
        for (std::size_t i = 0; i <= text.size(); ++i)
            write_u8(rdram(), at + static_cast<std::uint32_t>(i), i < text.size() ? text[i] : 0);
    }
    void write_entry(std::uint32_t at, std::uint32_t offset, const std::string& name) {
        write_u32(rdram(), at, offset);
        // The whole name field is cleared first, so nothing of an earlier name is left behind the
        // terminator when a world is written again.
        for (std::uint32_t i = 0; i < 16; ++i) write_u8(rdram(), at + 4 + i, 0);
        write_text(at + 4, name);
    }
    void finish_read(std::uint32_t id) {
        // The id must have been accepted by the load fake before; at() throws for an id that has
        // no slot yet.
        const auto slot = static_cast<std::uint32_t>(slots_.at(id));
        write_u8(rdram(), game::resource_slot_address(slot) + game::resource_slot::kLinked, 1);
    }
    // The result is 1 once everything is loaded and built, and 0 while a resource is still pending
    // or was refused. The defaults describe a background load of track 3 with vehicle models.
    std::uint32_t load(std::uint32_t track = 3, std::uint32_t background = 1, std::uint32_t no_models = 0) {
        return m_.call().u32(track).u32(background).u32(no_models).call(game::routine::race_assets_load);
    }
    std::vector<std::string> loads() const {
        std::vector<std::string> out;
        for (const std::string& line : calls_.log())
            if (line.rfind("load(", 0) == 0) out.push_back(line);
        return out;
    }
    std::vector<std::string> others() const {
        std::vector<std::string> out;
        for (const std::string& line : calls_.log())
            if (line.rfind("load(", 0) != 0) out.push_back(line);
        return out;
    }
    // Reads one byte of the load's progress record; the field is an offset into that record, not
    // an address.
    std::uint8_t flag(std::uint32_t field) { return mem_u8(rdram(), game::g_race_assets.address + field); }

    test_support::GuestMachine m_;
    test_support::RecordedCalls calls_;
    test_support::FakeGuestFunction touch_{game::routine::resource_touch_stub};
    // Maps a resource id to the slot it was given; its size also decides the next slot number.
    std::map<std::uint32_t, std::int32_t> slots_;
    // The number of coming load calls that the fake still turns down with -1.
    int refused_ = 0;
};

// The final stage's calls on track 3 with its world found ("BETA", data at +0x200).
const std::vector<std::string> kFinalStage = {
    "records_reset",
    "view_nodes",
    "tree_build(" + std::to_string(static_cast<std::int32_t>(kWorldData + 0x200)) + ",-1)",
    "track_bind",
    "objects_init",
    "course_assets",
    "models(0)",
    "course_objects(1)",
    "routes",
    "paths",
    "start_point",
    "elements",
    "images",
    "transforms"};

TEST_F(RaceAssets, ABackgroundLoadRequestsEachTrackResourceOnceAndFinishesOnlyWhenAllAreRead) {
    // The four families lie 19 ids apart, one id per track: 101 + 3, 120 + 3, 139 + 3 and 158 + 3.
    // The checks below tie 142 to the track data and 161 to the route data.
    const std::vector<std::uint32_t> own = {104, 123, 142, 161};
    std::vector<std::string> expected;
    for (std::uint32_t id : own) {
        expected.push_back("load(" + std::to_string(id) + ",0,1)");
        // The first call issues the request and the second only polls, so the list grows by one
        // per round. Once finish_read has marked the slot, the first call of the next round moves
        // on to the next resource.
        EXPECT_EQ(load(), 0u) << "resource " << id << " requested";
        EXPECT_EQ(load(), 0u) << "resource " << id << " still being read";
        EXPECT_EQ(loads(), expected) << "each resource is requested once";
        finish_read(id);
    }
    EXPECT_TRUE(others().empty()) << "nothing is built while a read is pending";
    EXPECT_EQ(load(), 1u);
    // Shared resources are requested with a2 at 0 even in a background load. The fake therefore
    // links them at once, and this single call runs through all six and on into the final stage.
    for (const char* id : {"68", "79", "77", "62", "81", "64"}) expected.push_back(std::string("load(") + id + ",0,0)");
    EXPECT_EQ(loads(), expected);
    EXPECT_EQ(others(), kFinalStage);

    // The directory pointer is the resource base plus the WHDR offset 0x40, and the entries begin
    // one word later, after the count.
    EXPECT_EQ(mem_u32(rdram(), game::g_world_dir.address), kWorldData + 0x40);
    EXPECT_EQ(mem_u32(rdram(), game::g_world_dir_entries.address), kWorldData + 0x44);
    EXPECT_EQ(mem_u32(rdram(), game::g_world_data.address), kWorldData + 0x200);
    EXPECT_EQ(mem_u32(rdram(), kWorldData + 0x44), kWorldData + 0x100) << "directory entries made absolute";
    EXPECT_EQ(mem_u32(rdram(), game::g_gdat_chunk.address), kWorldData + 0x80);
    EXPECT_EQ(mem_u32(rdram(), game::g_gdat_chunk_size.address), 0x10u);
    EXPECT_EQ(mem_u32(rdram(), game::g_gtld_chunk.address), kWorldData + 0x90);
    EXPECT_EQ(mem_u32(rdram(), game::g_gtld_chunk_size.address), 0x8u);
    EXPECT_EQ(mem_u32(rdram(), game::g_track_data_ptr.address), data_of(142));
    EXPECT_EQ(mem_u32(rdram(), game::g_route_data_source.address), data_of(161));
    EXPECT_EQ(runtime::mem_s16(rdram(), game::g_world_build_result.address), -1);
    // One expected value per byte of the record. The zeros at the four skipped words are only
    // fillers that keep the later values at their index.
    const std::uint8_t stage_flags[] = {1, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1,
                                        1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0};
    for (std::uint32_t i = 0; i < ra::kSize; ++i) {
        // A slot number such as 10 could never equal a 0 or 1 from the table, so the words that
        // hold slots are left out here; the graphics and route slots are compared as whole words
        // below.
        if (i >= 0x08 && i < 0x0C) continue;
        if ((i >= 0x10 && i < 0x14) || (i >= 0x18 && i < 0x1C) || (i >= 0x20 && i < 0x24)) continue;
        EXPECT_EQ(flag(i), stage_flags[i]) << "record byte " << i;
    }
    EXPECT_EQ(mem_u32(rdram(), game::g_race_assets.address + ra::kGraphicsSlot), 10u);
    EXPECT_EQ(mem_u32(rdram(), game::g_race_assets.address + ra::kRouteSlot), 13u);

    // The finished state lives in the record in guest memory, so another call returns 1 straight
    // away without requesting or building again.
    calls_.clear();
    EXPECT_EQ(load(), 1u);
    EXPECT_TRUE(calls_.log().empty()) << "a finished load does nothing more";
}

TEST_F(RaceAssets, WithoutBackgroundReadsOneCallLoadsAndBuildsEverything) {
    EXPECT_EQ(load(3, 0), 1u);
    const std::vector<std::string> loaded = loads();
    // Four resources of the track plus six shared ones. All requests carry a2 = 0, so no call has
    // to wait and the load never returns 0 in between.
    ASSERT_EQ(loaded.size(), 10u);
    EXPECT_EQ(loaded[0], "load(104,0,0)");
    EXPECT_EQ(loaded[3], "load(161,0,0)");
    EXPECT_EQ(others(), kFinalStage);
}

// One situation and the shared ids it must request, in order. The track's own four requests come
// first in the log and are not listed in `shared`.
struct SharedCase {
    const char* what;
    std::int8_t track;
    std::uint8_t high_memory;
    std::uint32_t mode;
    std::int16_t views;
    std::int32_t game_type;
    std::vector<std::uint32_t> shared;
};

TEST_F(RaceAssets, SharedResourcesLoadInTheOrderTheTrackMemoryViewsAndGameTypeAskFor) {
    // Neighbouring rows differ in few inputs, to show what each one changes. On track 3 the memory
    // expansion turns 79 into 78 and 85, and 81 into 80 and 61; mode bit 0x8 drops 68, 79 and 77,
    // but only with small memory; bit 0x100 drops all shared loads.
    const SharedCase cases[] = {
        {"track 3, small memory", 3, 0, 0, 1, 1, {68, 79, 77, 62, 81, 64}},
        {"track 3, memory expansion", 3, 1, 0, 1, 1, {68, 78, 85, 77, 62, 80, 61, 64}},
        {"demonstration race, small memory", 3, 0, 0x8, 1, 1, {62, 81, 64}},
        {"demonstration race, memory expansion", 3, 1, 0x8, 1, 1, {68, 78, 85, 77, 62, 80, 61, 64}},
        {"track 18", 18, 0, 0, 1, 1, {68, 78, 77, 62, 80, 61, 64}},
        {"arena, game type 6, two views", 7, 0, 0, 2, 6, {76, 68, 77, 62, 80, 61, 64, 66, 65, 63}},
        {"early track, game type 4, two views", 2, 0, 0, 2, 4, {68, 79, 77, 62, 81, 64, 66, 67}},
        {"early track, two views, memory expansion", 2, 1, 0, 2, 1, {68, 78, 84, 77, 62, 80, 61, 64, 66, 65}},
        {"no race assets", 3, 1, 0x100, 2, 6, {}},
    };
    for (const SharedCase& c : cases) {
        SCOPED_TRACE(c.what);
        write_u8(rdram(), game::g_current_track.address, static_cast<std::uint8_t>(c.track));
        write_u8(rdram(), game::g_high_memory.address, c.high_memory);
        write_u32(rdram(), game::g_game_mode.address, c.mode);
        write_u16(rdram(), game::g_view_count.address, static_cast<std::uint16_t>(c.views));
        write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(c.game_type));
        // write_world names a world only for track 3, so the entry of this case's track is pointed
        // at the same "BETA" text.
        write_u32(rdram(), game::kTrackWorldNames + 4 * static_cast<std::uint32_t>(c.track), kNames);
        // A record left finished by the previous case would make the load return 1 without a
        // single request, so it is wiped before each case.
        for (std::uint32_t i = 0; i < ra::kSize; ++i) write_u8(rdram(), game::g_race_assets.address + i, 0);
        calls_.clear();
        // Forgetting the ids starts the slot numbers at 10 again; otherwise they would climb from
        // case to case.
        slots_.clear();
        EXPECT_EQ(load(static_cast<std::uint32_t>(c.track), 0), 1u);
        std::vector<std::string> expected;
        for (std::uint32_t id : c.shared) expected.push_back("load(" + std::to_string(id) + ",0,0)");
        std::vector<std::string> shared = loads();
        // The first four log entries are the track's own resources, which come before the shared
        // ones in every case.
        shared.erase(shared.begin(), shared.begin() + 4);
        EXPECT_EQ(shared, expected);
        const std::vector<std::string> stage = others();
        const bool models = std::find(stage.begin(), stage.end(), "models(0)") != stage.end();
        // Mode bit 0x100 both skips the vehicle models and turns the argument of the course
        // objects call from 1 to 0.
        EXPECT_EQ(models, (c.mode & 0x100) == 0);
        EXPECT_EQ(
            std::count(stage.begin(), stage.end(), (c.mode & 0x100) == 0 ? "course_objects(1)" : "course_objects(0)"),
            1);
        const bool overlay = std::find(stage.begin(), stage.end(), "overlay_reset") != stage.end();
        // Either condition is enough: track 7 resets the state without the expansion, and track 3
        // does so only with it.
        EXPECT_EQ(overlay, c.high_memory != 0 || c.track >= 6) << "the game-type overlay's state";
        const bool start_point = std::find(stage.begin(), stage.end(), "start_point") != stage.end();
        // Only tracks 0 to 5 choose a start point, so the arena case (track 7) and track 18 must
        // not contain the call.
        EXPECT_EQ(start_point, c.track < 6);
    }
}

TEST_F(RaceAssets, TheTracksSecondVariantLoadsItsOwnRouteResource) {
    write_u8(rdram(), game::g_track_variant.address, 1);
    EXPECT_EQ(load(3, 0), 1u);
    // The variant shifts the fourth request by another 19 ids, from 161 to 180; index 3 is that
    // fourth request.
    EXPECT_EQ(loads()[3], "load(180,0,0)");
}

TEST_F(RaceAssets, AReloadRepeatsOnlyTheFinalStageWithoutModels) {
    ASSERT_EQ(load(3, 0), 1u);
    // The reload is called without arguments, so the track is set in the global beforehand.
    write_u8(rdram(), game::g_current_track.address, 3);
    calls_.clear();
    m_.call().call(game::routine::race_assets_reload);
    EXPECT_TRUE(loads().empty());
    std::vector<std::string> expected = kFinalStage;
    expected.erase(std::find(expected.begin(), expected.end(), "models(0)"));
    EXPECT_EQ(others(), expected);
    // This is the BETA entry, already absolute after the first load. Adding the base a second time
    // would wrap around 32 bits and leave 0x00600200 here.
    EXPECT_EQ(mem_u32(rdram(), kWorldData + 0x44 + 20), kWorldData + 0x200) << "the directory is relocated once";
    EXPECT_EQ(mem_u32(rdram(), game::g_world_data.address), kWorldData + 0x200);
}

TEST_F(RaceAssets, AWorldMissingFromTheDirectoryBuildsNoWorldAndTheRestGoesOnMend) {
    // GAMMA is not among the two directory entries, so the search ends without a match while the
    // directory itself stays valid.
    write_world("GAMMA");
    testing::internal::CaptureStdout();
    EXPECT_EQ(load(3, 0), 1u);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("WORLD_NOT_FOUND"), std::string::npos) << out;
    std::vector<std::string> expected = kFinalStage;
    // Index 2 of the final stage is the tree_build call; every other call must still happen, and
    // in the same order.
    expected.erase(expected.begin() + 2);
    EXPECT_EQ(others(), expected) << "no model tree from the entry at address 0";
    EXPECT_EQ(mem_u32(rdram(), game::g_world_data.address), 0u);
}

TEST_F(RaceAssets, AWorldResourceWithoutDirectoryRelocatesNothingAndBuildsNoWorld) {
    // Offset 8 is the tag of the first chunk entry, so WHDR can no longer be found, while the
    // count and the other two chunks stay as they were.
    write_u32(rdram(), kWorldData + 8, game::chunk_tag('X', 'X', 'X', 'X'));
    testing::internal::CaptureStdout();
    EXPECT_EQ(load(3, 0), 1u);
    // The output is not compared here, but the capture has to be ended before another test can
    // start one.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(mem_u32(rdram(), game::g_world_dir.address), 0u);
    EXPECT_EQ(mem_u32(rdram(), game::g_world_dir_entries.address), 0u);
    EXPECT_EQ(mem_u32(rdram(), kWorldData + 0x44), 0x100u) << "entries left as they were";
    EXPECT_EQ(mem_u32(rdram(), game::g_world_data.address), 0u);
}

TEST_F(RaceAssets, ReleaseUnloadsTheTracksOwnSlotsButNotTheRouteAndASecondReleaseUnloadsNothingMend) {
    ASSERT_EQ(load(3, 0), 1u);
    // With two views, both node entries are filled with nonzero values, so the zeros checked after
    // the release prove that each view's entry was cleared.
    write_u16(rdram(), game::g_view_count.address, 2);
    write_u32(rdram(), game::g_view_object_nodes.address, 7);
    write_u32(rdram(), game::g_view_object_nodes.address + 4, 8);
    calls_.clear();
    m_.call().call(game::routine::race_assets_release);
    // Slots 10, 11 and 12 hold the graphics, world and track data. Slot 13, the route, gets no
    // unload, yet its number is wiped with the rest of the record.
    EXPECT_EQ(calls_.log(), (std::vector<std::string>{"unload(10)", "unload(11)", "unload(12)"}));
    for (std::uint32_t i = 0; i < ra::kSize; ++i) EXPECT_EQ(flag(i), 0u) << "record byte " << i;
    EXPECT_EQ(mem_u32(rdram(), game::g_world_dir_entries.address), 0u);
    EXPECT_EQ(mem_u32(rdram(), game::g_world_data.address), 0u);
    EXPECT_EQ(mem_u32(rdram(), game::g_view_object_nodes.address), 0u);
    EXPECT_EQ(mem_u32(rdram(), game::g_view_object_nodes.address + 4), 0u);
    calls_.clear();
    m_.call().call(game::routine::race_assets_release);
    EXPECT_TRUE(calls_.log().empty()) << "slot 0 of a cleared record is not the race's";
}

TEST_F(RaceAssets, ARefusedLoadIsRecordedOnceAndRequestedAgainOnLaterCalls) {
    // Two refusals cover the first two calls, so the third is the first request to be accepted.
    refused_ = 2;
    testing::internal::CaptureStdout();
    EXPECT_EQ(load(), 0u);
    EXPECT_EQ(load(), 0u);
    const std::string out = testing::internal::GetCapturedStdout();
    // The whole output is compared, so a second message for the second refusal would fail the
    // test.
    EXPECT_EQ(out, "RACE_ASSETS_NOT_LOADED: resource 104 was refused; it is requested again\n");
    // The requested flag must stay 0 after a refusal. If it were set, the next call would poll a
    // slot that was never handed out instead of asking again.
    EXPECT_EQ(flag(ra::kGraphicsRequested), 0u);
    EXPECT_EQ(load(), 0u);
    EXPECT_EQ(flag(ra::kGraphicsRequested), 1u);
    // Refused calls are logged too: two refusals and one success make three. The slot is still 10,
    // since refusals take no number.
    EXPECT_EQ(loads().size(), 3u);
    EXPECT_EQ(mem_u32(rdram(), game::g_race_assets.address + ra::kGraphicsSlot), 10u);
}

// Here single routines are run on their own. No neighbour is faked in advance, so each test adds
// the ones its routine calls.
class RaceAssetParts : public testing::Test {
protected:
    RaceAssetParts() { test_support::GuestMachine::register_rows(game::race_asset_rows()); }
    std::uint8_t* rdram() { return m_.rdram(); }
    void run(std::uint32_t routine) { m_.call().call(routine); }
    test_support::GuestMachine m_;
    test_support::RecordedCalls calls_;
};

TEST_F(RaceAssetParts, TheStartPointCycleAdvancesAndWrapsPerTrackAndVariant) {
    constexpr std::uint32_t kList = 0x80300000u;
    // Each point is 100 plus its index, so the point read back shows which list element was taken.
    for (std::uint32_t i = 0; i < 4; ++i) write_u16(rdram(), kList + 2 * i, static_cast<std::uint16_t>(100 + i));
    struct Case {
        std::uint8_t track, variant;
        std::int16_t cycle, length;
        std::int16_t next_cycle, point;
    };
    // The cycle advances before the list is read: 0 becomes 1 and gives 101. A result at or past
    // the length goes to 0 (3 + 1 = 4 of 4, 7 + 1 = 8 of 3), and so does a negative one (-5 + 1 =
    // -4).
    const Case cases[] = {
        {2, 0, 0, 4, 1, 101},  {2, 0, 2, 4, 3, 103}, {2, 0, 3, 4, 0, 100}, {2, 0, -1, 4, 0, 100},
        {2, 0, -5, 4, 0, 100}, {4, 1, 1, 3, 2, 102}, {4, 1, 7, 3, 0, 100},
    };
    for (const Case& c : cases) {
        // The second variant's entries follow those of the six tracks, so track 4 with variant 1
        // uses index 10: byte 40 in the table of list pointers, byte 20 in the halfword tables.
        const std::uint32_t i = c.track + (c.variant != 0 ? 6u : 0u);
        write_u8(rdram(), game::g_current_track.address, c.track);
        write_u8(rdram(), game::g_track_variant.address, c.variant);
        write_u32(rdram(), game::kStartPointLists + 4 * i, kList);
        write_u16(rdram(), game::kStartPointListLengths + 2 * i, static_cast<std::uint16_t>(c.length));
        write_u16(rdram(), game::g_start_point_cycle.address + 2 * i, static_cast<std::uint16_t>(c.cycle));
        run(game::routine::track_start_point_next);
        EXPECT_EQ(mem_s16(rdram(), game::g_start_point_cycle.address + 2 * i), c.next_cycle) << c.cycle;
        EXPECT_EQ(mem_s16(rdram(), game::g_start_path_point.address), c.point) << c.cycle;
    }
    write_u16(rdram(), game::g_start_path_point.address, 55);
    // A null list pointer must leave the point alone; 55 lies outside the values 100 to 103, so
    // any read from the old list would show.
    write_u32(rdram(), game::kStartPointLists + 4 * 3, 0);
    write_u8(rdram(), game::g_current_track.address, 3);
    write_u8(rdram(), game::g_track_variant.address, 0);
    run(game::routine::track_start_point_next);
    EXPECT_EQ(mem_s16(rdram(), game::g_start_path_point.address), 55) << "a track without a list keeps its point";
}

TEST_F(RaceAssetParts, EachViewGetsAnObjectNodeShownInEveryOtherViewAndSomeTracksHaveNone) {
    calls_.add("find", game::routine::object_def_find, 3).returns({0x2805});
    calls_.add("slot", game::routine::transform_slot_alloc).returns({21, 22, 23});
    calls_.add("node", game::routine::scene_node_create, 4);
    // The third argument of the find call is the slot count less one, so 12 slots give the 11
    // expected below.
    write_u8(rdram(), game::g_resource_slot_count.address, 12);
    write_u16(rdram(), game::g_view_count.address, 3);
    write_u8(rdram(), game::g_current_track.address, 5);
    run(game::routine::view_object_nodes_create);
    const std::string find = "find(" + std::to_string(static_cast<std::int32_t>(game::kViewObjectName)) + ",0,11)";
    // The last node argument is 0xF00 without the view's own bit: 0xE00 for view 0, 0xD00 for view
    // 1 and 0xB00 for view 2. 10245 is the 0x2805 that the find fake returns.
    EXPECT_EQ(calls_.log(),
              (std::vector<std::string>{find, "slot", "node(10245,21,-1,3584)", find, "slot", "node(10245,22,-1,3328)",
                                        find, "slot", "node(10245,23,-1,2816)"}));
    // What is kept for each view is the transform slot number, here 23 for the third view.
    EXPECT_EQ(mem_u32(rdram(), game::g_view_object_nodes.address + 8), 23u);
    // Tracks 7, 13, 17 and 18 get no nodes whatever the sky setting shows here; track 2 is left
    // out because its sky setting is 1.
    for (const auto& [track, sky] :
         std::vector<std::pair<std::uint8_t, std::uint8_t>>{{7, 0}, {13, 0}, {17, 0}, {18, 0}, {2, 1}}) {
        write_u8(rdram(), game::g_current_track.address, track);
        write_u8(rdram(), game::g_sky_setting.address, sky);
        calls_.clear();
        run(game::routine::view_object_nodes_create);
        EXPECT_TRUE(calls_.log().empty()) << int(track);
        EXPECT_EQ(mem_u32(rdram(), game::g_view_object_nodes.address + 8), 0u) << int(track);
        // The entry is filled again so that the next round has something to clear; the first round
        // starts with the 23 from the run above.
        write_u32(rdram(), game::g_view_object_nodes.address + 8, 23);
    }
}

TEST_F(RaceAssetParts, RaceRecordsResetSetsUpThePoolsAndGameTypeSixTakesItsTriggerStorageOnce) {
    calls_.add("rebuild", game::routine::pool_list_rebuild, 1);
    calls_.add("alloc", game::routine::mem_alloc, 2).returns({0x80250000u});
    calls_.add("tally", game::routine::overlay_b_marker_count_reset);
    // The words start as a nonzero pattern, since a zero in fresh memory would not show that the
    // reset had written it.
    for (const game::GuestGlobal& g :
         {game::g_race_reset_word_a, game::g_race_reset_word_b, game::g_model_flagged_count, game::g_vertex_mover_count,
          game::g_token_bits_next})
        write_u32(rdram(), g.address, 0x11111111u);
    // One element far into each array is marked, so a clearing loop that stopped early would be
    // noticed.
    write_u32(rdram(), game::g_vertex_mover_list.address + 4 * 29, 0x80200000u);
    write_u8(rdram(), game::g_instance_pool_counts.address + 7, 3);
    write_u8(rdram(), game::g_mine_owner_slots.address + 79, 3);
    write_u32(rdram(), game::g_game_type.address, 6);
    run(game::routine::race_records_reset);
    const std::uint32_t parts = game::g_model_instance_pool.address;
    const std::uint32_t triggers = game::g_pending_triggers.address;
    // The trigger storage must exist before its pool is rebuilt, hence the order. Its size is 15
    // items of 8 bytes, the 120 passed to the allocation.
    EXPECT_EQ(calls_.log(), (std::vector<std::string>{
                                "rebuild(" + std::to_string(static_cast<std::int32_t>(parts)) + ")", "alloc(0,120)",
                                "tally", "rebuild(" + std::to_string(static_cast<std::int32_t>(triggers)) + ")"}));
    EXPECT_EQ(mem_u32(rdram(), parts + game::pool_list::kItemCount), 130u);
    EXPECT_EQ(mem_u32(rdram(), parts + game::pool_list::kItemSize), 112u);
    EXPECT_EQ(mem_u32(rdram(), parts + game::pool_list::kStorage), game::kCoursePartRecords);
    EXPECT_EQ(mem_u32(rdram(), triggers + game::pool_list::kItemCount), 15u);
    EXPECT_EQ(mem_u32(rdram(), triggers + game::pool_list::kItemSize), 8u);
    EXPECT_EQ(mem_u32(rdram(), triggers + game::pool_list::kStorage), 0x80250000u);
    EXPECT_EQ(mem_u8(rdram(), game::g_instance_pool_counts.address + 5), 16u);
    EXPECT_EQ(mem_u8(rdram(), game::g_instance_pool_counts.address + 7), 0u);
    EXPECT_EQ(mem_u8(rdram(), game::g_mine_owner_slots.address + 79), 0u);
    EXPECT_EQ(mem_u32(rdram(), game::g_vertex_mover_list.address + 4 * 29), 0u);
    for (const game::GuestGlobal& g :
         {game::g_race_reset_word_a, game::g_race_reset_word_b, game::g_model_flagged_count, game::g_vertex_mover_count,
          game::g_token_bits_next})
        EXPECT_EQ(mem_u32(rdram(), g.address), 0u) << g.name;

    // With this flag set, a second reset runs on the same state: it must latch the text flag and
    // leave the trigger storage as allocated.
    write_u8(rdram(), game::g_track_data_kept.address, 1);
    calls_.clear();
    run(game::routine::race_records_reset);
    EXPECT_EQ(mem_u8(rdram(), game::g_race_text_off_latched.address), 1u);
    EXPECT_EQ(calls_["alloc"].calls().size(), 1u) << "kept track data keeps the storage it had";
}

TEST_F(RaceAssetParts, TrackImagesRebuildTheEffectPoolAndFindTheSharedImagesWithMemoryOrOnLaterTracks) {
    calls_.add("rebuild", game::routine::pool_list_rebuild, 1);
    calls_.add("image", game::routine::image_asset_find, 4);
    write_u8(rdram(), game::g_resource_slot_count.address, 9);
    write_u32(rdram(), game::g_vehicle_effect_flags.address + 20, 5);
    // An early track with no memory expansion is the case without shared images, so the pool
    // rebuild is the only call logged.
    write_u8(rdram(), game::g_current_track.address, 2);
    run(game::routine::track_images_bind);
    EXPECT_EQ(calls_.log().size(), 1u) << "no shared images on an early track without the memory expansion";
    EXPECT_EQ(mem_u32(rdram(), game::g_effect_particle_pool.address + game::pool_list::kItemCount), 100u);
    EXPECT_EQ(mem_u32(rdram(), game::g_effect_particle_pool.address + game::pool_list::kItemSize), 88u);
    EXPECT_EQ(mem_u32(rdram(), game::g_effect_particle_pool.address + game::pool_list::kStorage),
              game::g_effect_particles.address);
    EXPECT_EQ(mem_u32(rdram(), game::g_vehicle_effect_flags.address + 20), 0u);
    // Only the sixth name pointer is set, which makes the last of the six image calls recognisable
    // by its first argument.
    write_u32(rdram(), game::kSharedImageNames + 4 * 5, 0x80300050u);
    write_u8(rdram(), game::g_high_memory.address, 1);
    calls_.clear();
    run(game::routine::track_images_bind);
    ASSERT_EQ(calls_["image"].calls().size(), 6u);
    const auto& last = calls_["image"].calls()[5].args;
    EXPECT_EQ(last[0], 0x80300050u);
    // The handles are two bytes each, so the sixth lies at 2 * 5 = 10. The 8 checked next is the
    // slot count of 9 less one.
    EXPECT_EQ(last[1], game::g_effect_texture_handles.address + 10);
    EXPECT_EQ(last[3], 8u);
    EXPECT_EQ(last[4], 1u);
}

}  // namespace
}  // namespace race_assets_test
