// The tests' display-list decoder is the instrument every rendering test reads through, so it
// must itself catch what it claims to: hand-laid lists with one fault each (an address word
// outside its buffer, direct or through a segment, a list that never ends, unbalanced matrix
// pushes and pops, a call that leaves the stack changed, an unpatched branch), and a sound list
// with a call and a culling block that it runs in the microcode's order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/base/guest_memory.h"
#include "tests/game/render/display_list_decoder.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace render_test {
namespace {

constexpr std::uint32_t kList = 0x80200000u;
constexpr std::uint32_t kListBytes = 0x1000;
constexpr std::uint32_t kData = 0x80210000u;  // vertices and matrices the lists may point at
constexpr std::uint32_t kOutside = 0x80220000u;

constexpr std::uint32_t kEnd = 0xDF000000u;
constexpr std::uint32_t kPush = 0xDA380002u;  // model-view, multiply, push
constexpr std::uint32_t kLoad = 0xDA380003u;  // model-view, load, no push
constexpr std::uint32_t kPop = 0xD8380002u;
constexpr std::uint32_t kCall = 0xDE000000u;
constexpr std::uint32_t kBranch = 0xDE010000u;
constexpr std::uint32_t kFourVertices = 0x01004008u;
constexpr std::uint32_t kSegment6 = 0xDB060018u;

struct Word {
    std::uint32_t w0;
    std::uint32_t w1;
};

struct FaultCase {
    const char* name;
    std::vector<Word> list;  // laid at kList
    const char* problem;     // the start of the first problem expected, "" for none
    bool ends;
};

// List addresses inside the case's list: kList + 8 * n.
constexpr std::uint32_t at(std::uint32_t n) { return kList + 8 * n; }

const FaultCase kFaultCases[] = {
    {"SoundList", {{kPush, kData}, {kFourVertices, kData + 0x40}, {kPop, 0x40}, {kEnd, 0}}, "", true},
    {"VertexOutside", {{kFourVertices, kOutside}, {kEnd, 0}}, "vertex address 80220000 outside", true},
    {"VerticesRunPastTheirBuffer", {{kFourVertices, kData + 0xFFF0}, {kEnd, 0}}, "vertex address", true},
    {"MatrixOutside", {{kLoad, kOutside}, {kEnd, 0}}, "matrix address", true},
    {"ImageOutside", {{0xFD100000u, kOutside}, {kEnd, 0}}, "image address", true},
    {"SegmentResolvesInside", {{kSegment6, kData & 0x1FFFFFFFu}, {kFourVertices, 0x06000040u}, {kEnd, 0}}, "", true},
    {"SegmentResolvesOutside",
     {{kSegment6, kOutside & 0x1FFFFFFFu}, {kFourVertices, 0x06000040u}, {kEnd, 0}},
     "vertex address 06000040 outside",
     true},
    {"UnsetSegmentIsAddressZero", {{kFourVertices, 0x05000000u}, {kEnd, 0}}, "vertex address", true},
    {"NoEndRunsOutOfTheList", {{0xE7000000u, 0}}, "display list runs outside", false},
    {"BranchLoopNeverEnds", {{0xE7000000u, 0}, {kBranch, at(0)}}, "display list does not end", false},
    {"UnpatchedBranch", {{kBranch, 0}, {kEnd, 0}}, "branch to an unpatched address", false},
    {"CallOutside", {{kCall, kOutside}, {kEnd, 0}}, "list address", false},
    {"PushWithoutPop", {{kPush, kData}, {kEnd, 0}}, "1 matrix pushes left without a pop", true},
    {"PopWithoutPush", {{kPop, 0x40}, {kEnd, 0}}, "matrix pop without a push", true},
    {"ACallLeavesAPush", {{kCall, at(2)}, {kEnd, 0}, {kPush, kData}, {kEnd, 0}}, "a called list leaves", true},
    {"CallsNestWithoutEnd", {{kCall, at(0)}}, "calls nest too deep", false},
};

class DecoderFaults : public ::testing::TestWithParam<FaultCase> {
protected:
    DecodedList decode(const std::vector<Word>& list) {
        for (std::uint32_t n = 0; n < list.size(); ++n) {
            runtime::write_u32(machine_.rdram(), at(n), list[n].w0);
            runtime::write_u32(machine_.rdram(), at(n) + 4, list[n].w1);
        }
        // What follows the list is outside what it may run into.
        return DisplayListDecoder(machine_.rdram())
            .allow(kList, 8 * static_cast<std::uint32_t>(list.size()), "list")
            .allow(kData, 0x10000, "data")
            .decode(kList);
    }
    test_support::GuestMachine machine_;
};

TEST_P(DecoderFaults, AreReportedWhereTheyHappen) {
    const FaultCase& c = GetParam();
    const DecodedList out = decode(c.list);
    if (std::string(c.problem).empty()) {
        EXPECT_TRUE(out.problems.empty()) << out.problems.front();
    } else {
        ASSERT_FALSE(out.problems.empty());
        EXPECT_EQ(out.problems.front().rfind(c.problem, 0), 0u) << out.problems.front();
    }
    EXPECT_EQ(out.ended, c.ends);
}

INSTANTIATE_TEST_SUITE_P(Table, DecoderFaults, ::testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A culling block as the scene writes it: a call into the block, a branch past it, the box's
// vertices and the cull test, the block's contents and its end.
TEST_F(DecoderFaults, CallsAndCullingBlocksRunInTheMicrocodesOrder) {
    const DecodedList out = decode({{kPush, kData},                 // 0
                                    {kCall, at(3)},                 // 1
                                    {kBranch, at(7)},               // 2
                                    {kFourVertices, kData + 0x40},  // 3
                                    {0x03000000u, 2 * 3},           // 4: cull on vertices 0..3
                                    {0xDE000000u, at(9)},           // 5: the block draws a sub-list
                                    {kEnd, 0},                      // 6: the block's end
                                    {kPop, 0x40},                   // 7
                                    {kEnd, 0},                      // 8
                                    {0xE7000000u, 0},               // 9: the sub-list
                                    {kEnd, 0}});                    // 10
    ASSERT_TRUE(out.problems.empty()) << out.problems.front();
    EXPECT_TRUE(out.ended);
    EXPECT_EQ(out.most_pushed, 1);
    std::vector<std::uint32_t> order;
    std::vector<int> depths;
    for (const DecodedCommand& c : out.commands) {
        order.push_back((c.address - kList) / 8);
        depths.push_back(c.call_depth);
    }
    EXPECT_EQ(order, (std::vector<std::uint32_t>{0, 1, 3, 4, 5, 9, 10, 6, 2, 7, 8}));
    EXPECT_EQ(depths, (std::vector<int>{0, 0, 1, 1, 1, 2, 2, 1, 0, 0, 0}));
    EXPECT_EQ(out.count(0xDE), 3u);
    EXPECT_EQ(out.words().front(), "DA380002 80210000");
}

}  // namespace
}  // namespace render_test
