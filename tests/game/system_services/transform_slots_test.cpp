// The transform records and the scene-node relations on the real scene nodes: records counted
// from 1 after a reset and the last one shared once the table's area is used up, the race load's
// fifty records and freed effect entries, the object transforms' fields, and reparenting, masks,
// parents and world positions on small trees worked by hand.
#include "game/system_services/scene/transform_slots.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/core_services/scene_nodes.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/scene/scene_node_relations.h"
#include "tests/game/system_services/scene_services_machine.h"

namespace system_services_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s16;
using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u32;
namespace sn = game::scene_node;

// Row by row, with the ones at indices 0, 4 and 8. It serves twice: as the matrix placed in guest
// memory and as the value expected back from a fresh record.
constexpr float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

class TransformSlots : public ::testing::Test {
protected:
    // The guest's identity matrix has to be in memory before the first allocation, because a fresh
    // record is expected to hold it.
    TransformSlots() {
        for (std::uint32_t k = 0; k < 9; ++k) write_f32(rdram(), game::kIdentityMatrix + 4 * k, kIdentity[k]);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    std::uint32_t alloc() { return machine_.call().call(game::routine::transform_slot_alloc); }
    // A record is 48 bytes: nine floats of matrix, then three of translation from 0x24. Record 1
    // therefore starts 48 bytes into the table, and record 0 is not what the first call after a
    // reset returns.
    static std::uint32_t record(std::uint32_t i) { return game::g_transform_slots.address + 48 * i; }

    SceneServicesMachine machine_;
};

TEST_F(TransformSlots, CountFromOneAfterAResetWithIdentityAndNoTranslation) {
    // Zeroing the count is the whole reset; the records themselves are left as they were.
    write_u32(rdram(), game::g_transform_slot_count.address, 0);
    // Twelve words of junk cover the full 48 bytes, so the identity and the zero translation below
    // can only come from the allocation and not from memory that was already zero.
    for (std::uint32_t k = 0; k < 12; ++k) write_u32(rdram(), record(1) + 4 * k, 0x7F7F7F7Fu);
    EXPECT_EQ(alloc(), record(1));
    EXPECT_EQ(alloc(), record(2));
    for (std::uint32_t k = 0; k < 9; ++k) EXPECT_EQ(mem_f32(rdram(), record(1) + 4 * k), kIdentity[k]);
    for (std::uint32_t k = 0; k < 3; ++k) EXPECT_EQ(mem_f32(rdram(), record(1) + 0x24 + 4 * k), 0.0f);
    EXPECT_EQ(mem_u32(rdram(), game::g_transform_slot_count.address), 2u);
    EXPECT_EQ(mem_u32(rdram(), game::g_transform_slot_high.address), 2u);
    // After this second reset one allocation brings the count to 1, which is below the earlier
    // peak of 2, so the peak must not move.
    write_u32(rdram(), game::g_transform_slot_count.address, 0);
    EXPECT_EQ(alloc(), record(1));
    EXPECT_EQ(mem_u32(rdram(), game::g_transform_slot_high.address), 2u) << "the high-water mark stays";
}

// The table's area ends at the data behind it: the last record is shared, nothing past it written.
TEST_F(TransformSlots, PastTheLastRecordTheLastIsSharedAndNothingBehindTheTableIsWritten) {
    // With 147 already taken the next two calls give 148 and 149. The record index then stays at
    // 149, while the count goes 148, 149, 150 and stops there, as the check on 150 shows.
    write_u32(rdram(), game::g_transform_slot_count.address, 147);
    // A marker value in the data behind the table; it would be lost if a call went on to
    // initialise a record past 149.
    write_u32(rdram(), game::g_type4_off_ground.address, 0x12345678u);
    EXPECT_EQ(alloc(), record(148));
    EXPECT_EQ(alloc(), record(149));
    EXPECT_EQ(alloc(), record(149));
    EXPECT_EQ(alloc(), record(149));
    EXPECT_EQ(mem_u32(rdram(), game::g_type4_off_ground.address), 0x12345678u);
    EXPECT_EQ(mem_u32(rdram(), game::g_transform_slot_count.address), 150u);
    write_u32(rdram(), game::g_transform_slot_count.address, 0);
    EXPECT_EQ(alloc(), record(1)) << "a reset starts over";
}

TEST_F(TransformSlots, TheRaceLoadTakesFiftyRecordsAndFreesTheEffectEntries) {
    write_u32(rdram(), game::g_transform_slot_count.address, 0);
    // Any value other than 0 would do: it makes the reset of this index visible at the end of the
    // test.
    runtime::write_u16(rdram(), game::g_effect_slot_next.address, 17);
    machine_.call().call(game::routine::transform_slots_fill);
    // The count began at 0, so pointer 0 holds record 1 and pointer 49 holds record 50.
    for (std::uint32_t i = 0; i < 50; ++i)
        EXPECT_EQ(mem_u32(rdram(), game::g_part_transforms.address + 4 * i), record(i + 1));
    // Six blocks of 400 bytes, with five entries 0x54 bytes apart in each. A first word of all
    // ones marks an entry as free, and the object list, 60 bytes a step, uses the same mark.
    for (std::uint32_t v = 0; v < 6; ++v) {
        for (std::uint32_t e : {0x00u, 0x54u, 0xA8u, 0xFCu, 0x150u})
            EXPECT_EQ(mem_u32(rdram(), game::g_vehicle_effect_records.address + 400 * v + e), 0xFFFFFFFFu);
        EXPECT_EQ(mem_u32(rdram(), game::g_vehicle_effect_records.address + 400 * v + 4), 0u);
        EXPECT_EQ(mem_u32(rdram(), game::g_effect_objects.address + 60 * v), 0xFFFFFFFFu);
    }
    EXPECT_EQ(mem_s16(rdram(), game::g_effect_slot_next.address), 0);
}

TEST_F(TransformSlots, ObjectTransformTakesMatrixPositionAndSecondVectorButKeepsItsFirstWord) {
    // The routine is given only the index 3, so it has to find this address itself at 64 bytes a
    // record. Word 0 is kept, the matrix starts at 4, the position at 0x28 and the second vector
    // at 0x34, which ends exactly at 64.
    const std::uint32_t r = kSceneData + 64 * 3;
    write_u32(rdram(), r, 0xCAFEF00Du);
    // The inputs lie back to back, 12, 12 and 36 bytes long, and far enough from record 3 that
    // writing it cannot change them.
    const std::uint32_t p = kSceneData + 0x1000;
    const std::uint32_t q = p + 12;
    const std::uint32_t m = p + 24;
    for (std::uint32_t k = 0; k < 3; ++k) {
        write_f32(rdram(), p + 4 * k, 1.5f + static_cast<float>(k));
        write_f32(rdram(), q + 4 * k, -2.0f * static_cast<float>(k));
    }
    for (std::uint32_t k = 0; k < 9; ++k) write_f32(rdram(), m + 4 * k, 0.25f * static_cast<float>(k));
    // The argument order is index, position, second vector, matrix, which differs from the order
    // in the record, where the matrix comes first.
    machine_.call().u32(3).u32(p).u32(q).u32(m).call(game::routine::object_set_transform);
    EXPECT_EQ(mem_u32(rdram(), r), 0xCAFEF00Du);
    for (std::uint32_t k = 0; k < 9; ++k) EXPECT_EQ(mem_f32(rdram(), r + 4 + 4 * k), 0.25f * static_cast<float>(k));
    for (std::uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(mem_f32(rdram(), r + 0x28 + 4 * k), 1.5f + static_cast<float>(k));
        EXPECT_EQ(mem_f32(rdram(), r + 0x34 + 4 * k), -2.0f * static_cast<float>(k));
    }
}

// Builds small trees through the real node creation and reads the links straight from guest
// memory, so the checks do not depend on the routines under test.
class SceneRelations : public TransformSlots {
protected:
    std::int32_t create(std::int32_t parent, float x = 0.0f, float y = 0.0f, float z = 0.0f) {
        // The counter moves on with each call, so no two nodes share a translation: the first uses
        // offset 0x2000, the second 0x2030. Only the translation is written; the matrix part is
        // left alone.
        const std::uint32_t t = kSceneData + 0x2000 + 48 * transforms_++;
        write_f32(rdram(), t + 0x24, x);
        write_f32(rdram(), t + 0x28, y);
        write_f32(rdram(), t + 0x2C, z);
        return game::guest_scene_node_create(rdram(), 1, t, parent, 0);
    }
    // A negative parent means the root list, whose head is a global instead of a node's
    // first-child link. Both kinds of list continue through the next-sibling links.
    std::vector<std::int32_t> children(std::int32_t parent) {
        std::vector<std::int32_t> out;
        std::int32_t c = parent < 0 ? mem_s16(rdram(), game::g_scene_root.address)
                                    : mem_s16(rdram(), game::scene_node_address(parent) + sn::kFirstChild);
        // A negative link ends the list. The limit of 20 makes a chain damaged into a loop fail
        // the comparison instead of hanging the test.
        for (; c >= 0 && out.size() < 20; c = mem_s16(rdram(), game::scene_node_address(c) + sn::kNextSibling))
            out.push_back(c);
        return out;
    }
    void reparent(std::int32_t node, std::int32_t parent) {
        machine_.call().s32(node).s32(parent).call(game::routine::scene_node_reparent);
    }
    std::uint32_t transforms_ = 0;
};

TEST_F(SceneRelations, ReparentUnlinksFromEveryKindOfPlaceAndAppendsAtTheEnd) {
    const std::int32_t a = create(-1);
    const std::int32_t b = create(-1);
    const std::int32_t c = create(-1);
    const std::int32_t a1 = create(a);
    const std::int32_t a2 = create(a);
    const std::int32_t a3 = create(a);
    reparent(a1, b);  // a parent's first child
    EXPECT_EQ(children(a), (std::vector<std::int32_t>{a2, a3}));
    EXPECT_EQ(children(b), (std::vector<std::int32_t>{a1}));
    reparent(a3, c);  // a later child
    EXPECT_EQ(children(a), (std::vector<std::int32_t>{a2}));
    // The root list was a, b, c. Its head has to pass on to b, and a lands behind a3, which was
    // moved under c just before.
    reparent(a, c);  // the head of the root list
    EXPECT_EQ(children(-1), (std::vector<std::int32_t>{b, c}));
    EXPECT_EQ(children(c), (std::vector<std::int32_t>{a3, a}));
    reparent(c, b);  // a root that is not the head
    EXPECT_EQ(children(-1), (std::vector<std::int32_t>{b}));
    reparent(a3, -1);  // back to the root list, at its end
    EXPECT_EQ(children(-1), (std::vector<std::int32_t>{b, a3}));
}

// The two cases differ: a first child stays where it is, while a later one is unlinked and
// appended, turning first, second, third into first, third, second.
TEST_F(SceneRelations, ReparentOntoTheSameParentKeepsAFirstChildAndMovesALaterOneLast) {
    const std::int32_t p = create(-1);
    const std::int32_t first = create(p);
    const std::int32_t second = create(p);
    const std::int32_t third = create(p);
    reparent(first, p);
    EXPECT_EQ(children(p), (std::vector<std::int32_t>{first, second, third}));
    reparent(second, p);
    EXPECT_EQ(children(p), (std::vector<std::int32_t>{first, third, second}));
}

TEST_F(SceneRelations, MaskedCreationHidesTheViewsWhoseBitIsClear) {
    struct Case {
        std::uint32_t mask;
        std::uint32_t hide;
    };
    // Bit v of the mask stands for view v, and a clear bit sets flag 0x100 shifted left by v. Mask
    // 5 is binary 0101, so views 1 and 3 are hidden: 0x200 + 0x800 = 0xA00.
    for (const Case c : {Case{0xF, 0}, Case{0, 0xF00}, Case{5, 0xA00}, Case{8, 0x700}}) {
        const auto node = static_cast<std::int32_t>(machine_.call()
                                                        .u32(1)
                                                        .u32(kSceneData)
                                                        .u32(c.mask)
                                                        .s32(-1)
                                                        .u32(0x42000)
                                                        .call(game::routine::scene_node_create_masked));
        // The caller's flags 0x42000 must survive, with the hide bits added to them.
        EXPECT_EQ(mem_u32(rdram(), game::scene_node_address(node)), 0x42000u | c.hide) << "mask " << c.mask;
    }
}

TEST_F(SceneRelations, ParentsAndWorldPositionsSumTheTranslationsUpTheChain) {
    const std::int32_t root = create(-1, 1.0f, 2.0f, 3.0f);
    const std::int32_t other = create(-1, 50.0f, 0.0f, 0.0f);
    const std::int32_t mid = create(root, 10.0f, 20.0f, 30.0f);
    const std::int32_t sibling = create(root);
    const std::int32_t leaf = create(mid, 0.5f, -0.25f, 100.0f);
    EXPECT_EQ(machine_.parent_of(root), -1);
    EXPECT_EQ(machine_.parent_of(other), -1);
    EXPECT_EQ(machine_.parent_of(sibling), root) << "found through the sibling chain";
    EXPECT_EQ(machine_.parent_of(leaf), mid);
    EXPECT_EQ(static_cast<std::int32_t>(machine_.call().s32(leaf).call(game::routine::scene_node_parent_of)), mid);
    const std::uint32_t out = kSceneData + 0x3000;
    machine_.call().u32(out).s32(root).call(game::routine::scene_node_world_position);
    EXPECT_EQ(mem_f32(rdram(), out), 1.0f);
    EXPECT_EQ(mem_f32(rdram(), out + 8), 3.0f);
    machine_.call().u32(out).s32(leaf).call(game::routine::scene_node_world_position);
    // Added from the leaf upwards, in the order of the climb, since float sums can depend on their
    // order. Here x is 0.5 + 10 + 1 = 11.5.
    EXPECT_EQ(mem_f32(rdram(), out), (0.5f + 10.0f) + 1.0f);
    EXPECT_EQ(mem_f32(rdram(), out + 4), (-0.25f + 20.0f) + 2.0f);
    EXPECT_EQ(mem_f32(rdram(), out + 8), (100.0f + 30.0f) + 3.0f);
}

// A child chain that loops back on itself ends the parent search instead of hanging it.
TEST_F(SceneRelations, ALoopingChildChainEndsTheParentSearch) {
    const std::int32_t p = create(-1);
    const std::int32_t a = create(p);
    const std::int32_t b = create(p);
    // The children of p now run a, b, a, b without an end. Node b is still met on the first pass.
    runtime::write_u16(rdram(), game::scene_node_address(b) + sn::kNextSibling, static_cast<std::uint16_t>(a));
    // This root is in no child list, so the search for its parent has to get through p's looping
    // chain and still answer -1.
    const std::int32_t lone = create(-1);
    runtime::write_u16(rdram(), game::scene_node_address(lone) + sn::kNextSibling, 0xFFFFu);
    EXPECT_EQ(machine_.parent_of(b), p);
    EXPECT_EQ(machine_.parent_of(lone), -1);
}

}  // namespace
}  // namespace system_services_test
