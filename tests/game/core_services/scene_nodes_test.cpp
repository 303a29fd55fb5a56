// The scene-node tree against a host model: seeded sequences of creation, freeing with every
// combination of switches and every flag mode, compared record by record after each step;
// the edge cases; a node of the free kind refused; and the end of the run when a 601st node is
// asked for.
#include "game/core_services/scene_nodes.h"
#include "game/symbols/main_section_globals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/game/core_services/core_services_machine.h"

namespace core_services_test {
namespace {

using runtime::mem_s16;
using runtime::mem_s32;
using runtime::mem_u32;
namespace sn = game::scene_node;

// The tree as the routines describe it, on host vectors.
struct TreeModel {
    // One record of the model. The links are indexes into nodes, with -1 for no link, and a kind
    // of -1 marks the record as free.
    struct Node {
        std::uint32_t flags = 0;
        std::int16_t kind = -1;
        std::int16_t first = -1;
        std::int16_t next = -1;
    };
    std::vector<Node> nodes = std::vector<Node>(game::kSceneNodeCapacity);
    // One past the highest record in use, not the number of live nodes: free records may lie below
    // it until the top one is freed.
    std::int32_t count = 0;
    // Largest value count has reached; create raises it and free leaves it alone.
    std::int32_t high = 0;
    std::int16_t root = -1;

    // Follows next to the end of a chain. The comparison with start ends the walk on a ring that
    // leads back to its first node, where a test for -1 alone would loop for ever.
    int last_sibling(int start) const {
        int n = start;
        while (nodes[n].next >= 0 && nodes[n].next != start) n = nodes[n].next;
        return n;
    }
    // Finds by scanning which record links to target, as no record holds a link back to its parent
    // or previous sibling. The lowest index wins, and -1 means that nothing links to it.
    int find(bool child_link, int target) const {
        for (int i = 0; i < count; ++i) {
            if ((child_link ? nodes[i].first : nodes[i].next) == target) return i;
        }
        return -1;
    }
    // Appends node at the end of the chain it joins, so siblings stay in creation order. A
    // negative parent means the root chain, whose first node is held in root.
    void attach(int node, int parent) {
        if (parent < 0) {
            if (root < 0) {
                root = static_cast<std::int16_t>(node);
            } else {
                nodes[last_sibling(root)].next = static_cast<std::int16_t>(node);
            }
        } else if (nodes[parent].first == -1) {
            nodes[parent].first = static_cast<std::int16_t>(node);
        } else {
            nodes[last_sibling(nodes[parent].first)].next = static_cast<std::int16_t>(node);
        }
    }
    // Takes the lowest free record and grows count only when there is none. With records 0 to 9 in
    // use and 3 freed, the next node gets index 3 and count stays 10.
    int create(std::int16_t kind, int parent, std::uint32_t flags) {
        int n = -1;
        for (int i = 0; i < count && n < 0; ++i) {
            if (nodes[i].kind == -1) n = i;
        }
        if (n < 0) n = count++;
        high = std::max(high, count);
        nodes[n] = {flags, kind, -1, -1};
        attach(n, parent);
        return n;
    }
    // Frees the later siblings first, then the children, then n itself, so the links are still
    // there to follow. Children that are not asked for stay live but lose their parent's link to
    // them.
    void free(int n, bool children, bool siblings) {
        if (siblings && nodes[n].next >= 0) {
            // Both switches are on in the recursion, so the whole rest of the chain goes, with the
            // subtrees below it.
            free(nodes[n].next, true, true);
            nodes[n].next = -1;
        }
        if (children && nodes[n].first >= 0) {
            free(nodes[n].first, true, true);
            nodes[n].first = -1;
        }
        // Whatever pointed at n now points at its next sibling: a parent's first link, the root,
        // or the previous sibling. This must come before n's own links are cleared, or the rest of
        // the chain would be lost. An orphan matches none of the three and needs no repair.
        const int p = find(true, n);
        if (p >= 0) {
            nodes[p].first = nodes[n].next;
        } else if (root == n) {
            root = nodes[n].next;
        } else if (const int q = find(false, n); q >= 0) {
            nodes[q].next = nodes[n].next;
        }
        nodes[n].kind = nodes[n].first = nodes[n].next = -1;
        // Trimming starts only when the top record is freed, then runs down over free records
        // beneath it. With 3 to 8 already free, freeing 9 takes count from 10 straight to 3.
        if (n + 1 == count) {
            --count;
            while (count > 0 && nodes[count - 1].kind == -1) --count;
        }
    }
    // Calls f on n, on the siblings after it and on everything below them, a node before its
    // children. Siblings before n are not visited.
    template <typename F>
    void chain(int n, F f) {
        for (; n >= 0; n = nodes[n].next) {
            f(n);
            if (nodes[n].first >= 0) chain(nodes[n].first, f);
        }
    }
    // Mode 0 sets the top bit and ignores the mask. The others set the mask shifted up by eight,
    // so 4 becomes 0x400: mode 1 on the node, mode 2 on its subtree too, mode 3 also on the later
    // siblings and their subtrees. Any other mode changes nothing.
    void set_flags(int n, std::uint32_t mode, std::uint32_t m) {
        const std::uint32_t h = m << 8;
        auto set = [&](int k) { nodes[k].flags |= h; };
        if (mode == 0) nodes[n].flags |= 0x80000000u;
        if (mode == 1) set(n);
        if (mode == 2) {
            set(n);
            // Starts at the first child rather than at n, as chain(n) would also reach n's
            // siblings.
            if (nodes[n].first >= 0) chain(nodes[n].first, set);
        }
        if (mode == 3) chain(n, set);
    }
    // The reaches are numbered one lower than in set_flags: 0 is the node, 1 its subtree, 2 the
    // chain from it. The top bit is cleared in all three, even with a mask of 0.
    void clear_flags(int n, std::uint32_t mode, std::uint32_t m) {
        const std::uint32_t k = ~(0x80000000u | (m << 8));
        auto clear = [&](int x) { nodes[x].flags &= k; };
        if (mode == 0) clear(n);
        if (mode == 1) {
            clear(n);
            if (nodes[n].first >= 0) chain(nodes[n].first, clear);
        }
        if (mode == 2) chain(n, clear);
    }
};

class SceneNodes : public CoreServicesTest {
protected:
    // Starts from an empty tree: no records in use, and 0xFFFF in the root halfword, which reads
    // back as -1.
    SceneNodes() {
        runtime::write_u32(rdram(), game::g_scene_node_count.address, 0);
        runtime::write_u16(rdram(), game::g_scene_root.address, 0xFFFFu);
    }
    // The kind goes in zero-extended, so -1 arrives as 0x0000FFFF and the routine has to judge it
    // by its low halfword. The result is read as signed so that a refusal compares equal to -1.
    int create(std::int16_t kind, int parent, std::uint32_t flags = 0) {
        return static_cast<std::int32_t>(call()
                                             .u32(static_cast<std::uint16_t>(kind))
                                             .u32(kScratch)
                                             .u32(static_cast<std::uint32_t>(parent))
                                             .u32(flags)
                                             .call(game::scene_node_create));
    }
    void free(int n, bool children, bool siblings) {
        call().u32(static_cast<std::uint32_t>(n)).u32(children).u32(siblings).call(game::scene_node_free_recursive);
    }
    // Compares the guest's tree with the model, record by record up to count. Records above count
    // are not looked at.
    void expect_same(const TreeModel& model) {
        ASSERT_EQ(mem_s32(rdram(), game::g_scene_node_count.address), model.count);
        ASSERT_EQ(mem_s32(rdram(), game::g_scene_node_high_mark.address), model.high);
        ASSERT_EQ(mem_s16(rdram(), game::g_scene_root.address), model.root);
        for (int i = 0; i < model.count; ++i) {
            const std::uint32_t node = game::scene_node_address(i);
            ASSERT_EQ(mem_s16(rdram(), node + sn::kKind), model.nodes[i].kind) << i;
            // A free record needs to agree only in its kind; what the guest leaves in its links
            // and flags does not matter.
            if (model.nodes[i].kind == -1) continue;
            ASSERT_EQ(mem_s16(rdram(), node + sn::kFirstChild), model.nodes[i].first) << i;
            ASSERT_EQ(mem_s16(rdram(), node + sn::kNextSibling), model.nodes[i].next) << i;
            ASSERT_EQ(mem_u32(rdram(), node + sn::kFlags), model.nodes[i].flags) << i;
        }
    }
};

TEST_F(SceneNodes, SeededSequencesMatchTheModelAtEveryStep) {
    TreeModel model;
    // A fixed seed gives the same sequence on every run, so a failing step number can be
    // reproduced.
    std::mt19937 random(21);
    // Picks from the model's records, which match the guest's after the previous step. Orphans
    // left by a free without children are live too and can be picked.
    auto pick_live = [&]() -> int {
        std::vector<int> live;
        for (int i = 0; i < model.count; ++i) {
            if (model.nodes[i].kind != -1) live.push_back(i);
        }
        return live.empty() ? -1 : live[random() % live.size()];
    };
    for (int step = 0; step < 4000; ++step) {
        SCOPED_TRACE(step);
        const std::uint32_t roll = random() % 100;
        const int live = pick_live();
        if (roll < 45 || live < 0) {
            // One creation in four goes to the root chain. With nothing live, live is -1 and the
            // node becomes a root as well.
            const int parent = random() % 4 == 0 ? -1 : live;
            // Kinds run from 0 to 199, so the refused kind -1 never comes up here; it has its own
            // tests below.
            const auto kind = static_cast<std::int16_t>(random() % 200);
            // Bits 8 to 15 and the top bit start clear, so those that set_flags adds later stand
            // out.
            const std::uint32_t flags = random() & 0x00FF00FFu;
            ASSERT_EQ(create(kind, parent, flags), model.create(kind, parent, flags));
        } else if (roll < 70) {
            const bool children = random() % 2 != 0;
            const bool siblings = random() % 4 == 0;
            free(live, children, siblings);
            model.free(live, children, siblings);
        } else if (roll < 85) {
            // Mode 4 is drawn on purpose, as a mode that must change nothing.
            const std::uint32_t mode = random() % 5;
            const std::uint32_t mask = random() % 16;
            call().u32(static_cast<std::uint32_t>(live)).u32(mode).u32(mask).call(game::scene_node_set_flags);
            model.set_flags(live, mode, mask);
        } else {
            // Mode 3 plays the same part here: clear_flags knows 0 to 2.
            const std::uint32_t mode = random() % 4;
            const std::uint32_t mask = random() % 16;
            call().u32(static_cast<std::uint32_t>(live)).u32(mode).u32(mask).call(game::scene_node_clear_flags);
            model.clear_flags(live, mode, mask);
        }
        // An ASSERT inside the helper returns from the helper alone; this wrapper ends the test at
        // the first step that differs.
        ASSERT_NO_FATAL_FAILURE(expect_same(model));
    }
    // Shows that the sequence grew a tree of some size; a run that kept freeing everything would
    // prove little.
    EXPECT_GT(model.high, 30);
}

TEST_F(SceneNodes, CreationFillsTheRecordAndReusesTheLowestFreeIndex) {
    // Written before the creation, to show below that this one field survives it.
    runtime::write_u32(rdram(), game::scene_node_address(0) + sn::kColourB, 0xABCDEF01u);
    EXPECT_EQ(create(7, -1, 0x42000), 0);
    EXPECT_EQ(mem_s16(rdram(), game::g_scene_root.address), 0);
    const std::uint32_t node = game::scene_node_address(0);
    EXPECT_EQ(mem_u32(rdram(), node + sn::kFlags), 0x42000u);
    EXPECT_EQ(mem_u32(rdram(), node + sn::kTransform), kScratch);
    EXPECT_EQ(runtime::mem_f32(rdram(), node + sn::kScale), 1.0f);
    EXPECT_EQ(runtime::mem_f32(rdram(), node + sn::kWeight), 1.0f);
    EXPECT_EQ(mem_s16(rdram(), node + sn::kLighting), -1);
    EXPECT_EQ(mem_u32(rdram(), node + sn::kColourB), 0xABCDEF01u) << "the second colour is kept";
    EXPECT_EQ(create(8, -1), 1);
    EXPECT_EQ(mem_s16(rdram(), node + sn::kNextSibling), 1) << "a second root follows the first";
    for (int i = 2; i < 10; ++i) create(1, -1);
    // Leaves a hole below the top, so count stays 10 and the next creation has to fill it.
    free(3, false, false);
    EXPECT_EQ(create(2, -1), 3);
    EXPECT_EQ(mem_s32(rdram(), game::g_scene_node_count.address), 10);
    // Record 9 is still in use above these, so none of the six frees may lower count.
    for (int i = 3; i < 9; ++i) free(i, false, false);
    EXPECT_EQ(mem_s32(rdram(), game::g_scene_node_count.address), 10);
    free(9, false, false);
    EXPECT_EQ(mem_s32(rdram(), game::g_scene_node_count.address), 3) << "trimmed past every free record";
}

TEST_F(SceneNodes, ShowHideTexturesAndTransforms) {
    const int parent = create(1, -1);
    const int child = create(2, parent);
    // With -1 as the last argument the texture goes into all four slots.
    call().u32(static_cast<std::uint32_t>(child)).u32(0xAB).u32(0xFFFFFFFFu).call(game::scene_node_set_texture);
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(mem_u32(rdram(), game::scene_node_address(child) + sn::kTextures + 4 * i), 0xABu);
    }
    // The object forms: a3 the object and s0 the switch; t0 the object and a3 the view.
    runtime::write_u16(rdram(), kScratch + 0x106, static_cast<std::uint16_t>(child));
    // With the switch at 0 the node gets all four bits of 0xF00, which hides it in every view.
    ctx().r[runtime::kS0] = 0;
    ctx().r[runtime::kA3] = runtime::sign_extend(kScratch + 0x100);
    game::object_node_show(rdram(), &ctx());
    EXPECT_EQ(mem_u32(rdram(), game::scene_node_address(child)) & 0xF00u, 0xF00u);
    // With the switch at 1 and view 2, the bit 0x100 << 2 = 0x400 is cleared, which turns 0xF00
    // into 0xB00.
    ctx().r[runtime::kS0] = 1;
    ctx().r[runtime::kT0] = runtime::sign_extend(kScratch + 0x100);
    ctx().r[runtime::kA3] = 2;
    game::object_node_show_in_view(rdram(), &ctx());
    EXPECT_EQ(mem_u32(rdram(), game::scene_node_address(child)) & 0xF00u, 0xB00u) << "shown in view 2 only";
    EXPECT_EQ(ctx().r[runtime::kV0], 1u);

    for (std::uint32_t i = 0; i < 12; ++i) runtime::write_f32(rdram(), kScratch + 0x200 + 4 * i, static_cast<float>(i));
    runtime::write_u32(rdram(), game::scene_node_address(child) + sn::kTransform, kScratch + 0x400);
    // The position is passed as a pointer of its own, to the last three of the twelve floats, 36
    // bytes in. The 48 bytes match the source only if the nine matrix floats land first and the
    // position after them.
    call()
        .u32(static_cast<std::uint32_t>(child))
        .u32(kScratch + 0x200 + 36)
        .u32(kScratch + 0x200)
        .call(game::scene_node_set_transform);
    EXPECT_EQ(read_bytes(rdram(), kScratch + 0x400, 48), read_bytes(rdram(), kScratch + 0x200, 48));
    EXPECT_EQ(call().u32(static_cast<std::uint32_t>(child)).call(game::scene_node_get_transform), kScratch + 0x400);
    // The search compares first-child links, and a node without children holds -1 there. The
    // parent links to the child, so the child is the first match.
    EXPECT_EQ(static_cast<std::int32_t>(call().u32(0xFFFFFFFFu).call(game::scene_node_find_parent)), child)
        << "the lowest node whose first child is -1";
}

// A failed definition lookup hands on -1, the kind that marks a free record. Made, such a node
// would stay linked under its parent while its record is handed out again, and the next node
// would then be linked to itself.
TEST_F(SceneNodes, CreateRefusesTheFreeKindAndLinksNothing) {
    const int parent = create(1, -1);
    const int first = create(2, parent);
    testing::internal::CaptureStdout();
    const int refused = create(-1, parent);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(refused, -1) << "no node";
    EXPECT_EQ(printed.find("SCENE_NODE_REFUSED"), 0u) << printed;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << "one record line";
    EXPECT_EQ(mem_s32(rdram(), game::g_scene_node_count.address), 2) << "no record taken";
    EXPECT_EQ(mem_s16(rdram(), game::scene_node_address(first) + sn::kNextSibling), -1);
    EXPECT_EQ(mem_s16(rdram(), game::g_scene_root.address), parent);
    EXPECT_EQ(mem_s16(rdram(), game::scene_node_address(parent) + sn::kNextSibling), -1) << "no root appended";

    // At the root too, and through scene_node_add, whose handle is a full register.
    testing::internal::CaptureStdout();
    // This goes through the root chain, where a node made by mistake would hang behind parent.
    EXPECT_EQ(create(-1, -1), -1);
    EXPECT_EQ(static_cast<std::int32_t>(
                  call().u32(0xFFFFFFFFu).u32(kScratch).u32(0xFFFFFFFFu).u32(0).call(game::scene_node_add)),
              -1);
    const std::string at_root = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(at_root.begin(), at_root.end(), '\n'), 2) << at_root;
    EXPECT_EQ(mem_s16(rdram(), game::scene_node_address(parent) + sn::kNextSibling), -1);
    EXPECT_EQ(mem_s32(rdram(), game::g_scene_node_count.address), 2);

    // Index 2 is the lowest free one only if none of the three refused calls kept a record.
    const int next = create(3, parent);
    EXPECT_EQ(next, 2);
    EXPECT_NE(mem_s16(rdram(), game::scene_node_address(next) + sn::kNextSibling), next) << "not linked to itself";
    EXPECT_EQ(mem_s16(rdram(), game::scene_node_address(next) + sn::kNextSibling), -1);
    EXPECT_EQ(mem_s16(rdram(), game::scene_node_address(first) + sn::kNextSibling), next);

    // A flag walk over the parent's subtree meets each child once and stops without a record.
    testing::internal::CaptureStdout();
    call().u32(static_cast<std::uint32_t>(parent)).u32(2).u32(4).call(game::scene_node_set_flags);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    std::vector<int> children;
    // The size limit ends the loop if the links ever form a ring, so a broken chain fails the
    // comparison below instead of hanging the test.
    for (int c = mem_s16(rdram(), game::scene_node_address(parent) + sn::kFirstChild);
         c >= 0 && children.size() <= game::kSceneNodeCapacity;
         c = mem_s16(rdram(), game::scene_node_address(c) + sn::kNextSibling)) {
        children.push_back(c);
        EXPECT_EQ(mem_u32(rdram(), game::scene_node_address(c)) & 0x400u, 0x400u) << c;
    }
    EXPECT_EQ(children, (std::vector<int>{first, next}));
}

// A refused first child takes nothing: the next child made is the parent's only child.
TEST_F(SceneNodes, RefusedCreateLeavesTheNextParentWithOneChild) {
    // The parent has no child yet, so this covers the first-child link, where the test above
    // covered the sibling link.
    const int parent = create(1, -1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(create(-1, parent), -1);
    testing::internal::GetCapturedStdout();
    const int child = create(4, parent);
    EXPECT_EQ(mem_s16(rdram(), game::scene_node_address(parent) + sn::kFirstChild), child);
    EXPECT_EQ(mem_s16(rdram(), game::scene_node_address(child) + sn::kNextSibling), -1) << "one child";
    EXPECT_EQ(mem_s16(rdram(), game::scene_node_address(child) + sn::kKind), 4);
    EXPECT_EQ(mem_s32(rdram(), game::g_scene_node_count.address), 2);
}

// Swapping a linked node's model to a failed lookup's -1 would free its record in place.
TEST_F(SceneNodes, SetKindRefusesTheFreeKindAndTheNodeStaysInUse) {
    const int parent = create(1, -1);
    const int child = create(5, parent);
    call().u32(static_cast<std::uint32_t>(child)).u32(9).call(game::scene_node_set_kind);
    EXPECT_EQ(mem_s16(rdram(), game::scene_node_address(child) + sn::kKind), 9);
    testing::internal::CaptureStdout();
    // Reached two ways, through the registered routine and by the direct call, and each must print
    // its own record.
    call().u32(static_cast<std::uint32_t>(child)).u32(0xFFFFu).call(game::scene_node_set_kind);
    game::guest_scene_node_set_kind(rdram(), child, 0xFFFFu);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 2) << printed;
    EXPECT_EQ(printed.find("SCENE_NODE_REFUSED"), 0u) << printed;
    EXPECT_EQ(mem_s16(rdram(), game::scene_node_address(child) + sn::kKind), 9) << "the node keeps its kind";
    const int next = create(6, parent);
    // Had the kind become -1, creation would take index 1 again as the lowest free record,
    // although it is still linked under the parent.
    EXPECT_NE(next, child) << "the record is still in use";
    EXPECT_EQ(mem_s16(rdram(), game::scene_node_address(child) + sn::kNextSibling), next);
    EXPECT_EQ(mem_s16(rdram(), game::scene_node_address(next) + sn::kNextSibling), -1);
}

TEST(SceneNodeCapacity, TheSixHundredAndFirstNodeEndsTheRunWithARecord) {
    // The machine is built inside the statement because an exit test runs it in a child process,
    // and the exit must not end the test program. The loop makes 601 calls: 600 fill the records
    // and the last must exit with code 1. Returning normally would fail the test.
    EXPECT_EXIT(
        {
            test_support::GuestMachine machine;
            test_support::GuestMachine::register_rows(game::scene_node_rows());
            runtime::write_u32(machine.rdram(), game::g_scene_node_count.address, 0);
            runtime::write_u16(machine.rdram(), game::g_scene_root.address, 0xFFFFu);
            for (int i = 0; i <= 600; ++i)
                machine.call().u32(1).u32(0).u32(0xFFFFFFFFu).u32(0).call(game::scene_node_create);
        },
        ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace core_services_test
