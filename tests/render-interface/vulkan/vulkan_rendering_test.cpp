// Real drawing on the software driver: a pipeline from SPIR-V compiled from HLSL at build
// time draws a triangle into an offscreen target whose pixels are read back.

#include "tests/render-interface/vulkan/vulkan_test_device.h"

#include <cstdint>
#include <cstring>

#include "tests/render-interface/vulkan/triangle_pipeline.h"

namespace rhi::test {
namespace {

// One row of the target is 64 * 4 = 256 bytes and the whole image is 16384, the size of the
// readback buffer.
constexpr uint32_t TargetSize = 64;

// Six packed floats, 24 bytes. That is the stride given to the input slot, and the view covers
// three of them, 72 bytes.
struct Vertex {
    float x, y;
    float r, g, b, a;
};

class VulkanRenderingTest : public VulkanTest {
protected:
    void SetUp() override {
        VulkanTest::SetUp();
        // A failed assertion in the base SetUp returns only from that function, so without this
        // check the lines below would use a null device.
        if (HasFatalFailure()) {
            return;
        }
        target =
            makeTexture2D(TargetSize, TargetSize, 1, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlag::RENDER_TARGET);
        framebuffer = makeFramebuffer(target.get());

        triangle.create(device.get());

        // A triangle over the left half of the target, top to bottom.
        const Vertex vertices[] = {
            {-1.0f, -1.0f, 1, 0, 0, 1},
            {0.0f, -1.0f, 1, 0, 0, 1},
            {-1.0f, 1.0f, 1, 0, 0, 1},
        };
        vertexBuffer = makeUploadBuffer(vertices, sizeof(vertices), RenderBufferFlag::VERTEX);
        readback = makeBuffer(TargetSize * TargetSize * 4, RenderHeapType::READBACK);
    }

    void TearDown() override {
        // These go before the base class closes the device that made them. Each test ends with
        // readPixels, which waited for the GPU and began an empty list, so no pending work refers
        // to them.
        readback.reset();
        vertexBuffer.reset();
        triangle.reset();
        framebuffer.reset();
        target.reset();
        VulkanTest::TearDown();
    }

    // Call this before drawing or clearing. It also brings the target back from COPY_SOURCE, where
    // readPixels leaves it, so a further frame has to start here again.
    void beginTarget() {
        RenderTextureBarrier toColor = {target.get(), RenderTextureLayout::COLOR_WRITE};
        commandList->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toColor, 1);
        commandList->setFramebuffer(framebuffer.get());
        setFullViewport(TargetSize);
    }

    // Relies on the framebuffer and viewport set by beginTarget. The tint travels as push
    // constants, and the tests expect it to multiply the vertex colour: red (1, 0, 0, 1) with tint
    // (0.5, 1, 1, 1) gives (0.5, 0, 0, 1).
    void drawTriangle(const float tint[4]) {
        commandList->setPipeline(triangle.pipeline.get());
        commandList->setGraphicsPipelineLayout(triangle.layout.get());
        commandList->setGraphicsPushConstants(0, tint);
        const RenderVertexBufferView view = {vertexBuffer->at(0), sizeof(Vertex) * 3};
        const RenderInputSlot slot = {0, sizeof(Vertex), RenderInputSlotClassification::PER_VERTEX_DATA};
        commandList->setVertexBuffers(0, &view, 1, &slot);
        commandList->drawInstanced(3, 1, 0, 0);
    }

    // Everything recorded so far runs here: the copy is added to the open list, the list is
    // submitted and waited for, and only then is the buffer mapped. On return the list is begun
    // again and empty.
    std::vector<uint32_t> readPixels() {
        RenderTextureBarrier toSource = {target.get(), RenderTextureLayout::COPY_SOURCE};
        commandList->barriers(RenderBarrierStage::COPY, nullptr, 0, &toSource, 1);
        // The last footprint argument makes a buffer row as long as an image row, so the texels
        // lie without padding and pixelAt can index them by y * 64 + x.
        commandList->copyTextureRegion(
            RenderTextureCopyLocation::PlacedFootprint(readback.get(), RenderFormat::R8G8B8A8_UNORM, TargetSize,
                                                       TargetSize, 1, TargetSize),
            RenderTextureCopyLocation::Subresource(target.get()));
        RenderBufferBarrier toHost = {readback.get(), RenderBufferAccess::READ};
        commandList->barriers(RenderBarrierStage::COPY, &toHost, 1, nullptr, 0);
        submitAndWait();
        const std::vector<uint8_t> bytes = readBack(readback.get(), TargetSize * TargetSize * 4);
        std::vector<uint32_t> pixels(TargetSize * TargetSize);
        std::memcpy(pixels.data(), bytes.data(), bytes.size());
        return pixels;
    }

    // Row by row from the top, so (2, 2) is element 130. Both coordinates must be below
    // TargetSize, since nothing checks them.
    static uint32_t pixelAt(const std::vector<uint32_t>& pixels, uint32_t x, uint32_t y) {
        return pixels[y * TargetSize + x];
    }

    std::unique_ptr<RenderTexture> target;
    std::unique_ptr<RenderFramebuffer> framebuffer;
    TrianglePipeline triangle;
    std::unique_ptr<RenderBuffer> vertexBuffer;
    std::unique_ptr<RenderBuffer> readback;
};

// Colours as read back from R8G8B8A8 in host byte order (little endian: 0xAABBGGRR).
constexpr uint32_t Blue = 0xFFFF0000;
constexpr uint32_t Red = 0xFF0000FF;
constexpr uint32_t HalfRed = 0xFF000080;
constexpr uint32_t Green = 0xFF00FF00;

TEST_F(VulkanRenderingTest, TriangleIsDrawnOverTheClearColour) {
    beginTarget();
    commandList->clearColor(0, {0, 0, 1, 1});
    const float white[4] = {1, 1, 1, 1};
    drawTriangle(white);
    const std::vector<uint32_t> pixels = readPixels();
    EXPECT_EQ(pixelAt(pixels, 2, 2), Red) << "inside the triangle";
    EXPECT_EQ(pixelAt(pixels, 60, 60), Blue) << "right half keeps the clear colour";
    // With y = -1 on the top row, the slanted edge crosses row 60 at x = 32 * (1 - 60.5 / 64) =
    // 1.75, far left of 30. On row 2 it lies at 30.75, so (2, 2) is covered.
    EXPECT_EQ(pixelAt(pixels, 30, 60), Blue) << "below the hypotenuse";
}

TEST_F(VulkanRenderingTest, PushConstantsReachThePixelShader) {
    beginTarget();
    commandList->clearColor(0, {0, 0, 1, 1});
    const float halfRed[4] = {0.5f, 1, 1, 1};
    drawTriangle(halfRed);
    const std::vector<uint32_t> pixels = readPixels();
    const uint32_t pixel = pixelAt(pixels, 2, 2);
    // 0.5 * 255 is 127.5, which may be stored as 0x7F or 0x80, hence the tolerance of one. The
    // other channels are exactly 0 or 1 and are compared exactly.
    EXPECT_NEAR(int(pixel & 0xFF), 0x80, 1);
    EXPECT_EQ(pixel & 0xFFFFFF00, HalfRed & 0xFFFFFF00);
}

TEST_F(VulkanRenderingTest, ClearWithRectsClearsOnlyThoseRects) {
    beginTarget();
    commandList->clearColor(0, {0, 0, 1, 1});
    // The numbers are left, top, right and bottom edges, with right and bottom exclusive: the
    // second rectangle holds (39, 47) but not (40, 47).
    const RenderRect rects[] = {{0, 0, 8, 8}, {32, 32, 40, 48}};
    commandList->clearColor(0, {0, 1, 0, 1}, rects, 2);
    const std::vector<uint32_t> pixels = readPixels();
    EXPECT_EQ(pixelAt(pixels, 7, 7), Green);
    EXPECT_EQ(pixelAt(pixels, 8, 8), Blue);
    EXPECT_EQ(pixelAt(pixels, 39, 47), Green);
    EXPECT_EQ(pixelAt(pixels, 40, 47), Blue);
}

TEST_F(VulkanRenderingTest, SecondFrameReusesTheListAfterItsFence) {
    for (int frame = 0; frame < 3; frame++) {
        beginTarget();
        commandList->clearColor(0, {0, 0, 1, 1});
        const float white[4] = {1, 1, 1, 1};
        drawTriangle(white);
        // Waits for the fence before the list is begun again, which is what allows the next pass
        // to record into the same list.
        const std::vector<uint32_t> pixels = readPixels();
        EXPECT_EQ(pixelAt(pixels, 2, 2), Red) << "frame " << frame;
    }
}

TEST_F(VulkanRenderingTest, TimestampsAroundADrawAreOrderedNanoseconds) {
    auto queries = device->createQueryPool(2);
    // Vulkan requires a query to be reset before it is written, and the reset to be recorded
    // outside a render pass, so this comes before any drawing.
    commandList->resetQueryPool(queries.get(), 0, 2);
    commandList->writeTimestamp(queries.get(), 0);
    beginTarget();
    const float white[4] = {1, 1, 1, 1};
    drawTriangle(white);
    commandList->writeTimestamp(queries.get(), 1);
    // Called for its submit and wait; the pixels are ignored. The query results are fetched only
    // after the GPU has written both timestamps.
    readPixels();
    queries->queryResults();
    ASSERT_EQ(queries->getCount(), 2u);
    EXPECT_LE(queries->getResults()[0], queries->getResults()[1]);
}

}  // namespace
}  // namespace rhi::test
