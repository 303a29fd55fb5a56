// The model placement on the real scene nodes, pools and string routines: a set's levels become
// nodes in placement order with child levels under base + k, names of part kinds become
// instances (the lowest matching kind, the variant tags, the memory and mode rules), instances
// get their game object, per-type records and links, look-ups by position and by name, and
// damaged placement data ends the build with one record.
#include "game/system_services/scene/model_placement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core_services/game_objects.h"
#include "game/core_services/guest_lists.h"
#include "game/core_services/scene_nodes.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/scene/model_instances.h"
#include "tests/game/system_services/scene_services_machine.h"
#include "tests/support/guest_harness/fake_guest_function.h"

namespace system_services_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s16;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
namespace pl = game::placement;
namespace mi = game::model_instance;
namespace sn = game::scene_node;

// Writes placement records, part kinds and object definitions into guest memory, runs the
// placement routines on them and reads the scene back. Records come from placement and go through
// build_tree, while build_at builds one part straight from a name; the results are found through
// the node array, the newest entry of the instance pool and the shared counters. Kinds, mode words
// and pools must be set before a build, since the build reads them. RunningInstances repeats the
// set-up with a race running, where a build also creates game objects and calls the kind's set-up
// routine.
constexpr std::uint32_t kModeRaceRunning = 0x400000;
constexpr std::uint32_t kUpdateRoutine = 0x800C0000u;
constexpr std::uint32_t kSetupRoutine = 0x800C0100u;

struct Box {
    float min[3];
    float max[3];
};

// The definitions sit at indexes 0 to 4, so a node's kind tells which name it was built from: 1 is
// TREE, 2 is BUSH. LAMP is a part kind and not a definition, which is why LAMP names become
// instances here and the other names plain nodes.
class ModelPlacement : public ::testing::Test {
protected:
    ModelPlacement() {
        machine_.define_object(0, "ROCK", 4.0f);
        machine_.define_object(1, "TREE", 8.0f);
        machine_.define_object(2, "BUSH", 2.0f);
        machine_.define_object(3, "OBJ", 30.0f);
        machine_.define_object(4, "LEAF", 1.0f);
        SceneServicesMachine::Kind lamp;
        lamp.prefix = "LAMP";
        machine_.set_kind(5, lamp);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }

    // Fills record i and returns its address. next and child are record indexes and -1 ends the
    // chain; without a position the part stays at the origin.
    std::uint32_t placement(std::uint32_t i, const std::string& name, std::int16_t next, std::int16_t child,
                            const float position[3] = nullptr, const Box& box = {}, std::uint32_t flags = 0) {
        const std::uint32_t r = kPlacementArray + pl::kSize * i;
        // Clearing first ends the name with a zero byte and leaves nothing from an earlier use of
        // the record. It also means that fields a test sets by hand have to be written after this
        // call.
        for (std::uint32_t k = 0; k < pl::kSize; k += 4) write_u32(rdram(), r + k, 0);
        for (std::size_t c = 0; c < name.size(); ++c)
            runtime::write_u8(rdram(), r + static_cast<std::uint32_t>(c), static_cast<std::uint8_t>(name[c]));
        for (std::uint32_t k = 0; k < 3; ++k) {
            // Steps of 16 bytes, or four floats, hit elements 0, 4 and 8 of a 3 x 3 matrix, which
            // makes it the identity.
            write_f32(rdram(), r + pl::kMatrix + 16 * k, 1.0f);
            if (position != nullptr) write_f32(rdram(), r + pl::kPosition + 4 * k, position[k]);
            write_f32(rdram(), r + pl::kBoxMin + 4 * k, box.min[k]);
            write_f32(rdram(), r + pl::kBoxMax + 4 * k, box.max[k]);
        }
        write_u32(rdram(), r + pl::kNodeFlags, flags);
        write_u16(rdram(), r + pl::kNext, static_cast<std::uint16_t>(next));
        write_u16(rdram(), r + pl::kFirstChild, static_cast<std::uint16_t>(child));
        return r;
    }
    // A parent of -1 hangs the level under the scene root.
    void build_tree(std::uint32_t first, std::int32_t parent = -1) {
        machine_.call().u32(first).s32(parent).call(game::routine::model_tree_build);
    }
    // model_instance_build of a free-standing name at `position`; v0.
    std::uint32_t build_at(const std::string& name, std::int32_t parent = -1, bool with_node = true,
                           std::array<float, 3> position = {0.0f, 0.0f, 0.0f}) {
        // One scratch position serves all calls, so each call overwrites the position of the one
        // before.
        const std::uint32_t p = kSceneData + 0x5000;
        for (std::uint32_t k = 0; k < 3; ++k) write_f32(rdram(), p + 4 * k, position[k]);
        return machine_.call()
            .u32(machine_.text(name))
            .s32(parent)
            .u32(p)
            .u32(0)
            .u32(0)
            .u32(with_node ? 1 : 0)
            .u32(0)
            .call(game::routine::model_instance_build);
    }
    // Reads the head of the pool's used list, so it has to be called before another build takes an
    // entry. When a build made no instance, the head is still an older one, or 0.
    std::uint32_t newest_instance() {
        return mem_u32(rdram(), game::g_model_instance_pool.address + game::pool_list::kFirstUsed);
    }
    std::int16_t node_kind(std::int32_t node) { return mem_s16(rdram(), game::scene_node_address(node) + sn::kKind); }
    std::uint32_t node_count() { return mem_u32(rdram(), game::g_scene_node_count.address); }

    SceneServicesMachine machine_;
};

TEST_F(ModelPlacement, LevelsBecomeNodesInOrderWithChildLevelsUnderBasePlusK) {
    const float at[3] = {0.0f, 0.0f, 0.0f};
    // The root level is the chain 0, 1, 2, which takes nodes 0 to 2. The child levels follow it:
    // record 3 becomes node 3 and record 4 becomes node 4.
    const std::uint32_t first = placement(0, "ROCK", 1, 3, at, Box{{-1, -2, -3}, {1.9f, 2.5f, -0.01f}}, 0x100);
    placement(1, "LAMP1", 2, -1);
    // Written after placement, which would have cleared it.
    write_u32(rdram(), kPlacementArray + pl::kSize * 1 + pl::kHandle, 0x1234);
    placement(2, "TREE", -1, 4);
    placement(3, "BUSH", -1, -1, at, Box{{-5, -5, -5}, {5, 5, 5}});
    placement(4, "LEAF", -1, -1);
    build_tree(first);

    ASSERT_EQ(node_count(), 5u);
    EXPECT_EQ(mem_s16(rdram(), game::g_track_first_node.address), 0);
    // Node 1 is left out because it belongs to the LAMP1 instance and is checked on its own below.
    EXPECT_EQ((std::vector<std::int16_t>{node_kind(0), node_kind(2), node_kind(3), node_kind(4)}),
              (std::vector<std::int16_t>{0, 1, 2, 4}));
    EXPECT_EQ(node_kind(1), 3) << "the instance's node has its kind's definition";
    EXPECT_EQ(machine_.parent_of(1), -1);
    EXPECT_EQ(machine_.parent_of(3), 0) << "the first placement's children hang under base + 0";
    // The third root record is k = 2, so its parent is 0 + 2. The sum holds because each record of
    // the level took one node, the instance included.
    EXPECT_EQ(machine_.parent_of(4), 2) << "the third placement's children hang under base + 2";
    EXPECT_EQ(mem_u32(rdram(), game::scene_node_address(0) + sn::kFlags), 0x100u);
    EXPECT_EQ(mem_u32(rdram(), newest_instance() + mi::kHandle), 0x1234u);
    EXPECT_EQ(static_cast<std::int32_t>(mem_u32(rdram(), newest_instance() + mi::kNode)), 1);
    EXPECT_EQ(mem_u32(rdram(), game::g_model_current_placement.address), kPlacementArray + pl::kSize * 4);

    // Only the root level's box is built: vertex k takes max where bits 2, 1, 0 of k are set, times 16, truncated.
    EXPECT_EQ(mem_u32(rdram(), game::scene_node_address(0) + sn::kBounds), 7u);
    EXPECT_EQ(mem_u32(rdram(), game::scene_node_address(3) + sn::kBounds), 0u);
    EXPECT_EQ(mem_u32(rdram(), game::g_bbox_vertex_count.address), 8u);
    const auto vertex = [&](std::uint32_t k, std::uint32_t axis) {
        return mem_s16(rdram(), game::g_bound_vertices.address + 16 * k + 2 * axis);
    };
    EXPECT_EQ((std::vector<std::int16_t>{vertex(0, 0), vertex(0, 1), vertex(0, 2)}),
              (std::vector<std::int16_t>{-16, -32, -48}));
    // Vertex 5 is binary 101: x takes the maximum, 1.9 x 16 = 30.4 cut to 30, y the minimum, -2 x
    // 16 = -32, and z the maximum, -0.01 x 16 = -0.16 cut to 0.
    EXPECT_EQ((std::vector<std::int16_t>{vertex(5, 0), vertex(5, 1), vertex(5, 2)}),
              (std::vector<std::int16_t>{30, -32, 0}));
    EXPECT_EQ((std::vector<std::int16_t>{vertex(7, 0), vertex(7, 1), vertex(7, 2)}),
              (std::vector<std::int16_t>{30, 40, 0}));
}

TEST_F(ModelPlacement, TheLowestMatchingKindWinsWhateverThePrefixLength) {
    SceneServicesMachine::Kind kind;
    kind.prefix = "LA";
    machine_.set_kind(9, kind);
    kind.prefix = "LAMPS";
    machine_.set_kind(2, kind);
    struct Case {
        const char* name;
        std::uint32_t handled;
        std::int16_t kind;
    };
    // LAMPS1 fits kinds 2, 5 and 9 and gets 2. LAMP1 fits 5 and 9 and gets 5, and LAB fits 9
    // alone. XLAMP has the prefix in the wrong place, so it returns 0 and takes no instance.
    for (const Case c : {Case{"LAMPS1", 1, 2}, Case{"LAMP1", 1, 5}, Case{"LAB", 1, 9}, Case{"XLAMP", 0, -1}}) {
        const std::uint32_t before = machine_.used_instances();
        EXPECT_EQ(build_at(c.name, -1, false), c.handled) << c.name;
        if (c.kind < 0) {
            EXPECT_EQ(machine_.used_instances(), before) << c.name;
            continue;
        }
        EXPECT_EQ(mem_s16(rdram(), newest_instance() + mi::kKind), c.kind) << c.name;
    }
}

TEST_F(ModelPlacement, VariantTagsKeepAPartToOneVariantAndUntaggedPartsToBoth) {
    struct Case {
        std::uint8_t variant;
        const char* name;
        bool built;
    };
    // Variant 0 drops parts tagged _R and variant 1 drops parts tagged _M. When a name has both
    // tags _M decides: LAMP_R_M is still built in variant 0, and LAMP_M_R is still dropped in
    // variant 1.
    for (const Case c :
         {Case{0, "LAMP", true}, Case{0, "LAMP_R", false}, Case{0, "LAMP_M", true}, Case{0, "LAMP_R_M", true},
          Case{1, "LAMP", true}, Case{1, "LAMP_R", true}, Case{1, "LAMP_M", false}, Case{1, "LAMP_M_R", false}}) {
        runtime::write_u8(rdram(), game::g_model_variant_option.address, c.variant);
        const std::uint32_t before = machine_.used_instances();
        // A dropped part also returns 1. The result says that the name belongs to a kind, not that
        // something was built.
        EXPECT_EQ(build_at(c.name, -1, false), 1u) << c.name;
        EXPECT_EQ(machine_.used_instances() - before, c.built ? 1u : 0u) << c.name << " variant " << int(c.variant);
    }
}

TEST_F(ModelPlacement, WithoutExpandedMemoryInTheLeanModePartsAreDroppedButStillHandled) {
    runtime::write_u8(rdram(), game::g_ram_expanded.address, 0);
    write_u32(rdram(), game::g_game_mode.address, 0x8);
    const std::uint32_t first = placement(0, "LAMP1", 1, -1);
    placement(1, "ROCK", -1, -1);
    build_tree(first);
    EXPECT_EQ(machine_.used_instances(), 0u);
    // LAMP1 comes first in the chain, yet ROCK gets node 0: the dropped part takes no node and
    // does not fall back to a plain one.
    ASSERT_EQ(node_count(), 1u) << "no plain node for the dropped part";
    EXPECT_EQ(node_kind(0), 0);
    // The record's own flags are 0, so these bits are added by the build in this mode.
    EXPECT_EQ(mem_u32(rdram(), game::scene_node_address(0) + sn::kFlags) & 0xE00u, 0xE00u);
}

TEST_F(ModelPlacement, ParentFromThePositionIsTheRegionsNodeOrTheRoot) {
    const float at[3] = {100.0f, 0.0f, 100.0f};
    build_tree(placement(0, "ROCK", -1, -1, at, Box{{-10, 0, -10}, {10, 1, 10}}));
    // A parent of -2 asks for a search by position. The region covers 90 to 110 in x and z, which
    // holds (105, 95); the height of 50 is far above the box top of 1 and does not matter.
    EXPECT_EQ(build_at("LAMP1", -2, true, {105.0f, 50.0f, 95.0f}), 1u) << "above the box still counts";
    EXPECT_EQ(machine_.parent_of(static_cast<std::int32_t>(mem_u32(rdram(), newest_instance() + mi::kNode))), 0);
    EXPECT_EQ(build_at("LAMP2", -2, true, {200.0f, 0.0f, 0.0f}), 1u);
    const auto outside = static_cast<std::int32_t>(mem_u32(rdram(), newest_instance() + mi::kNode));
    EXPECT_EQ(machine_.parent_of(outside), -1);
    EXPECT_EQ(mem_s16(rdram(), game::g_scene_root.address), 0);
    // The part outside the region is chained behind node 0 at the root. LAMP1 does not appear
    // between them because it is a child of node 0.
    EXPECT_EQ(mem_s16(rdram(), game::scene_node_address(0) + sn::kNextSibling), outside);
}

// Free nodes (kind -1) and handles of slots not loaded or entries past a slot's table name
// nothing: the search goes on to the node that really has the name.
TEST_F(ModelPlacement, FindByNameSkipsFreeNodesAndHandlesOfNothingLoaded) {
    write_u32(rdram(), game::g_object_def_tables.address + 8, kObjectDefs + game::kObjectDefSize * 2);
    write_u32(rdram(), game::g_object_def_tables.address + 12, 1);  // slot 1 holds "BUSH" but is not loaded
    // Handle 0x0400 means entry 0 of slot 1, and 9 lies past the five definitions of slot 0. Node
    // 1 has the right kind at first but is marked free below, so node 3 is the first real match.
    for (std::uint16_t kind : {std::uint16_t{0x0400}, std::uint16_t{2}, std::uint16_t{9}, std::uint16_t{2}})
        game::guest_scene_node_create(rdram(), kind, kSceneData, -1, 0);
    write_u16(rdram(), game::scene_node_address(1) + sn::kKind, 0xFFFFu);  // freed since
    EXPECT_EQ(static_cast<std::int32_t>(
                  machine_.call().u32(machine_.text("BUSH")).call(game::routine::scene_node_find_by_name)),
              3);
    EXPECT_EQ(static_cast<std::int32_t>(
                  machine_.call().u32(machine_.text("NONE")).call(game::routine::scene_node_find_by_name)),
              -1);
}

TEST_F(ModelPlacement, ObjectRadiusIsZeroForHandlesOfNothingLoaded) {
    struct Case {
        std::uint32_t handle;
        float radius;
    };
    // Handles 1 and 3 name loaded entries. 0x0401 is entry 1 of slot 1, which is not loaded, 9 is
    // past the end of slot 0, and the last has all bits set; each of these must give 0 and not a
    // value read from elsewhere.
    for (const Case c : {Case{1, 8.0f}, Case{3, 30.0f}, Case{0x0401, 0.0f}, Case{9, 0.0f}, Case{0xFFFFFFFFu, 0.0f}}) {
        // The call object is kept in a variable because the radius is read from its float result
        // after the call.
        runtime::GuestCall call = machine_.call();
        call.u32(c.handle).call(game::routine::object_def_radius);
        EXPECT_EQ(call.result_f32(), c.radius) << c.handle;
    }
}

// In a crowded race a kind flagged for it gets no node: the instance holds -1 as its node and its
// own translation as its world position, and no step works on a node.
TEST_F(ModelPlacement, AnInstanceWithoutANodeHoldsMinusOneAndItsOwnPosition) {
    SceneServicesMachine::Kind kind;
    kind.prefix = "FLAG";
    kind.flags = 0x0002 | 0x0100 | 0x0300;
    kind.type = 4;
    machine_.set_kind(8, kind);
    // Two players are enough to count as crowded here. The second build below changes nothing but
    // this count, so the missing node can be put down to it.
    write_u16(rdram(), game::g_player_count.address, 2);
    EXPECT_EQ(build_at("FLAG", -1, true, {4.0f, 5.0f, 6.0f}), 1u);
    const std::uint32_t instance = newest_instance();
    EXPECT_EQ(mem_u32(rdram(), instance + mi::kNode), 0xFFFFFFFFu);
    EXPECT_EQ(node_count(), 0u);
    EXPECT_EQ(mem_f32(rdram(), instance + mi::kWorldPosition), 4.0f);
    EXPECT_EQ(mem_f32(rdram(), instance + mi::kWorldPosition + 8), 6.0f);
    write_u16(rdram(), game::g_player_count.address, 1);
    EXPECT_EQ(build_at("FLAG", -1, true, {4.0f, 5.0f, 6.0f}), 1u);
    // The first build made no node, so this one gets index 0.
    EXPECT_EQ(mem_u32(rdram(), newest_instance() + mi::kNode), 0u) << "one player: a node";
}

// Boxes past the vertex area share its last box instead of writing past it.
TEST_F(ModelPlacement, BoxesPastTheVertexAreaShareItsLastBox) {
    const std::uint32_t capacity = game::g_bound_vertices.width / 16;
    // Leaves room for exactly one more box of eight vertices. The first build fills it, and the
    // next two find the area full and reuse the same eight.
    write_u32(rdram(), game::g_bbox_vertex_count.address, capacity - 8);
    const std::uint32_t after = game::g_bound_vertices.address + game::g_bound_vertices.width;
    // A marker right behind the vertex area; a ninth vertex or a second box would overwrite it.
    write_u32(rdram(), after, 0x5A5A5A5Au);
    const std::uint32_t box = kSceneData + 0xC000;
    for (std::uint32_t k = 0; k < 6; ++k) write_f32(rdram(), box + 4 * k, static_cast<float>(k));
    for (int i = 0; i < 3; ++i) {
        const std::int32_t node = game::guest_scene_node_create(rdram(), 1, kSceneData, -1, 0);
        machine_.call().u32(box).u32(box + 12).s32(node).call(game::routine::node_bbox_build);
        // All three nodes carry the same word: the first vertex of the last box, capacity - 8,
        // times 8, with 7 in the low bits.
        EXPECT_EQ(mem_u32(rdram(), game::scene_node_address(node) + sn::kBounds), ((capacity - 8) * 8) | 7u) << i;
    }
    EXPECT_EQ(mem_u32(rdram(), after), 0x5A5A5A5Au);
}

TEST_F(ModelPlacement, ASetLoadedByNameBuildsItsTreeAndBindsTheTrackAndAMissingNameBuildsNothing) {
    // Replaces the track binding routine and records its calls, so the test can tell that a
    // missing name does not reach it.
    test_support::FakeGuestFunction bind(game::routine::track_data_bind);
    const std::uint32_t table = kSceneData + 0xD000;
    const std::uint32_t second = kPlacementArray + pl::kSize * 20;
    const char* names[] = {"ALPHA", "BRAVO"};
    for (std::uint32_t e = 0; e < 2; ++e) {
        // A table entry is 20 bytes: the address of the set's first record and a 16-byte name
        // padded with zeros. The entry count is the first word of the chunk.
        write_u32(rdram(), table + 20 * e, e == 0 ? kPlacementArray : second);
        for (std::uint32_t c = 0; c < 16; ++c)
            runtime::write_u8(rdram(), table + 20 * e + 4 + c,
                              c < 5 ? static_cast<std::uint8_t>(names[e][c]) : std::uint8_t{0});
    }
    const std::uint32_t chunk = kSceneData + 0xD100;
    write_u32(rdram(), chunk, 2);
    write_u32(rdram(), game::g_model_set_chunk.address, chunk);
    write_u32(rdram(), game::g_model_set_table.address, table);
    placement(0, "ROCK", -1, -1);
    placement(20, "TREE", -1, -1);
    const auto load = [&](const char* name) {
        return static_cast<std::int32_t>(
            machine_.call().u32(machine_.text(name)).s32(-1).call(game::routine::model_set_load_by_name));
    };
    EXPECT_EQ(load("CHARLIE"), -1);
    EXPECT_EQ(node_count(), 0u);
    EXPECT_TRUE(bind.calls().empty());
    // The 0 is not the position in the table, since BRAVO is entry 1. Node 0 being TREE below
    // shows that the second set was built.
    EXPECT_EQ(load("BRAVO"), 0);
    EXPECT_EQ(mem_u32(rdram(), game::g_model_placements.address), second);
    EXPECT_EQ(node_kind(0), 1) << "the second set's tree";
    EXPECT_EQ(bind.calls().size(), 1u);
    machine_.call().call(game::routine::model_set_pointers_clear);
    EXPECT_EQ(mem_u32(rdram(), game::g_model_placements.address), 0u);
    EXPECT_EQ(mem_u32(rdram(), game::g_model_set_table.address), 0u);
}

// At set-up an instance takes the next slice of its type's data and, in group 4, the next object
// transform, which a placed instance of type 4 then fills with the constant vector, its world
// position and its matrix.
TEST_F(ModelPlacement, AtSetUpTheUpdateHandsOutTypeDataAndObjectTransforms) {
    SceneServicesMachine::Kind kind;
    kind.prefix = "GATE";
    kind.flags = 0x0008 | 0x4000;
    kind.type = 4;
    kind.group = 4;
    kind.radius = 3.0f;
    machine_.set_kind(12, kind);
    // Each type has its own next-data word, four bytes apart, so type 4 is at offset 16. Its
    // stride of 0x18 moves the word from 0xE000 to 0xE018 once the slice is taken.
    write_u32(rdram(), game::g_model_type_data_next.address + 4 * 4, kSceneData + 0xE000);
    runtime::write_u8(rdram(), game::kModelTypeStrides + 4, 0x18);
    // Two transforms count as taken already, so the instance must get index 2 and leave the count
    // at 3.
    write_u32(rdram(), game::g_object_transform_count.address, 2);
    for (std::uint32_t k = 0; k < 3; ++k) write_f32(rdram(), game::kPlacedObjectVector + 4 * k, 0.5f);
    const float at[3] = {7.0f, 8.0f, 9.0f};
    const std::uint32_t gate = placement(0, "GATE", -1, -1, at);
    build_tree(gate);
    const std::uint32_t instance = newest_instance();
    // The mark is set while the tree is built and must be there before the update, which fills the
    // transform for a placed part of type 4.
    EXPECT_EQ(mem_u8(rdram(), instance + mi::kFlags) & mi::kPlacedType4, mi::kPlacedType4);
    // The update takes its instance from register s1 and not from an argument. A 32-bit address is
    // kept sign-extended in the 64-bit register.
    machine_.ctx().r[runtime::kS1] = runtime::sign_extend(instance);
    machine_.call().call(game::routine::model_instance_update);
    EXPECT_EQ(mem_u32(rdram(), instance + mi::kData), kSceneData + 0xE000);
    EXPECT_EQ(mem_u32(rdram(), game::g_model_type_data_next.address + 4 * 4), kSceneData + 0xE018);
    EXPECT_EQ(mem_u8(rdram(), instance + mi::kTransformIndex), 2u);
    EXPECT_EQ(mem_u32(rdram(), game::g_object_transform_count.address), 3u);
    // A transform record is 64 bytes: one word, the matrix from 0x04, the constant vector from
    // 0x28 and the position from 0x34 up to the end at 0x40.
    const std::uint32_t record = kSceneData + 64 * 2;
    EXPECT_EQ(mem_u32(rdram(), record), game::kObjectTransformShapes + 32 * 3);
    EXPECT_EQ(mem_f32(rdram(), record + 0x28), 0.5f) << "the constant vector first";
    EXPECT_EQ(mem_f32(rdram(), record + 0x34), 7.0f) << "then the world position";
    EXPECT_EQ(mem_f32(rdram(), record + 0x3C), 9.0f);
    EXPECT_EQ(mem_f32(rdram(), record + 0x04), 1.0f) << "the placement's matrix";
}

// Puts the game in a running race and adds the kind PAD, whose update and set-up routines are
// plain addresses. With the mode set, build_at goes through to the game object and the set-up call
// within one build.
class RunningInstances : public ModelPlacement {
protected:
    RunningInstances() {
        write_u32(rdram(), game::g_game_mode.address, kModeRaceRunning);
        SceneServicesMachine::Kind kind;
        kind.prefix = "PAD";
        kind.flags = 0x0002 | 0x0004;
        kind.update = kUpdateRoutine;
        kind.setup = kSetupRoutine;
        machine_.set_kind(7, kind);
    }
    // Takes the calls to the kind's set-up address. As a member it is new for each test, so the
    // call counts start at 0.
    test_support::FakeGuestFunction setup_{kSetupRoutine};
};

TEST_F(RunningInstances, AKindWithAnObjectGetsItsUpdateRoutineAndThenItsSetUp) {
    EXPECT_EQ(build_at("PAD1"), 1u);
    const std::uint32_t instance = newest_instance();
    // The object built for the instance is expected at the head of the object list, pointing back
    // at the instance through its word.
    const std::uint32_t object = mem_u32(rdram(), game::g_object_list.address);
    ASSERT_NE(object, 0u);
    EXPECT_EQ(mem_u32(rdram(), object + game::game_object::kWord), instance);
    EXPECT_EQ(mem_u32(rdram(), object + game::game_object::kRoutine), kUpdateRoutine);
    ASSERT_EQ(setup_.calls().size(), 1u);
    EXPECT_EQ(setup_.calls()[0].args[0], instance);
    EXPECT_EQ(mem_u8(rdram(), instance + mi::kFlags), mi::kShown) << "flag 4 starts at 0, then shown";
}

// In game type 6 the instance is linked in the link pool; an empty pool leaves it unlinked
// where the game would store it through address 0.
TEST_F(RunningInstances, TypeSixLinksTheInstanceAndAnEmptyLinkPoolBuildsItWithoutTheLink) {
    write_u32(rdram(), game::g_game_type.address, 6);
    // No link pool has been initialised yet, so this build finds none to take. The set-up must
    // still be called.
    EXPECT_EQ(build_at("PAD1"), 1u);
    EXPECT_EQ(setup_.calls().size(), 1u);
    const std::uint32_t links = kSceneData + 0x6000;
    machine_.call()
        .u32(game::g_pending_triggers.address)
        .u32(links)
        .u32(12)
        .u32(1)
        .u32(0)
        .call(game::routine::pool_list_init);
    EXPECT_EQ(build_at("PAD2"), 1u);
    // Once the pool has storage, the second build stores its instance's address in the second word
    // of that storage.
    EXPECT_EQ(mem_u32(rdram(), links + 4), newest_instance());
    EXPECT_EQ(setup_.calls().size(), 2u);
}

TEST_F(RunningInstances, TypeFiveTakesOneOfSixteenRecordsAndTheSeventeenthGetsNone) {
    SceneServicesMachine::Kind kind;
    kind.prefix = "MINE";
    kind.flags = 0x0008;
    kind.type = 5;
    machine_.set_kind(11, kind);
    const std::uint32_t records = kSceneData + 0x7000;
    for (std::uint32_t i = 0; i < 16; ++i) {
        for (std::uint32_t k = 0; k < 3; ++k) write_u32(rdram(), records + 136 * i + 4 * k, 0xFFFFFFFFu);
        // The last halfword of each 136-byte record marks it as taken; 0 is free.
        write_u16(rdram(), records + 136 * i + 0x86, 0);
    }
    write_u16(rdram(), records + 136 * 2 + 0x86, 1);  // already taken
    write_u32(rdram(), game::g_model_type5_records.address, records);
    write_u32(rdram(), game::g_model_type_data_next.address + 4 * 5, 0x80480000u);
    runtime::write_u8(rdram(), game::kModelTypeStrides + 5, 0x20);
    // Record 2 is taken, so 15 records are left for 16 builds. The data address follows the
    // record's number: builds 0 and 1 get records 0 and 1, build 2 skips to record 3, build 14
    // gets record 15 and build 15 gets 0.
    std::vector<std::uint32_t> data;
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(build_at("MINE", -1, false), 1u);
        data.push_back(mem_u32(rdram(), newest_instance() + mi::kData));
    }
    EXPECT_EQ(data[0], 0x80480000u);
    EXPECT_EQ(data[2], 0x80480000u + 0x20 * 3) << "record 2 was taken";
    EXPECT_EQ(data[14], 0x80480000u + 0x20 * 15);
    EXPECT_EQ(data[15], 0u) << "none left";
    // The count covers all 16 builds, also the one that got no record.
    EXPECT_EQ(mem_u8(rdram(), game::g_model_type_counts.address + 5), 16u);
}

// A level whose chain comes back on itself, and a child link to its own level, end the build
// after a bounded walk with one record; the scene is left usable.
TEST_F(ModelPlacement, LoopingPlacementLinksEndTheBuildWithOneRecord) {
    struct Case {
        std::int16_t next;
        std::int16_t child;
    };
    // In turn: record 0 is its own successor, record 0 is its own child, and record 1 is reached
    // from record 0 and then names its own level as its children.
    for (const Case c : {Case{0, -1}, Case{-1, 0}, Case{1, 1}}) {
        // A new machine for each case, so that nodes left by one broken build do not count towards
        // the next.
        SceneServicesMachine fresh;
        const std::uint32_t first = kPlacementArray;
        for (std::uint32_t i = 0; i < 2; ++i) {
            const std::uint32_t r = first + pl::kSize * i;
            for (std::uint32_t k = 0; k < pl::kSize; k += 4) write_u32(fresh.rdram(), r + k, 0);
            // No part kinds are set on this machine, so the records take the plain node path.
            runtime::write_u8(fresh.rdram(), r, 'Z');
            write_u16(fresh.rdram(), r + pl::kNext, static_cast<std::uint16_t>(i == 0 ? c.next : -1));
            write_u16(fresh.rdram(), r + pl::kFirstChild, static_cast<std::uint16_t>(c.child));
        }
        testing::internal::CaptureStdout();
        fresh.call().u32(first).s32(-1).call(game::routine::model_tree_build);
        const std::string out = testing::internal::GetCapturedStdout();
        // A walk that followed the loop freely would run past the node array.
        EXPECT_LE(mem_u32(fresh.rdram(), game::g_scene_node_count.address), game::kSceneNodeCapacity);
        std::size_t records = 0;
        // Counts each occurrence, because a fault reported once per turn of the loop would also
        // contain the text.
        for (std::size_t at = out.find("TRACK_DATA_FAULT"); at != std::string::npos;
             at = out.find("TRACK_DATA_FAULT", at + 1))
            ++records;
        EXPECT_EQ(records, 1u) << out;
    }
}

}  // namespace
}  // namespace system_services_test
