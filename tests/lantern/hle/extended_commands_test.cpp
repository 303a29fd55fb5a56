// The renderer's own commands behind the extended opcode: screen-edge alignment, the stacks of
// render state, per-frame overrides, and the availability write.
#include <gtest/gtest.h>

#include <functional>

#include "lantern/src/hle/rdp.h"
#include "lantern/src/hle/render_state.h"
#include "lantern/src/hle/rsp.h"
#include "runtime/base/guest_memory.h"
#include "tests/support/renderer/lantern_scene.h"

namespace {

using namespace test_support;

constexpr std::uint32_t kOpcode = 0x64;
// The opcode takes the top byte and the command number the 24 bits under it, so 0xFFFFFF is the
// highest number a list can carry.
std::uint32_t command(std::uint32_t number) { return (kOpcode << 24) | number; }

// One row of the table: write appends commands after the common set-up, and check looks at the
// scene once the list has run.
struct ExtendedCase {
    const char* name;
    std::function<void(GbiWriter&)> write;
    std::function<void(LanternScene&)> check;
};

// The rows are independent of each other. Each runs in its own scene, so stacks and overrides left
// by one cannot reach the next.
TEST(ExtendedCommands, EachCommandDoesWhatItsNumberNames) {
    const ExtendedCase cases[] = {
        {"the availability write stores 1", [](GbiWriter& l) { l.extendedControl(0, 0x360000); },
         [](LanternScene& s) { EXPECT_EQ(runtime::mem_u32(s.rdram(), runtime::kGuestMemoryBase + 0x360000), 1u); }},
        {"a 17th push of a stack leaves it unchanged; the pop restores the 15th copy",
         [](GbiWriter& l) {
             // Alpha i marks the colour that is live at push i. The stack holds 16 entries with
             // the live one among them, so colours 0 to 14 are saved, and 15 and 16 only overwrite
             // the top. The single pop then leaves depth 15 with alpha 14 showing.
             for (std::uint32_t i = 0; i < 17; ++i) l.envColor(i).raw(command(31), 0);
             l.raw(command(32), 0);
         },
         [](LanternScene& s) {
             const Lantern::RDP& rdp = *s.harness.state->rdp;
             EXPECT_EQ(rdp.envColorStack.depth, 15u);
             EXPECT_FLOAT_EQ(rdp.envColorStack.current().v[3], 14 / 255.0f);
         }},
        {"a rectangle anchored to the right edge moves with the colour image width",
         [](GbiWriter& l) { l.raw(command(3), (1024u << 12) | 1024u).raw((0 << 16) | 0, (40 << 16) | 40); },
         [](LanternScene& s) {
             // Origins count in 1024ths of the colour image width, so 1024 on both edges moves
             // them by the full 320 pixels. Rectangle coordinates are quarter pixels, hence 320 *
             // 4, and the width of 40 is kept.
             EXPECT_EQ(s.harness.state->drawCall.rect.ulx, 320 * 4);
             EXPECT_EQ(s.harness.state->drawCall.rect.lrx, 320 * 4 + 40);
         }},
        {"an aligned texture rectangle with bit 7 of its origin field also flips",
         [](GbiWriter& l) {
             // Left origin 16 (bit 7 of w1), right origin none.
             l.raw(command(2), (16u << 3) | (2048u << 15)).raw(0, (40 << 16) | 40).raw(0, (1024u << 16) | 1024u);
         },
         [](LanternScene& s) {
             const Lantern::DrawData& data = s.harness.workload().drawData;
             // The left edge moves 16/1024 of 320 pixels right: a 5 x 10 pixel rectangle. Flipped, the
             // top-right vertex takes (s0, t1) with t stepped across the width, the bottom-left (s1, t0).
             EXPECT_EQ(s.harness.state->drawCall.rect.ulx, 20);
             // Both steps are 1024, one texel per pixel. With the flip, s runs down the 10 pixel
             // height and t across the 5 pixel width, so the top-right vertex has (0, 5) and the
             // bottom-left (10, 0). Without it they would be (5, 0) and (0, 10).
             EXPECT_FLOAT_EQ(data.triTcFloats[2], 0.0f);
             EXPECT_FLOAT_EQ(data.triTcFloats[3], 5.0f);
             EXPECT_FLOAT_EQ(data.triTcFloats[4], 10.0f);
             EXPECT_FLOAT_EQ(data.triTcFloats[5], 0.0f);
         }},
        {"a viewport anchored at half the width shifts by half of it",
         [](GbiWriter& l) { l.raw(command(4), 512).raw(0, scene::kViewport); },
         [](LanternScene& s) { EXPECT_FLOAT_EQ(s.harness.state->rsp->viewport().translate[0], 160.0f + 160.0f); }},
        {"overrides for the next full sync",
         [](GbiWriter& l) {
             // Scale is given in 1024ths, so 2048 becomes 2.0. The low half of the last command's
             // word is 12 and is read as 3.0, four units to one.
             l.raw(command(9), 30).raw(command(18), 0).raw(command(43), 2048).raw(command(50), (8u << 16) | 12u);
         },
         [](LanternScene& s) {
             // The list has no full sync behind the overrides, so the state still holds them when
             // it is checked.
             const Lantern::RenderState& state = *s.harness.state;
             EXPECT_EQ(state.extendedRateOverride, 30);
             EXPECT_EQ(state.extendedRenderToRAM, 0);
             EXPECT_FLOAT_EQ(state.extendedScaleOverride, 2.0f);
             EXPECT_FLOAT_EQ(state.extendedFloatPair[1], 3.0f);
         }},
        {"transform groups push onto the model group stack",
         [](GbiWriter& l) { l.raw(command(12), 0xABCD).raw(1 | (1 << 3) | (3 << 24), 0); },
         [](LanternScene& s) {
             const Lantern::RSP& rsp = *s.harness.state->rsp;
             // One group is on the stack before the command runs, so the pushed group is the
             // second one, at index 1. Its id comes from the first command, its position from bit
             // 3 up and its lookat from bit 24 up of the next one.
             EXPECT_EQ(rsp.modelMatrixGroupCount, 2);
             EXPECT_EQ(rsp.modelMatrixGroups[1].id, 0xABCDu);
             EXPECT_EQ(rsp.modelMatrixGroups[1].pos, 1);
             EXPECT_EQ(rsp.modelMatrixGroups[1].lookat, 3);
         }},
        {"numbers of 52 and above are ignored", [](GbiWriter& l) { l.raw(command(52), 0).raw(command(0xFFFFFF), 0); },
         [](LanternScene& s) { EXPECT_TRUE(s.harness.state->returnStack.empty()); }},
    };
    for (const ExtendedCase& c : cases) {
        SCOPED_TRACE(c.name);
        LanternScene scene;
        GbiWriter list = scene.list();
        // The width of 320 is what the anchored rows scale by. The scissor is far wider than the
        // image, so a rectangle moved past its right edge is not cut. The extended opcode is
        // switched on last, and this has to happen before a row writes its commands, or 0x64 would
        // not be taken as extended.
        list.colorImage(0, 2, 320, scene::kColorImage)
            .scissor(0, 0, 0, 1023 << 2, 1023 << 2)
            .extendedControl(1, kOpcode);
        c.write(list);
        list.end();
        // A failed run leaves the whole test, so the check never sees a half-executed list and
        // later rows are not tried.
        ASSERT_TRUE(scene.run());
        c.check(scene);
    }
}

}  // namespace

namespace {

// The edit form of a transform group changes, keeping their ids, the editable groups of the
// transforms loaded from the matrix address it names, and no others.
TEST(ExtendedCommands, AGroupEditReachesOnlyTheTransformsOfItsMatrixAddress) {
    // A matrix takes 0x40 bytes, so the two model matrices do not overlap.
    constexpr std::uint32_t kOtherModel = scene::kModel + 0x80;
    // The position setting is a field that starts at bit 3, so the two constants are the values 1
    // and 2 of the same field.
    constexpr std::uint32_t kEditable = 1u << 19, kPosition1 = 1u << 3, kPosition2 = 2u << 3;
    LanternScene scene;
    const GuestMatrix identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    // All three matrices are equal, so the edit can tell the transforms apart only by the address
    // they were loaded from.
    for (std::uint32_t address : {scene::kProjection, scene::kModel, kOtherModel}) {
        writeFixedMatrix(scene.rdram(), address, identity);
    }
    writeVertices(scene.rdram(), scene::kVertices, {{0, 0, 0, 0, 0, 0, 0, 0, 0}});
    // Each group is followed by a vertex load, which records a transform under that group: 0xABCD
    // for the model matrix of the set-up, 0x1234 for the other one. The edit comes last, when both
    // transforms exist, and names only the first address. Both groups are marked editable, so the
    // second is spared because of its address alone.
    scene.frameSetUp()
        .extendedControl(1, kOpcode)
        .raw(command(12), 0xABCD)
        .raw(1 | kEditable | kPosition1, 0)
        .vertex(scene::kVertices, 1, 0)
        .raw(command(12), 0x1234)
        .raw(1 | kEditable | kPosition1, 0)
        .matrix(kOtherModel, kMtxModelView | kMtxLoad | kMtxNoPush)
        .vertex(scene::kVertices, 1, 0)
        .raw(command(19), scene::kModel)
        .raw(kPosition2, 0)
        .end();
    ASSERT_TRUE(scene.run());

    const Lantern::DrawData& data = scene.harness.workload().drawData;
    // Looks up the first transform recorded from a physical address and follows its index to the
    // group, since groups are not stored by address.
    auto groupOf = [&](std::uint32_t physical) -> const Lantern::MatrixGroup& {
        for (std::size_t t = 0; t < data.worldTransformPhysicalAddresses.size(); ++t) {
            if (data.worldTransformPhysicalAddresses[t] == physical) {
                return data.matrixGroups[data.worldTransformGroupIndices[t]];
            }
        }
        // ADD_FAILURE does not leave the lambda, so a group must still be returned; at() throws if
        // there is none.
        ADD_FAILURE() << "no transform from " << physical;
        return data.matrixGroups.at(0);
    };
    // The edit named no id, so 0xABCD has to survive while the position goes from 1 to 2.
    EXPECT_EQ(groupOf(scene::kModel).id, 0xABCDu);
    EXPECT_EQ(groupOf(scene::kModel).pos, 2);
    EXPECT_EQ(groupOf(kOtherModel).id, 0x1234u);
    EXPECT_EQ(groupOf(kOtherModel).pos, 1);
}

}  // namespace
