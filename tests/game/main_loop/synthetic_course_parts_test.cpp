// The synthetic game's course parts of game type 6 run through the game's own routines: the part
// kind table, the test table, the item counts and the mine's ring period as the built game holds
// them. A part is made as the model instances make it from the kind a placed name picks (the
// first row whose prefix begins the name), listed on the moving parts' list as a race's laid
// parts are or found through track 7's course tree as its world holds it, and the race's trigger
// check tests a vehicle against it, runs the action the kind names on a touch, and the part's
// object runs its kind's update routine. The touching places are
// worked by hand from the kinds' radii; the scene tree and the overlay are recording fakes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/core_services/game_objects.h"
#include "game/core_services/resource_chunks.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/vector_math.h"
#include "game/core_services/vehicle_records.h"
#include "game/main_loop/course_part_actions.h"
#include "game/main_loop/course_part_objects.h"
#include "game/main_loop/course_part_records.h"
#include "game/main_loop/course_part_tests.h"
#include "game/main_loop/mine_object.h"
#include "game/race_support/trigger_check.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "game/system/c_library/float_math.h"
#include "game/system_services/scene/model_instances.h"
#include "game/system_services/views/geometry_transforms.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"
#include "tests/support/synthetic_game/synthetic_course_parts.h"
#include "tests/support/synthetic_game/synthetic_game.h"
#include "tests/support/synthetic_game/synthetic_race_track.h"
#include "tests/support/synthetic_game/synthetic_track_placements.h"
#include "tests/support/synthetic_game/synthetic_type_six.h"

namespace main_loop_test::synthetic_course_part_cases {
namespace {

namespace cp = game::course_part;
namespace pk = game::part_kind;
using runtime::mem_f32;
using runtime::mem_s16;
using runtime::mem_s8;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;

constexpr std::uint32_t kPart = 0x80300000u;
constexpr std::uint32_t kBlock = 0x80300100u;  // a marker record, 136 bytes
constexpr std::uint32_t kObject = 0x80300200u;
constexpr std::uint32_t kListItem = 0x80300240u;
constexpr std::uint32_t kName = 0x80300260u;
constexpr std::uint32_t kPlayer = 0;
constexpr std::int32_t kMineOwner = 1;
constexpr std::int32_t kFirstNode = 40;

std::string a(std::uint32_t address) { return std::to_string(static_cast<std::int32_t>(address)); }
float as_float(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

class SyntheticCourseParts : public ::testing::Test {
protected:
    SyntheticCourseParts() {
        for (const runtime::GuestFunctionRows rows :
             {game::course_part_test_rows(), game::course_part_test_boot_rows(), game::course_part_action_rows(),
              game::course_part_object_rows(), game::mine_object_rows(), game::trigger_check_rows(),
              game::vector_math_rows(), game::geometry_transform_rows(), game::float_math_rows()})
            test_support::GuestMachine::register_rows(rows);
        const test_support::SyntheticGame& game = test_support::synthetic_game();
        const auto copy = [&](const std::vector<test_support::GuestImage>& stretches) {
            for (const test_support::GuestImage& stretch : stretches) {
                const std::size_t at = stretch.base() - test_support::SyntheticRom::kMainSection.destination;
                runtime::copy_to_guest(rdram(), stretch.base(), game.main_section.data() + at, stretch.bytes().size());
            }
        };
        copy(test_support::course_part_data());
        // The kind table's board row, which the pickup's and mine's names must get past.
        copy(test_support::track_placement_data());

        calls_.add("remove", game::routine::pool_list_remove, 2);
        calls_.add("sound", game::routine::vehicle_sound_play_directional, 2);
        calls_.add("tally", game::routine::overlay_b_marker_count_increment);
        calls_.add("damage", game::routine::overlay_b_vehicle_damage, 3);
        calls_.add("area", game::routine::overlay_b_area_damage, [](std::uint8_t* r, runtime::GuestCpuContext* c) {
            return "area(" + a(runtime::arg_u32(r, c, 0)) + "," + std::to_string(runtime::arg_s32(r, c, 2)) + "," +
                   std::to_string(as_float(runtime::arg_u32(r, c, 3))) + "," +
                   std::to_string(runtime::arg_s32(r, c, 4)) + ")";
        });
        calls_.add("spawn", game::routine::effect_object_spawn, 1);
        calls_.add("euler", game::routine::mat3_rotate_euler, [](std::uint8_t* r, runtime::GuestCpuContext* c) {
            const std::uint32_t v = runtime::arg_u32(r, c, 0);
            return "euler(" + std::to_string(mem_f32(r, v)) + "," + std::to_string(mem_f32(r, v + 4)) + "," +
                   std::to_string(mem_f32(r, v + 8)) + ")";
        });
        calls_.add("create", game::routine::scene_node_create, 1);
        calls_.on("create",
                  [this](std::uint8_t*, runtime::GuestCpuContext* c) { runtime::return_u32(c, next_node_++); });
        calls_.add("texture", game::routine::scene_node_set_texture, 2);
        calls_.add("hide", game::routine::scene_node_set_flags, 1);
        calls_.add("show", game::routine::scene_node_clear_flags, 1);
        calls_.add("grid", game::routine::track_grid_query);
        calls_.add("free node", game::routine::scene_node_free_recursive, 1);
        calls_.add("free object", game::routine::object_free, 2);

        // What the overlay's race set-up finds by name for the mine (its marker's and rings' kinds,
        // its textures), and a race of game type 6 with one player.
        write_u32(rdram(), game::g_overlay_b_object_defs_a.address + 20, 501);
        write_u32(rdram(), game::g_overlay_b_object_defs_a.address + 24, 502);
        write_u32(rdram(), game::g_game_type.address, 6);
        write_u16(rdram(), game::g_player_count.address, 1);
        write_f32(rdram(), game::g_frame_seconds.address, 0.02f);
        write_u8(rdram(), game::vehicle_race_record(kPlayer) + game::race::kTakingPart, 1);
        write_u8(rdram(), game::vehicle_record(kPlayer) + game::vehicle::kItem, 8);
    }
    std::uint8_t* rdram() { return m_.rdram(); }

    std::string text(std::uint32_t at) {
        std::string s;
        for (std::uint32_t c = at; mem_u8(rdram(), c) != 0; ++c) s += static_cast<char>(mem_u8(rdram(), c));
        return s;
    }
    // The row a name picks: the first whose prefix begins it.
    std::int32_t row_of(const char* name) {
        for (std::int32_t k = 0; k < static_cast<std::int32_t>(pk::kCount); ++k) {
            const std::uint32_t prefix = mem_u32(rdram(), game::course_part_type_row(k) + pk::kPrefix);
            if (prefix != 0 && std::string(name).rfind(text(prefix), 0) == 0) return k;
        }
        return -1;
    }
    // A part of the kind `name` picks, centred where the world places it, on the moving parts'
    // list, with its object: the fields the model instances copy from the kind.
    std::uint32_t make(const test_support::SyntheticCoursePart& placed, std::uint8_t flags) {
        const std::int32_t row = row_of(placed.name);
        const std::uint32_t kind = game::course_part_type_row(row);
        write_u16(rdram(), kPart + cp::kTypeRow, static_cast<std::uint16_t>(row));
        write_u8(rdram(), kPart + cp::kFlags, flags);
        write_u32(rdram(), kPart + cp::kNode, 30);
        write_u16(rdram(), kPart + cp::kTypeId, mem_u16(rdram(), kind + pk::kHandleIndex));
        write_f32(rdram(), kPart + cp::kRadius, mem_f32(rdram(), kind + pk::kRadius));
        write_u8(rdram(), kPart + cp::kToucher, 255);
        // A kind without per-type data takes its type's static data.
        if ((mem_u16(rdram(), kind + pk::kFlags) & pk::kTypeData) == 0)
            write_u32(rdram(), kPart + cp::kData,
                      mem_u32(rdram(), game::kModelTypeDataStatic +
                                           4 * static_cast<std::uint32_t>(mem_s8(rdram(), kind + pk::kType))));
        const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (std::uint32_t e = 0; e < 9; ++e) write_f32(rdram(), kPart + cp::kOrientation + 4 * e, identity[e]);
        const float centre[3] = {static_cast<float>(placed.x), 0.0f, static_cast<float>(placed.z)};
        for (std::uint32_t k = 0; k < 3; ++k) {
            write_f32(rdram(), kPart + cp::kCentre + 4 * k, centre[k]);
            write_f32(rdram(), kPart + cp::kPosition + 4 * k, centre[k]);
        }
        write_u32(rdram(), kObject + game::game_object::kWord, kPart);
        write_u32(rdram(), kObject + game::game_object::kRoutine, mem_u32(rdram(), kind + pk::kUpdate));
        write_u32(rdram(), game::g_pending_triggers.address + 0x04, 15);
        write_u32(rdram(), game::g_pending_triggers.address + 0x10, kListItem);
        write_u32(rdram(), kListItem, 0);
        write_u32(rdram(), kListItem + 4, kPart);
        return kind;
    }
    void place_player(float x, float y, float z) {
        write_f32(rdram(), game::vehicle_record(kPlayer) + game::vehicle::kPosition, x);
        write_f32(rdram(), game::vehicle_record(kPlayer) + game::vehicle::kPosition + 4, y);
        write_f32(rdram(), game::vehicle_record(kPlayer) + game::vehicle::kPosition + 8, z);
    }
    // One racing frame's trigger check of the player.
    std::vector<std::string> check() {
        calls_.clear();
        m_.call().s32(static_cast<std::int32_t>(kPlayer)).call(game::routine::race_setup_2);
        return calls_.log();
    }
    // One racing frame of the part's object.
    std::vector<std::string> frame() {
        calls_.clear();
        m_.call().u32(kObject).u32(1).call(mem_u32(rdram(), kObject + game::game_object::kRoutine));
        return calls_.log();
    }
    std::uint8_t flags() { return mem_u8(rdram(), kPart + cp::kFlags); }

    test_support::GuestMachine m_;
    test_support::RecordedCalls calls_;
    std::int32_t next_node_ = kFirstNode;
};

TEST_F(SyntheticCourseParts, ThePlacedNamesPickThePickupAndMineKindsWithTheTestsAndRoutinesTheirPartsNeed) {
    ASSERT_EQ(row_of(test_support::kSyntheticCourseParts[0].name), test_support::kSyntheticPickupRow);
    ASSERT_EQ(row_of(test_support::kSyntheticCourseParts[1].name), test_support::kSyntheticMineRow);
    ASSERT_EQ(row_of(test_support::kSyntheticCourseParts[2].name), test_support::kSyntheticHealRow);
    // A resting projectile's model makes a mine, and both kinds' model is one the race finds.
    const std::vector<std::string>& models = test_support::type_six_object_names();
    EXPECT_NE(std::find(models.begin(), models.end(), test_support::kSyntheticMinePrefix), models.end());
    for (std::int32_t row :
         {test_support::kSyntheticPickupRow, test_support::kSyntheticMineRow, test_support::kSyntheticHealRow}) {
        const std::uint32_t kind = game::course_part_type_row(row);
        EXPECT_EQ(text(mem_u32(rdram(), kind + pk::kObjectName)), test_support::kSyntheticMinePrefix) << row;
        // Built in a race without the expansion, with an object; no kind-4 transform group.
        const std::uint16_t flags = mem_u16(rdram(), kind + pk::kFlags);
        EXPECT_NE(flags & pk::kGameObject, 0) << row;
        EXPECT_NE(flags & pk::kSmallMemory, 0) << row;
        EXPECT_NE(mem_s16(rdram(), kind + pk::kGroup), 4) << row;
    }
    // The mine's data is a marker record: type 5 with per-type data.
    const std::uint32_t mine = game::course_part_type_row(test_support::kSyntheticMineRow);
    EXPECT_EQ(mem_s8(rdram(), mine + pk::kType), 5);
    EXPECT_NE(mem_u16(rdram(), mine + pk::kFlags) & pk::kTypeData, 0);
}

// The pickup's high cylinder: radius 2.0 + 3.5 = 5.5 round its centre (-400, 0, 0), from 2.0
// below to 18.0 above it (both open). Each touch hands the player item 3 with count 5 and
// disarms the pickup; a second touch of the same item adds another 5.
TEST_F(SyntheticCourseParts, ThePickupIsTakenInsideItsWidenedCylinderAndHandsOutItemThree) {
    struct Case {
        float x, y, z;
        bool touches;
    };
    const Case cases[] = {
        {-394.5f, 0.0f, 0.0f, true},    // on the rim: 5.5 out
        {-394.75f, 0.0f, 0.0f, true},   // 5.25 out
        {-394.25f, 0.0f, 0.0f, false},  // 5.75 out
        {-400.0f, 0.0f, -5.5f, true},   // on the rim the other way
        {-400.0f, 17.9f, 0.0f, true},   // just below the top
        {-400.0f, 18.0f, 0.0f, false},  // the top
        {-400.0f, -1.9f, 0.0f, true},   // just above the floor
        {-400.0f, -2.0f, 0.0f, false},  // the floor
        {-397.0f, 3.0f, 4.0f, true},    // 5 out, 3 up
        {-396.0f, 3.0f, 4.0f, false},   // 5.66 out
    };
    for (const Case& c : cases) {
        make(test_support::kSyntheticCourseParts[0], cp::kArmed | cp::kGridTested);
        write_u8(rdram(), game::vehicle_record(kPlayer) + game::vehicle::kItem, 8);
        write_u8(rdram(), game::vehicle_record(kPlayer) + game::vehicle::kRamsLeft, 0);
        place_player(c.x, c.y, c.z);
        const std::vector<std::string> log = check();
        const std::string at = std::to_string(c.x) + "," + std::to_string(c.y) + "," + std::to_string(c.z);
        if (!c.touches) {
            EXPECT_TRUE(log.empty()) << at;
            EXPECT_EQ(flags(), cp::kArmed | cp::kGridTested) << at;
            continue;
        }
        // Taken: the sound, item 3 with its count; the fired item leaves the list.
        EXPECT_EQ(log, (std::vector<std::string>{
                           "sound(0,0)", "remove(" + a(game::g_pending_triggers.address) + "," + a(kListItem) + ")"}))
            << at;
        EXPECT_EQ(flags(), cp::kGridTested) << at;
        EXPECT_EQ(mem_s8(rdram(), kPart + cp::kToucher), 0) << at;
        EXPECT_EQ(mem_u8(rdram(), game::vehicle_record(kPlayer) + game::vehicle::kItem), 3) << at;
        EXPECT_EQ(mem_u8(rdram(), game::vehicle_record(kPlayer) + game::vehicle::kRamsLeft), 5) << at;
    }
    // Already holding item 3 (5 of it), the player takes the count again.
    make(test_support::kSyntheticCourseParts[0], cp::kArmed | cp::kGridTested);
    write_u8(rdram(), game::vehicle_record(kPlayer) + game::vehicle::kItem, 3);
    write_u8(rdram(), game::vehicle_record(kPlayer) + game::vehicle::kRamsLeft, 5);
    place_player(-400.0f, 0.0f, 0.0f);
    check();
    EXPECT_EQ(mem_u8(rdram(), game::vehicle_record(kPlayer) + game::vehicle::kItem), 3);
    EXPECT_EQ(mem_u8(rdram(), game::vehicle_record(kPlayer) + game::vehicle::kRamsLeft), 10);
}

// Track 7's world as its resource holds it: its course tree is one leaf over the whole track
// listing the three parts' keys. With the keys resolved as the course set-up resolves them (the
// health pickup's to its part, the others' to none here), the trigger check finds the health
// pickup wherever the player is on the road: its cylinder reaches 500 + 3.5 round the circuit's
// centre. Taking it sets the player's health to 800 and leaves the held item.
TEST_F(SyntheticCourseParts, TheHealthPickupOfTrackSevensCourseTreeReachesOverTheWholeRoad) {
    namespace cd = game::chunk_directory;
    constexpr std::uint32_t kWorld = 0x80310000u;
    const std::vector<std::uint8_t> world = test_support::course_parts_world_resource();
    runtime::copy_to_guest(rdram(), kWorld, world.data(), world.size());
    std::uint32_t tree = 0, keys = 0, key_count = 0;
    const std::uint32_t entries = kWorld + mem_u32(rdram(), kWorld + cd::kEntries);
    for (std::uint32_t k = 0; k < mem_u32(rdram(), kWorld + cd::kCount); ++k) {
        const std::uint32_t e = entries + cd::kEntrySize * k;
        const std::uint32_t at = kWorld + mem_u32(rdram(), e + cd::kEntryOffset);
        if (mem_u32(rdram(), e + cd::kEntryTag) == game::chunk_tag('G', 'D', 'A', 'T')) tree = at;
        if (mem_u32(rdram(), e + cd::kEntryTag) == game::chunk_tag('G', 'T', 'L', 'D')) {
            keys = at;
            key_count = mem_u32(rdram(), e + cd::kEntryLength);
        }
    }
    ASSERT_NE(tree, 0u);
    ASSERT_EQ(key_count, 3u);
    for (std::uint32_t k = 0; k < 3; ++k)
        EXPECT_EQ(mem_u32(rdram(), keys + 4 * k), test_support::kSyntheticCourseParts[k].key) << k;
    write_u32(rdram(), game::g_course_tree.address, tree);
    write_u32(rdram(), game::g_course_object_keys.address, keys);
    write_u32(rdram(), game::g_course_object_key_count.address, key_count);

    struct Case {
        float x, z;
        bool touches;
    };
    const Case cases[] = {{0.0f, -300.0f, true},     // the road's inner edge
                          {-300.0f, -400.0f, true},  // its outer edge
                          {503.5f, 0.0f, true},      // the rim
                          {503.75f, 0.0f, false},    // beyond it, still over the tree
                          {0.0f, 0.0f, true}};       // the centre
    for (const Case& c : cases) {
        make(test_support::kSyntheticCourseParts[2], cp::kArmed | cp::kGridTested);
        write_u32(rdram(), game::g_pending_triggers.address + 0x10, 0);
        for (std::uint32_t k = 0; k < 3; ++k) write_u32(rdram(), keys + 4 * k, k == 2 ? kPart : 0);
        write_u16(rdram(), game::vehicle_record(kPlayer) + game::vehicle::kHealth, 100);
        place_player(c.x, 0.0f, c.z);
        const std::vector<std::string> log = check();
        const std::string at = std::to_string(c.x) + "," + std::to_string(c.z);
        EXPECT_EQ(log, c.touches ? std::vector<std::string>{"sound(0,0)"} : std::vector<std::string>{}) << at;
        EXPECT_EQ(flags(), c.touches ? cp::kGridTested : cp::kArmed | cp::kGridTested) << at;
        EXPECT_EQ(mem_s16(rdram(), game::vehicle_record(kPlayer) + game::vehicle::kHealth), c.touches ? 800 : 100)
            << at;
        EXPECT_EQ(mem_u8(rdram(), game::vehicle_record(kPlayer) + game::vehicle::kItem), 8) << at;
    }
}

// The pickup's object: armed, it turns at the kind's rates (0, 2.0, 0) per second, by 0.04 in a
// frame of 0.02 s; once taken it hides, stays away while the player holds item 3 and comes back
// armed once the player holds another.
TEST_F(SyntheticCourseParts, ThePickupsObjectTurnsItHidesItOnceTakenAndBringsItBack) {
    make(test_support::kSyntheticCourseParts[0], cp::kArmed);
    EXPECT_EQ(frame(), (std::vector<std::string>{"euler(0.000000,0.040000,0.000000)"}));
    write_u8(rdram(), kPart + cp::kFlags, 0);
    write_u8(rdram(), game::vehicle_record(kPlayer) + game::vehicle::kItem, 3);
    EXPECT_EQ(frame(), (std::vector<std::string>{"hide(30)"}));
    const std::uint32_t node_flags = game::scene_node_address(30) + game::scene_node::kFlags;
    write_u32(rdram(), node_flags, 0x80000000u);  // hidden, as the scene tree keeps it
    EXPECT_TRUE(frame().empty());
    write_u8(rdram(), game::vehicle_record(kPlayer) + game::vehicle::kItem, 8);
    EXPECT_EQ(frame(), (std::vector<std::string>{"show(30)"}));
    EXPECT_EQ(flags(), cp::kArmed);
}

// The mine's first frame arms it and builds its marker and rings; its sphere is 3.0 + 3.5 = 6.5
// round (0, 0, 400). A player outside it leaves it; one on the sphere sets it off: the damage
// action hurts the player for the owner (800, the player holding no item 5) and disarms the
// mine, which on its next frame leaves the list, releases its owner's slot and explodes without
// area damage.
TEST_F(SyntheticCourseParts, TheMineArmsOnItsFirstFrameIsSetOffOnItsSphereAndEndsWithoutAreaDamage) {
    make(test_support::kSyntheticCourseParts[1], 0);
    write_u8(rdram(), kPart + cp::kOwner, kMineOwner);
    write_u32(rdram(), kPart + cp::kData, kBlock);
    const std::vector<std::string> first = frame();
    EXPECT_EQ(flags(), cp::kSetUp | cp::kArmed);
    EXPECT_EQ(std::count(first.begin(), first.end(), "create(501)"), 1) << ::testing::PrintToString(first);
    EXPECT_EQ(std::count(first.begin(), first.end(), "create(502)"), 2) << ::testing::PrintToString(first);
    const std::uint32_t slots = game::g_mine_owner_slots.address + 20 * kMineOwner;
    EXPECT_EQ(mem_u32(rdram(), slots), kPart);
    EXPECT_EQ(mem_u32(rdram(), slots + 16), 1u);

    place_player(2.5f, 6.0f, 400.125f);  // 2.5, 6 and 0.125 squared: 42.265625 > 6.5 squared
    EXPECT_TRUE(check().empty());
    frame();
    EXPECT_EQ(flags(), cp::kSetUp | cp::kArmed);
    place_player(2.5f, 6.0f, 400.0f);  // 6.25 + 36 = 42.25: on the sphere
    EXPECT_EQ(check(),
              (std::vector<std::string>{
                  "damage(" + a(game::vehicle_record(kMineOwner)) + "," + a(game::vehicle_record(kPlayer)) + ",800)",
                  "sound(0,0)", "remove(" + a(game::g_pending_triggers.address) + "," + a(kListItem) + ")"}));
    EXPECT_EQ(flags() & cp::kArmed, 0);

    const std::vector<std::string> last = frame();
    EXPECT_EQ(std::count_if(last.begin(), last.end(), [](const std::string& s) { return s.rfind("area", 0) == 0; }), 0)
        << ::testing::PrintToString(last);
    EXPECT_EQ(std::count(last.begin(), last.end(), "spawn(" + a(kPart + cp::kCentre) + ")"), 1)
        << ::testing::PrintToString(last);
    EXPECT_EQ(last.back(), "free object(" + a(kObject) + ",1)");
    EXPECT_EQ(mem_u32(rdram(), slots), 0u);
    EXPECT_EQ(mem_u32(rdram(), slots + 16), 0u);
}

// A mine nobody touches: its rings step every 0.05 s (the data's period) and it ages by the
// frame's length; past 120 s it explodes with area damage round its centre.
TEST_F(SyntheticCourseParts, AnUntouchedMinePulsesAtTheDatasPeriodAndEndsWithAreaDamageAfterTwoMinutes) {
    make(test_support::kSyntheticCourseParts[1], 0);
    write_u8(rdram(), kPart + cp::kOwner, kMineOwner);
    write_u32(rdram(), kPart + cp::kData, kBlock);
    write_f32(rdram(), game::g_frame_seconds.address, 0.025f);
    for (int k = 0; k < 8; ++k) frame();
    // Ring 0's timer starts at 0.0 and gains 0.025 a frame after the step test: it has reached the
    // period on frames 3, 5 and 7, each a step.
    EXPECT_EQ(mem_s8(rdram(), kBlock + 0x78), 3);
    EXPECT_NEAR(mem_f32(rdram(), kPart + cp::kAge), 0.2f, 1e-6);
    // Ages of 60 and 120 s keep it; 180 s is past its time.
    write_f32(rdram(), kPart + cp::kAge, 0.0f);
    write_f32(rdram(), game::g_frame_seconds.address, 60.0f);
    for (int k = 0; k < 2; ++k) {
        const std::vector<std::string> log = frame();
        EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.rfind("area", 0) == 0; }),
                  0);
    }
    const std::vector<std::string> log = frame();
    EXPECT_EQ(std::count(log.begin(), log.end(),
                         "area(" + a(kPart + cp::kCentre) + "," + std::to_string(kMineOwner) + ",400.000000,1600)"),
              1)
        << ::testing::PrintToString(log);
    EXPECT_EQ(log.back(), "free object(" + a(kObject) + ",1)");
}

}  // namespace
}  // namespace main_loop_test::synthetic_course_part_cases
