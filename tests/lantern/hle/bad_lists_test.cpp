// Display lists the game should never send: each bad list does nothing outside guest RAM,
// leaves one record on standard error, and the next task records normally. Guest memory is the
// harness's protected reservation, so a stray access past its committed part faults.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "lantern/src/hle/render_state.h"
#include "runtime/base/guest_memory.h"
#include "tests/support/renderer/lantern_scene.h"

namespace {

using namespace test_support;
using Lantern::ListFault;

constexpr std::uint32_t kExtendedOpcode = 0x64;
constexpr std::uint32_t kCanary = 0x00FFFFF8;  // past the 8 MiB of guest RAM, still committed

int countLines(const std::string& text, const std::string& needle) {
    int lines = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) lines++;
    return lines;
}

// Extended commands on, then extended addressing: bit-31 addresses bypass the segment table.
void enableExtendedAddressing(GbiWriter& list) {
    list.extendedControl(1, kExtendedOpcode).raw((kExtendedOpcode << 24) | 44, 1);
}

struct BadList {
    const char* name;
    std::function<void(GbiWriter&)> write;
    ListFault fault;
    int records;
};

class BadLists : public ::testing::Test {
protected:
    // A good frame: one triangle, published at its full sync.
    void runGoodTask() {
        writeVertices(scene_.rdram(), scene::kVertices,
                      {{-10, -10, 0, 0, 0, 255, 255, 255, 255},
                       {10, -10, 0, 0, 0, 255, 255, 255, 255},
                       {0, 10, 0, 0, 0, 255, 255, 255, 255}});
        GbiWriter list = scene_.frameSetUp(0x280000);
        list.vertex(scene::kVertices, 3, 0).triangle(0, 1, 2).fullSync().end();
        const std::size_t before = scene_.harness.ring.published.size();
        ASSERT_TRUE(scene_.run(0x280000));
        ASSERT_EQ(scene_.harness.ring.published.size(), before + 1);
        const Lantern::Workload& frame = scene_.harness.published();
        ASSERT_EQ(frame.framebufferPairCount, 1u);
        EXPECT_EQ(frame.framebufferPairs[0].drawCallCount, 1u);
        EXPECT_EQ(frame.drawData.srcFaceIndices.size(), 3u);
    }

    LanternScene scene_;
};

TEST_F(BadLists, EachFaultEndsOrSkipsOnlyWhatItMustAndLeavesOneRecord) {
    const BadList cases[] = {
        {"a vertex load at a bit-31 address past the committed memory",
         [](GbiWriter& l) {
             enableExtendedAddressing(l);
             l.vertex(0xC0000000, 3, 0).vertex(0xC0000000, 3, 0);
         },
         ListFault::OutsideRAM, 1},
        {"a matrix and a viewport outside guest RAM",
         [](GbiWriter& l) {
             enableExtendedAddressing(l);
             l.matrix(0xF0000000, kMtxLoad).viewport(0x88000000);
         },
         ListFault::OutsideRAM, 1},
        {"a jump out of guest RAM ends the list",
         [](GbiWriter& l) {
             enableExtendedAddressing(l);
             l.branch(0x90000000).fillRect(0, 0, 40, 40);
         },
         ListFault::OutsideRAM, 1},
        {"the availability write aimed past guest RAM", [](GbiWriter& l) { l.extendedControl(0, kCanary); },
         ListFault::OutsideRAM, 1},
        {"texture coordinates of a rectangle at the very end of guest RAM",
         [](GbiWriter& l) { l.branch(runtime::kGuestRamSize - 8); }, ListFault::OutsideRAM, 1},
        {"a list that calls itself", [](GbiWriter& l) { l.call(l.here()); }, ListFault::CallDepth, 1},
        {"a list that branches onto itself", [](GbiWriter& l) { l.branch(l.here()); }, ListFault::TimeBudget, 1},
    };
    std::uint8_t* rdram = scene_.rdram();
    runtime::write_u32(rdram, runtime::kGuestMemoryBase + kCanary, 0xA5A5A5A5);
    // The last command of guest RAM: a texture rectangle whose coordinate commands would lie past it.
    GbiWriter(rdram, runtime::kGuestRamSize - 8).raw(0xE4000000 | (40 << 12) | 40, 0);

    for (const BadList& bad : cases) {
        SCOPED_TRACE(bad.name);
        GbiWriter list = scene_.list();
        list.colorImage(0, 2, 320, scene::kColorImage);
        bad.write(list);
        list.end();
        const std::uint32_t before = scene_.harness.state->faultCount(bad.fault);
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(scene_.run());
        const std::string records = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(countLines(records, "Display list 0x"), bad.records) << records;
        EXPECT_GT(scene_.harness.state->faultCount(bad.fault), before);
        EXPECT_TRUE(scene_.harness.state->returnStack.size() <= Lantern::RenderState::kMaxReturnStackDepth);
        EXPECT_EQ(runtime::mem_u32(rdram, runtime::kGuestMemoryBase + kCanary), 0xA5A5A5A5u);
        runGoodTask();
    }
}

// A clock that moves on by a millisecond at every reading.
int g_clockReadings = 0;
Lantern::Interpreter::Clock::time_point millisecondPerReading() {
    return Lantern::Interpreter::Clock::time_point(std::chrono::milliseconds(++g_clockReadings));
}

TEST_F(BadLists, AListLoopingOverAVertexLoadEndsWhenAFramesTimeHasPassed) {
    // Each round loads vertices: a budget of commands far above any real frame took seconds
    // to run out over such a list.
    writeVertices(scene_.rdram(), scene::kVertices, {{-10, -10, 0, 0, 0, 255, 255, 255, 255}});
    GbiWriter list = scene_.frameSetUp();
    const std::uint32_t loop = list.here();
    list.vertex(scene::kVertices, 1, 0).branch(loop);
    scene_.harness.interpreter->clock = millisecondPerReading;
    g_clockReadings = 0;
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(scene_.run());
    const std::string records = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(countLines(records, "the list does not end"), 1) << records;
    EXPECT_EQ(scene_.harness.state->faultCount(ListFault::TimeBudget), 1u);
    // The reading at the start and one every interval of commands until 34 ms had passed.
    EXPECT_EQ(g_clockReadings, 35);
    scene_.harness.interpreter->clock = &Lantern::Interpreter::Clock::now;
    runGoodTask();
}

TEST_F(BadLists, UnknownOpcodesAndOutOfRangeIndicesAreSkipped) {
    writeVertices(scene_.rdram(), scene::kVertices,
                  {{-10, -10, 0, 0, 0, 255, 255, 255, 255},
                   {10, -10, 0, 0, 0, 255, 255, 255, 255},
                   {0, 10, 0, 0, 0, 255, 255, 255, 255}});
    writeLight(scene_.rdram(), scene::kLights, {255, 255, 255}, {0, 127, 0});
    GbiWriter list = scene_.frameSetUp();
    list.raw(0x10000000, 0)                                        // no handler
        .raw(0x40FFFFFF, 0xFFFFFFFF)                               // no handler
        .vertex(scene::kVertices, 10, 250)                         // slots past 255
        .raw(0x01000000 | (3 << 12) | (1 << 1), scene::kVertices)  // first slot below zero
        .light(scene::kLights, 8)                                  // a ninth light
        .moveWord(10, 24 * 200, 0xFFFFFFFF)                        // light colour of light 200
        .moveWord(4, 2, 7)                                         // clip ratio index past the four
        .moveWord(2, 0, 255 * 24)                                  // 255 lights, more than the table holds
        .geometryMode(0, 0x00020000)                               // lighting on
        .vertex(scene::kVertices, 3, 0)
        .triangle(0, 1, 2)
        .branchZ(scene::kList, 300, 0xFFFFFFFF)  // slot past the vertex buffer: no branch
        .fullSync()
        .end();
    ASSERT_TRUE(scene_.run());
    const Lantern::Workload& frame = scene_.harness.published();
    EXPECT_EQ(frame.drawData.srcWorldIndices.size(), 3u) << "only the valid vertex load";
    EXPECT_EQ(frame.drawData.srcFaceIndices, (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(frame.drawData.rspLightVector.size(), 8u) << "lights are clamped to the table of eight";
    EXPECT_EQ(scene_.harness.ring.published.size(), 1u) << "the branch did not loop back";
}

constexpr std::uint32_t kBackground = 0x350000;

// A background record at kBackground: a 320 x 240 16-bit image filling the frame.
void writeBackground(std::uint8_t* rdram) {
    const std::uint32_t at = runtime::kGuestMemoryBase + kBackground;
    for (std::uint32_t i = 0; i < 40; i += 4) runtime::write_u32(rdram, at + i, 0);
    runtime::write_u16(rdram, at + 2, 320 << 2);   // image width
    runtime::write_u16(rdram, at + 6, 320 << 2);   // frame width
    runtime::write_u16(rdram, at + 10, 240 << 2);  // image height
    runtime::write_u16(rdram, at + 14, 240 << 2);  // frame height
    runtime::write_u32(rdram, at + 16, scene::kTexture);
    runtime::write_u8(rdram, at + 23, 2);  // 16-bit
}

// Both background commands on the record, in one frame.
void drawBackgrounds(LanternScene& s2d) {
    s2d.list()
        .colorImage(0, 2, 320, scene::kColorImage)
        .scissor(0, 0, 0, 320 << 2, 240 << 2)
        .raw(0x0A000000, kBackground)
        .raw(0x09000000, kBackground)
        .fullSync()
        .end();
}

TEST_F(BadLists, ABackgroundWithStripsOfHeightZeroDrawsNothing) {
    LanternScene s2d("S2DEX2.fifo 2.05");
    std::uint8_t* rdram = s2d.rdram();
    const std::uint32_t at = runtime::kGuestMemoryBase + kBackground;
    writeBackground(rdram);
    runtime::write_u16(rdram, at + 2, 0xFFFC);   // image width: a scaled load of one row is wider than TMEM
    runtime::write_u16(rdram, at + 28, 0xFFFF);  // one-cycle form: horizontal scale
    // Offset 30 is 0: the copy form's rows per strip, the one-cycle form's vertical scale.
    drawBackgrounds(s2d);
    s2d.harness.enhancement.framebufferFastPath = 0;
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(s2d.run());
    const std::string records = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(countLines(records, "no rows per strip"), 1) << records;
    EXPECT_EQ(s2d.harness.state->faultCount(ListFault::ZeroStripHeight), 2u);
    EXPECT_EQ(s2d.harness.published().framebufferPairCount, 0u) << "nothing was drawn";
}

TEST_F(BadLists, ABackgroundOfAPixelSizeTheConsoleHasNotDrawsNothing) {
    // Sizes 4 and up would shift row widths by more than any pixel has bits, with and without
    // the whole-image attempt in front.
    for (std::uint8_t size : {std::uint8_t{4}, std::uint8_t{31}, std::uint8_t{200}}) {
        for (std::uint32_t fastPath : {0u, 1u}) {
            SCOPED_TRACE(testing::Message() << "size " << int(size) << ", fast path " << fastPath);
            LanternScene s2d("S2DEX2.fifo 2.05");
            writeBackground(s2d.rdram());
            runtime::write_u8(s2d.rdram(), runtime::kGuestMemoryBase + kBackground + 23, size);
            runtime::write_u16(s2d.rdram(), runtime::kGuestMemoryBase + kBackground + 30, 16 << 2);
            drawBackgrounds(s2d);
            s2d.harness.enhancement.framebufferFastPath = fastPath;
            ::testing::internal::CaptureStderr();
            ASSERT_TRUE(s2d.run());
            const std::string records = ::testing::internal::GetCapturedStderr();
            EXPECT_EQ(countLines(records, "has a pixel size the console has not"), 1) << records;
            EXPECT_EQ(s2d.harness.state->faultCount(ListFault::PixelSize), 2u);
            EXPECT_EQ(s2d.harness.published().framebufferPairCount, 0u) << "nothing was drawn";
        }
    }
}

}  // namespace
