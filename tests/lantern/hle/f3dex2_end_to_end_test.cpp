// A graphics task started by the game through osSpTaskStartGo goes through the runtime's real
// "Gfx Thread" to a renderer context that runs the interpreter; the recorded frame and the SP and
// DP messages the game waits for are checked.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "runtime/base/exit_flag.h"
#include "runtime/base/guest_memory.h"
#include "runtime/entries/os_entries.h"
#include "runtime/hardware/graphics_threads.h"
#include "runtime/os/external_messages.h"
#include "tests/runtime/guestos/event_test_support.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/renderer/lantern_renderer_context.h"
#include "tests/support/synthetic_game/gbi_writer.h"

namespace {

using namespace test_support;

constexpr std::uint32_t kEventQueue = 0x80100000;
// The SP and DP values differ, so the order of arrival can be read from the one queue both are
// sent to.
constexpr std::uint32_t kSpMessage = 0x5301;
constexpr std::uint32_t kDpMessage = 0xD301;
constexpr std::uint32_t kTask = 0x80200040;
// From here down the addresses are physical. The event queue and the task above are guest
// addresses that already contain the memory base, which startGraphicsTask adds to the ones it
// stores.
constexpr std::uint32_t kText = 0x110000;
constexpr std::uint32_t kData = 0x112000;
constexpr std::uint32_t kList = 0x210000;
constexpr std::uint32_t kSubList = 0x218000;
constexpr std::uint32_t kVertices = 0x300000;
constexpr std::uint32_t kMatrix = 0x310000;
constexpr std::uint32_t kViewport = 0x320000;
constexpr std::uint32_t kColorImage = 0x400000;
constexpr std::uint32_t kDepthImage = 0x430000;
constexpr std::uint32_t kShadeCombine0 = 0xFFFFFF;
// The two combiners share their first word, so the second word alone tells the shaded draw from
// the primitive-colour draw.
constexpr std::uint32_t kShadeCombine1 = 0xFFFE793C;
constexpr std::uint32_t kPrimCombine0 = 0xFFFFFF;
constexpr std::uint32_t kPrimCombine1 = 0xFFFDF6FB;

constexpr GuestMatrix kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// Polls until the condition holds; false after ten seconds.
template <typename Condition>
bool waitUntil(Condition condition) {
    // The steady clock is not moved by changes of the system time. The condition is tested before
    // the deadline, so one that already holds succeeds at once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Starts the runtime's event threads around a guest machine for each test and stops them
// afterwards. The renderer context lives on those threads, so tests reach it by polling and
// waiting, not by direct calls.
class F3DEX2EndToEnd : public ::testing::Test {
protected:
    F3DEX2EndToEnd() {
        // The exit flag and the external messages belong to the whole process, so whatever an
        // earlier test left is cleared before any thread can see it.
        runtime::clear_exit_flag();
        guestos::reset_external_messages();
        // The microcode has to be fabricated first, because the rows the interpreter recognises it
        // by are taken from the result.
        const FabricatedMicrocode microcode =
            fabricateMicrocode(rdram(), kText, kData, descriptorNamed("F3DEX2.fifo 2.08"));
        InterpreterRendererContext::setDatabases(microcode.textRows, microcode.dataRows);
        guestos::renderer::set_renderer_callbacks({InterpreterRendererContext::create, nullptr});
        guestos::set_rsp_callbacks({});
        // Eight slots are more than the two messages a task produces here, so a send does not find
        // the queue full.
        event_test::make_guest_queue(rdram(), kEventQueue, 8);
        guestos::set_event_message(guestos::kEventSp, kEventQueue, kSpMessage);
        guestos::set_event_message(guestos::kEventDp, kEventQueue, kDpMessage);
        // The threads start last, since they use the databases, callbacks and event messages
        // registered above.
        guestos::start_event_threads(rdram(), runtime::WindowHandle{});
    }
    ~F3DEX2EndToEnd() override {
        // The flag must be set before the join, or the threads would have no reason to finish.
        // Joining here also ends them before machine_ is destroyed, as members go only after this
        // body. The flag is then cleared so that the next test does not start in the exiting
        // state.
        runtime::set_exit_flag();
        guestos::join_event_threads();
        runtime::clear_exit_flag();
        guestos::reset_external_messages();
    }

    std::uint8_t* rdram() { return machine_.rdram(); }

    // The game fills an OSTask and hands it to osSpTaskStartGo.
    void startGraphicsTask(std::uint32_t list, std::uint32_t text = kText) {
        // All 64 bytes of the task are cleared, so fields not set below read as 0 and nothing of
        // the previous task remains.
        for (std::uint32_t i = 0; i < 16; ++i) runtime::write_u32(rdram(), kTask + 4 * i, 0);
        runtime::write_u32(rdram(), kTask + 0, guestos::kTaskTypeGraphics);
        // Offsets 16, 24 and 48 are the OSTask fields for microcode text, microcode data and the
        // display list.
        runtime::write_u32(rdram(), kTask + 16, runtime::kGuestMemoryBase | text);
        runtime::write_u32(rdram(), kTask + 24, runtime::kGuestMemoryBase | kData);
        runtime::write_u32(rdram(), kTask + 48, runtime::kGuestMemoryBase | list);
        machine_.call().u32(kTask).call(guestos::osSpTaskStartGo);
    }

    GuestMachine machine_;
};

TEST_F(F3DEX2EndToEnd, AFrameOfTwoPairsIsRecordedBetweenTheSpAndDpMessages) {
    writeFixedMatrix(rdram(), kMatrix, kIdentity);
    writeViewport(rdram(), kViewport, {640, 480, 511}, {640, 480, 511});
    // Slots 0 to 2 make the first triangle; slot 3 is used only by the sub-list.
    writeVertices(rdram(), kVertices,
                  {{-100, -100, 0, 0, 0, 255, 0, 0, 255},
                   {100, -100, 0, 0, 0, 0, 255, 0, 255},
                   {0, 100, 0, 0, 0, 0, 0, 255, 255},
                   {100, 100, 0, 0, 0, 255, 255, 255, 255}});

    // A sub-list with the second draw, called from the frame.
    GbiWriter sub(rdram(), kSubList);
    // The sub-list loads no vertices of its own. It relies on the slots filled by the calling
    // list, and its end command returns there instead of finishing the task.
    sub.combine(kPrimCombine0, kPrimCombine1).triangles({0, 1, 3}, {1, 2, 3}).end();

    // The frame switches to fill mode for the clear and back to one cycle for the triangles. The
    // clear's colour image is the same address that the second pair uses as its depth image, which
    // is how a depth clear is recognised.
    GbiWriter list(rdram(), kList);
    // Pair 1: the depth image cleared with a fill rectangle drawn into it.
    list.colorImage(0, 2, 320, kDepthImage)
        .otherModeH(20, 2, 3 << 20)
        .fillColor(0xFFFCFFFC)
        .scissor(0, 0, 0, 320 << 2, 240 << 2)
        .fillRect(0, 0, 319 << 2, 239 << 2)
        .pipeSync();
    // Pair 2: two triangle draws into the colour image.
    list.colorImage(0, 2, 320, kColorImage)
        .depthImage(kDepthImage)
        .otherModeH(20, 2, 0)
        .otherModeL(0, 32, 0x00552078 | 0x30)
        .scissor(0, 8, 8, 312 << 2, 232 << 2)
        .viewport(kViewport)
        .matrix(kMatrix, kMtxProjection | kMtxLoad | kMtxNoPush)
        .matrix(kMatrix, kMtxModelView | kMtxLoad | kMtxNoPush)
        .geometryMode(kGCullBoth, kGShade | kGShadingSmooth | kGZBuffer)
        .combine(kShadeCombine0, kShadeCombine1)
        .vertex(kVertices, 4, 0)
        .triangle(0, 1, 2)
        .call(kSubList)
        .fullSync()
        .end();

    startGraphicsTask(kList);
    InterpreterRendererContext* context = nullptr;
    // The context is created on a runtime thread some time after the task is handed over, so the
    // pointer is fetched again on each poll.
    ASSERT_TRUE(waitUntil([&] { return (context = InterpreterRendererContext::current()) != nullptr; }));
    // The recording happens on another thread, so nothing in the harness may be read before the
    // task is counted as done.
    ASSERT_TRUE(context->waitForTasks(1));
    ASSERT_TRUE(waitUntil([] { return guestos::pending_external_message_count() >= 2; }));
    // The vector fixes the order as well as the content: SP for the finished task first, then DP
    // for the full sync.
    EXPECT_EQ(event_test::take_delivered_messages(rdram(), kEventQueue),
              (std::vector<std::uint32_t>{kSpMessage, kDpMessage}));
    EXPECT_EQ(context->refusedTasks(), 0u);

    LanternHarness& harness = context->harness;
    ASSERT_EQ(harness.ring.published.size(), 1u);
    Lantern::Workload& frame = harness.published();
    ASSERT_EQ(frame.framebufferPairCount, 2u);

    const Lantern::FramebufferPair& clear = frame.framebufferPairs[0];
    EXPECT_EQ(clear.colorImageAddress, kDepthImage);
    EXPECT_EQ(clear.flushReason, Lantern::kFlushColorImageChanged);
    EXPECT_EQ(clear.depthClearFlags & 1, 1) << "its colour image is the depth image of the next pair";
    // The vertex load of the next pair opens its projection before the colour image change is
    // seen by a draw, so this pair also ends with an empty projection.
    ASSERT_EQ(clear.drawCallCount, 1u);
    EXPECT_EQ(clear.projections[0].type, Lantern::kProjectionRectangle);
    EXPECT_EQ(clear.projections[0].drawCalls[0].fillColor, 0xFFFCFFFCu);
    // Fill mode draws inclusive corners; "Fix LR with Scissor" snaps them onto the scissor edge.
    EXPECT_EQ(clear.drawColorArea, Lantern::SubpixelRect(0, 0, 320 << 2, 240 << 2));

    const Lantern::FramebufferPair& scene = frame.framebufferPairs[1];
    EXPECT_EQ(scene.colorImageAddress, kColorImage);
    EXPECT_EQ(scene.depthImageAddress, kDepthImage);
    // The 0x30 in the low other-mode word is depth compare (0x10) plus depth update (0x20); the
    // update bit is the one that makes the pair write depth.
    EXPECT_TRUE(scene.depthWrite);
    EXPECT_EQ(scene.flushReason, Lantern::kFlushProcessedAllDisplayLists);
    // The matrices do not change between the two draws, so the sub-list's triangles join the
    // projection opened by the calling list.
    ASSERT_EQ(scene.projectionCount, 1u);
    const Lantern::Projection& projection = scene.projections[0];
    ASSERT_EQ(projection.drawCallCount, 2u);
    const Lantern::DrawCall& first = projection.drawCalls[0];
    const Lantern::DrawCall& second = projection.drawCalls[1];
    EXPECT_EQ(first.triangleCount, 1u);
    EXPECT_EQ(second.triangleCount, 2u);
    EXPECT_EQ(first.combineW1(), kShadeCombine1);
    EXPECT_EQ(second.combineW1(), kPrimCombine1);
    EXPECT_EQ(first.otherModeL, 0x00552078u | 0x30u);
    EXPECT_EQ(first.scissorRect, Lantern::SubpixelRect(8, 8, 312 << 2, 232 << 2));
    EXPECT_TRUE(Lantern::DrawAttributeChanges(first.drawAttributeChanges).test(Lantern::DrawAttributeChanges::Combine))
        << "the combiner change ended the first draw call";
    // The first draw used three indices, 0 to 2, so the second begins at 3 and takes the remaining
    // six of the shared array.
    EXPECT_EQ(second.faceIndexStart, 3u);
    EXPECT_EQ(frame.drawData.srcFaceIndices, (std::vector<std::uint32_t>{0, 1, 2, 0, 1, 3, 1, 2, 3}));
    // One key for each of the two combiners used by the triangle draws.
    EXPECT_EQ(harness.shaderCache.keys.size(), 2u) << "the fill rectangle queues no specialization";
}

TEST_F(F3DEX2EndToEnd, ATaskWithAnUnknownMicrocodeIsRefusedAndTheNextOneRecords) {
    GbiWriter list(rdram(), kList);
    // There is nothing to draw in this list. The full sync alone is enough to publish a workload,
    // so the published count shows how many tasks were accepted.
    list.colorImage(0, 2, 320, kColorImage).fullSync().end();
    // The first task names a microcode nobody knows; the runtime waits for each task in turn.
    startGraphicsTask(kList, 0x500000);
    InterpreterRendererContext* context = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (context = InterpreterRendererContext::current()) != nullptr; }));
    // A refused task is counted too, otherwise this wait would time out. It also keeps the next
    // start from rewriting the task structure while the earlier task is still in use.
    ASSERT_TRUE(context->waitForTasks(1));
    startGraphicsTask(kList);
    ASSERT_TRUE(context->waitForTasks(2));
    startGraphicsTask(kList);

    ASSERT_TRUE(context->waitForTasks(3));
    EXPECT_EQ(context->refusedTasks(), 1u);
    // Three tasks ran and one was refused, which leaves one published workload for each of the
    // other two.
    EXPECT_EQ(context->harness.ring.published.size(), 2u);
}

}  // namespace
