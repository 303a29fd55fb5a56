// The display-list loop: calls, branches and ends, the extended opcode, and raw RDP lists whose
// commands may be cut between two calls.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lantern/src/hle/interpreter.h"
#include "lantern/src/hle/rdp.h"
#include "lantern/src/hle/render_state.h"
#include "tests/support/renderer/lantern_scene.h"

namespace {

using namespace test_support;

std::uint32_t fillColorAfter(LanternScene& scene) { return scene.harness.state->rdp->fillColorStack.current(); }

TEST(InterpreterFlow, CallsBranchesAndEndsResumeAtTheRightCommand) {
    struct Case {
        const char* name;
        void (*write)(LanternScene&);
        std::uint32_t fillColor;
    };
    const Case cases[] = {
        {"a list whose first command is an end runs nothing else",
         [](LanternScene& s) { s.list().end().fillColor(1).end(); }, 0},
        {"a call into a list that ends resumes after the call",
         [](LanternScene& s) {
             s.list(scene::kSubList).fillColor(2).end();
             s.list().call(scene::kSubList).fillColor(3).end();
         },
         3},
        {"a branch from a called list ends where the call returns",
         [](LanternScene& s) {
             s.list(0x20C000).fillColor(4).end();
             s.list(scene::kSubList).branch(0x20C000).fillColor(99).end();
             s.list().call(scene::kSubList).fillColor(5).end();
         },
         5},
        {"a branch with nothing called stops at the branched list's end",
         [](LanternScene& s) {
             s.list(scene::kSubList).fillColor(6).end();
             s.list().branch(scene::kSubList).fillColor(99).end();
         },
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LanternScene scene;
        c.write(scene);
        ASSERT_TRUE(scene.run());
        EXPECT_EQ(fillColorAfter(scene), c.fillColor);
        EXPECT_TRUE(scene.harness.state->returnStack.empty());
    }
}

TEST(InterpreterFlow, TheExtendedOpcodeRoutesCommandsUntilItIsTurnedOff) {
    LanternScene scene;
    // With extended commands off, 0x00 reaches the microcode's table (nothing in F3DEX2).
    scene.list()
        .raw(0x00000017, 0)        // would be extended "push scissor"
        .extendedControl(1, 0x64)  // commands with top byte 0x64 are extended
        .raw(0x64000017, 0)        // push scissor
        .extendedControl(2, 0)     // off
        .raw(0x64000017, 0)        // nothing again
        .end();
    ASSERT_TRUE(scene.run());
    EXPECT_EQ(scene.harness.state->rdp->scissorStack.depth, 2u);
    EXPECT_EQ(scene.harness.interpreter->extendedOpcode, 0);
}

TEST(InterpreterFlow, ARawTriangleSplitOverThreeCallsRunsOnceWhenComplete) {
    LanternScene scene;
    Lantern::Interpreter& interpreter = *scene.harness.interpreter;
    // Set colour image (id 0x3F), then a shaded, textured, depth-tested triangle (id 0x0F, 22 words).
    std::vector<std::uint32_t> words = {0x3F100000 | 319, 0x400000};
    std::vector<std::uint32_t> triangle(44, 0);
    triangle[0] = 0x0F000000 | (40 << 2);       // low y
    triangle[1] = (20 << 2) << 16 | (10 << 2);  // middle and high y
    triangle[2] = 30 << 16;                     // low x
    triangle[4] = 10 << 16;                     // high x
    triangle[6] = 20 << 16;                     // middle x
    words.insert(words.end(), triangle.begin(), triangle.end());
    auto* list = reinterpret_cast<Lantern::DisplayList*>(words.data());
    auto* bytes = reinterpret_cast<std::uint8_t*>(words.data());
    const std::size_t total = words.size() * 4;
    const std::vector<std::size_t> cuts = {8 + 40, 8 + 120, total};
    std::size_t from = 0;
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        interpreter.processRDPList(0, reinterpret_cast<Lantern::DisplayList*>(bytes + from),
                                   reinterpret_cast<Lantern::DisplayList*>(bytes + cuts[i]));
        const std::size_t positions = scene.harness.workload().drawData.triPosFloats.size();
        EXPECT_EQ(positions, i + 1 == cuts.size() ? 12u : 0u) << "after call " << i + 1;
        from = cuts[i];
    }
    EXPECT_EQ(scene.harness.state->rdp->partialRemaining, 0u);
    EXPECT_EQ(scene.harness.workload().drawData.triPosFloats[1], 10.0f) << "first vertex at the high y";
    // A null end, or a start not below the end, only counts the list.
    const std::uint64_t counter = scene.harness.state->displayListCounter;
    interpreter.processRDPList(0, list, nullptr);
    interpreter.processRDPList(0, list + 2, list);
    EXPECT_EQ(scene.harness.state->displayListCounter, counter + 2);
    EXPECT_EQ(scene.harness.workload().drawData.triPosFloats.size(), 12u);
}

}  // namespace
