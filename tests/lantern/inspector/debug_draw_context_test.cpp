// The debug-draw context's frames: lists emptied at the start, draw lists made at the end, the
// sorted set merged across kinds from the farthest primitive to the nearest.
#include "lantern/src/inspector/debug_draw_context.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Lantern {
namespace {

using Vertex = DebugDrawContext::Vertex;

Vertex at(float x, float y, float z) { return Vertex{{x, y, z}, {0, 0}}; }

// A triangle all of whose corners lie at squared distance `squared` from the origin.
void triangleAt(std::vector<Vertex>& list, float squared) {
    // Each corner sits on its own axis at distance d, so the order between triangles does not
    // depend on which corner is measured.
    const float d = std::sqrt(squared);
    list.insert(list.end(), {at(d, 0, 0), at(0, d, 0), at(0, 0, d)});
}

void lineAt(std::vector<Vertex>& list, float squared) {
    const float d = std::sqrt(squared);
    list.insert(list.end(), {at(d, 0, 0), at(0, d, 0)});
}

// The planes keep their default inputs here, and those must not count as active.
TEST(DebugDrawContext, AFrameWithoutPrimitivesEndsWithNoListsAndNoPlaneIsActive) {
    DebugDrawContext context;
    context.beginFrame();
    context.endFrame();
    EXPECT_TRUE(context.frameEnded());
    EXPECT_TRUE(context.drawLists().empty());
    EXPECT_TRUE(context.textDrawLists().empty());
    EXPECT_TRUE(context.activePlanes().empty());
}

// The nearer triangle is added first, so insertion order would put 2.0 at the front. After
// sorting, vertices 0 to 2 lie at distance 3 and 3 to 5 at distance 2, and as neighbours of one
// kind they share a single draw list.
TEST(DebugDrawContext, SortingPutsTheFartherTriangleFirst) {
    DebugDrawContext context;
    context.beginFrame();
    triangleAt(context.sortedList(DebugDrawContext::Triangles), 4.0f);
    triangleAt(context.sortedList(DebugDrawContext::Triangles), 9.0f);
    context.endFrame();
    ASSERT_EQ(context.drawLists().size(), 1u);
    const DebugDrawContext::DrawList& list = context.drawLists()[0];
    EXPECT_EQ(list.vertexCount, 6u);
    EXPECT_FLOAT_EQ(list.vertices[0].position[0], 3.0f);
    EXPECT_FLOAT_EQ(list.vertices[3].position[0], 2.0f);
}

// The two kinds are kept in separate lists but merged by squared distance as 16, 9, 4, 1. Each
// change of kind ends the current draw list, so no two primitives can be joined without breaking
// the order from far to near.
TEST(DebugDrawContext, KindsAlternatingInDepthGiveOneListPerPrimitive) {
    DebugDrawContext context;
    context.beginFrame();
    triangleAt(context.sortedList(DebugDrawContext::Triangles), 16.0f);
    lineAt(context.sortedList(DebugDrawContext::Lines), 9.0f);
    triangleAt(context.sortedList(DebugDrawContext::Triangles), 4.0f);
    lineAt(context.sortedList(DebugDrawContext::Lines), 1.0f);
    context.endFrame();
    ASSERT_EQ(context.drawLists().size(), 4u);
    const std::uint32_t kinds[] = {0, 1, 0, 1};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(context.drawLists()[i].primitive, kinds[i]);
        EXPECT_EQ(context.drawLists()[i].vertexCount, kinds[i] == 0 ? 3u : 2u);
    }
}

// The layer is pushed before beginFrame and must survive it, since the draw list made at the end
// carries layer 7.
TEST(DebugDrawContext, UnsortedListsComeFirstAndTheNextFrameStartsEmpty) {
    DebugDrawContext context;
    context.pushLayer(7);
    context.beginFrame();
    lineAt(context.unsortedList(DebugDrawContext::Lines), 1.0f);
    context.endFrame();
    ASSERT_EQ(context.drawLists().size(), 1u);
    EXPECT_EQ(context.drawLists()[0].layer, 7u);
    EXPECT_EQ(context.drawLists()[0].primitive, 1u);
    // Starting a frame empties the input lists, so ending it without new primitives must also
    // replace the earlier draw list with none.
    context.beginFrame();
    EXPECT_TRUE(context.unsortedList(DebugDrawContext::Lines).empty());
    context.endFrame();
    EXPECT_TRUE(context.drawLists().empty());
}

TEST(DebugDrawContext, FinitePlanesAreActiveAndKeyEdgesSetTheMode) {
    DebugDrawContext context;
    context.inputs.planes[0] = {0, 1, 0, 5};
    context.inputs.planes[2] = {1, 0, 0, -3};
    context.inputs.keysDown[2] = true;
    // Planes 0 and 2 were given values and the rest keep their defaults, hence two active planes.
    // Key 2 going down sets the mode to 1. Planes and keys are both handled in beginFrame, so no
    // endFrame is needed before reading them.
    context.beginFrame();
    EXPECT_EQ(context.activePlanes().size(), 2u);
    EXPECT_EQ(context.mode(), 1u);
    // Plane 0 still holds finite values, yet this switch drops it and leaves just plane 2.
    context.inputs.leaveOutFirstPlane = true;
    context.inputs.keysDown[1] = true;
    context.beginFrame();  // key 2 still down: no new edge; key 1 toggles
    EXPECT_EQ(context.activePlanes().size(), 1u);
    EXPECT_EQ(context.mode(), 1u);
    EXPECT_TRUE(context.toggled());
}

}  // namespace
}  // namespace Lantern
