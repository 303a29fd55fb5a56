// Buffer transfers, output buffers and descriptor sets on the software GPU: what reaches the
// GPU buffers is read back and compared byte for byte.

#include "lantern/src/common/buffer_transfer_queue.h"
#include "lantern/src/common/command_worker.h"
#include "lantern/src/common/descriptor_set_definition.h"
#include "lantern/src/gpu/shaders/post_process_descriptor_sets.h"
#include "lantern/src/gpu/shaders/shader_library.h"
#include "lantern/src/hle/workload.h"
#include "tests/render-interface/vulkan/vulkan_test_device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

namespace Lantern {
namespace {

// Gives each test its own command worker and transfer queue. A test submits upload records, calls
// completeUploads() to bring them to the GPU buffers, then compares gpuBytes() with the bytes it
// expects; before completeUploads() the GPU buffers cannot be relied on.
class TransferTest : public rhi::test::VulkanTest {
protected:
    // The base class goes first because the worker and the queue are both built on its device.
    void SetUp() override {
        VulkanTest::SetUp();
        worker = std::make_unique<CommandWorker>(device.get(), "Transfer Test", rhi::RenderCommandListType::DIRECT);
        transfer = std::make_unique<BufferTransferQueue>(device.get());
    }
    // Releases in the reverse order of SetUp(), so that nothing made from the device is still held
    // when the base class tears down.
    void TearDown() override {
        transfer.reset();
        worker.reset();
        VulkanTest::TearDown();
    }

    // Waits for the staging copies, records the GPU copies and runs them.
    void completeUploads() {
        // The wait has to come before the recording: otherwise the GPU copy could read staging
        // memory that is still being filled.
        transfer->waitForIdle();
        CommandWorkerScope scope(worker.get());
        // The barriers must enclose the copies in the same command list, so these three calls keep
        // this order.
        transfer->recordBarriersBeforeCopy(worker.get());
        transfer->recordCopies(worker.get());
        transfer->recordBarriersAfterCopy(worker.get());
    }

    // The first `size` bytes of a GPU-only buffer.
    std::vector<uint8_t> gpuBytes(rhi::RenderBuffer* buffer, uint64_t size) {
        // The size must not be larger than the source buffer. GPU-only memory cannot be mapped,
        // hence the detour through a readback buffer.
        auto readback = makeBuffer(size, rhi::RenderHeapType::READBACK);
        {
            // The copy runs when this scope closes, which is why readBack() stands outside the
            // inner block.
            CommandWorkerScope scope(worker.get());
            worker->commandList->copyBufferRegion(readback->at(0), buffer->at(0), size);
        }
        return readBack(readback.get(), size);
    }

    // Takes the raw object bytes, padding included, because that is what a byte copy to the GPU
    // delivers. T has to be trivially copyable.
    template <typename T>
    static std::vector<uint8_t> bytesOf(const std::vector<T>& list) {
        std::vector<uint8_t> bytes(list.size() * sizeof(T));
        // An empty vector may return a null data(), which memcpy must not be given even for zero
        // bytes.
        if (!bytes.empty()) std::memcpy(bytes.data(), list.data(), bytes.size());
        return bytes;
    }

    std::unique_ptr<CommandWorker> worker;
    std::unique_ptr<BufferTransferQueue> transfer;
};

TEST_F(TransferTest, CapacityOnTheDevice) {
    // Pairs of bytes needed and capacity expected: the need times 1.5, rounded up to a multiple of
    // 256. 100 gives 150 and so 256, 200 gives 300 and so 512, and 1024 gives exactly 1536.
    const uint64_t cases[][2] = {{100, 256}, {200, 512}, {1024, 1536}};
    for (const auto& [needed, capacity] : cases) {
        std::vector<uint8_t> list(needed, 7);
        UploadDestination destination;
        UploadRecord record;
        // The record points into the list instead of owning it, so the list has to live until
        // completeUploads() has waited for the staging copies.
        record.data = list.data();
        record.end = needed;
        // With one byte per element, the range end is also the number of bytes.
        record.elementSize = 1;
        record.flags = rhi::RenderBufferFlag::STORAGE | rhi::RenderBufferFlag::FORMATTED;
        record.formats = {rhi::RenderFormat::R8_UINT};
        record.destination = &destination;
        transfer->submit(worker.get(), {record});
        completeUploads();
        EXPECT_EQ(destination.capacity, capacity) << needed;
        EXPECT_NE(destination.stagingBuffer, nullptr);
        EXPECT_NE(destination.gpuBuffer, nullptr);
        // The one format in the record asks for one formatted view.
        EXPECT_EQ(destination.views.size(), 1u);
        EXPECT_EQ(gpuBytes(destination.gpuBuffer.get(), needed), list);
    }
}

TEST_F(TransferTest, OnlyThePendingTailMovesUntilTheBufferGrows) {
    std::vector<uint32_t> list(1000);
    std::iota(list.begin(), list.end(), 1);
    UploadDestination destination;
    UploadRecord record;
    record.elementSize = 4;
    record.flags = rhi::RenderBufferFlag::STORAGE;
    record.destination = &destination;
    // Start and end count elements, not bytes. The data pointer is taken again on each call
    // because resizing the list may have moved its storage.
    auto upload = [&](uint64_t start, uint64_t end) {
        record.data = list.data();
        record.start = start;
        record.end = end;
        transfer->submit(worker.get(), {record});
        completeUploads();
    };

    upload(0, 1000);
    // 1000 elements of 4 bytes need 4000; times 1.5 is 6000, rounded up to 6144.
    EXPECT_EQ(destination.capacity, 6144u);
    EXPECT_EQ(gpuBytes(destination.gpuBuffer.get(), 4000), bytesOf(list));

    // Growth: the new buffer gets the whole list, not just the new tail.
    list.resize(2000);
    std::iota(list.begin() + 1000, list.end(), 5000);
    // 8000 bytes no longer fit into 6144, so the buffer is replaced. The range still names just
    // the new half, yet the comparison below covers the first half too.
    upload(1000, 2000);
    EXPECT_EQ(destination.capacity, 12032u);
    EXPECT_EQ(gpuBytes(destination.gpuBuffer.get(), 8000), bytesOf(list));

    // Without growth only [start, end) moves: earlier elements keep what the GPU had.
    const std::vector<uint32_t> before = list;
    // A marker outside the submitted range. The GPU must go on holding the old value 1 at this
    // place, so the expected list is built from the copy taken before this write.
    list[0] = 0xDEADBEEF;
    list.resize(2100, 0xABCD);
    // 2100 elements are 8400 bytes, well within the capacity of 12032, so the buffer stays.
    upload(2000, 2100);
    EXPECT_EQ(destination.capacity, 12032u);
    std::vector<uint32_t> expected = before;
    expected.resize(2100, 0xABCD);
    EXPECT_EQ(gpuBytes(destination.gpuBuffer.get(), 8400), bytesOf(expected));
}

TEST_F(TransferTest, AnEmptyRangeStillGetsItsBuffer) {
    std::vector<uint16_t> list(10, 3);
    UploadDestination destination;
    UploadRecord record;
    record.data = list.data();
    // Start equals end, so no bytes are pending. The buffer and its view still have to be created,
    // at the smallest size of 256, so that there is something to bind.
    record.start = 4;
    record.end = 4;
    record.elementSize = 2;
    record.flags = rhi::RenderBufferFlag::FORMATTED | rhi::RenderBufferFlag::STORAGE;
    record.formats = {rhi::RenderFormat::R16_UINT};
    record.destination = &destination;
    transfer->submit(worker.get(), {record});
    completeUploads();
    EXPECT_EQ(destination.capacity, 256u);
    EXPECT_NE(destination.gpuBuffer, nullptr);
    EXPECT_EQ(destination.views.size(), 1u);

    // Existing and nothing pending: left alone.
    rhi::RenderBuffer* buffer = destination.gpuBuffer.get();
    // The same record again: an empty range with its buffer already there must not lead to a new
    // allocation, which the pointer comparison below would show.
    transfer->submit(worker.get(), {record});
    completeUploads();
    EXPECT_EQ(destination.gpuBuffer.get(), buffer);
}

// This would hang if the wait relied on a signal that comes only from a submitted batch.
TEST_F(TransferTest, WaitForIdleWithNothingSubmittedReturns) { transfer->waitForIdle(); }

TEST_F(TransferTest, WorkloadUploadsItsTwentyThreeLists) {
    Workload workload;
    workload.reset();
    DrawData& d = workload.drawData;
    // Writes a byte pattern over the raw elements, so their types have to be trivially copyable.
    // The count shifts the pattern: a list of 30 starts 30, 61, 92 and a list of 20 starts 20, 51,
    // 82, which tells lists of different lengths apart.
    auto fill = [](auto& list, size_t count) {
        list.resize(count);
        auto* bytes = reinterpret_cast<uint8_t*>(list.data());
        for (size_t i = 0; i < count * sizeof(list[0]); i++) bytes[i] = uint8_t(i * 31 + count);
    };
    fill(d.srcPos, 30);
    fill(d.srcVel, 30);
    fill(d.srcTc, 20);
    fill(d.srcTcVel, 20);
    fill(d.srcCol, 40);
    fill(d.srcViewProjIndices, 10);
    fill(d.srcWorldIndices, 10);
    fill(d.srcFogIndices, 10);
    fill(d.srcLightIndices, 10);
    fill(d.srcLightCounts, 10);
    fill(d.srcLookAtIndices, 10);
    fill(d.srcFaceIndices, 27);
    fill(d.srcModifyPos, 4);
    fill(d.rdpParams, 3);
    fill(d.renderParams, 3);
    fill(d.rdpTiles, 5);
    fill(d.rspViewportVector, 2);
    fill(d.rspFogVector, 2);
    fill(d.rspLightVector, 4);
    fill(d.rspLookAtVector, 2);
    fill(d.triPosFloats, 12);
    fill(d.triTcFloats, 6);
    fill(d.triColorFloats, 12);
    // Has to follow the last fill and precede the upload, so that the range ends match the new
    // list lengths.
    d.updateRangeEnds();
    workload.uploadDrawData(worker.get(), transfer.get());
    completeUploads();

    // Pairs each buffer index with the bytes of the list that must arrive there, so a list sent to
    // a buffer with different expected content shows up as a mismatch.
    const std::pair<uint32_t, std::vector<uint8_t>> expected[] = {
        {DrawBuffer::srcPos, bytesOf(d.srcPos)},
        {DrawBuffer::srcVel, bytesOf(d.srcVel)},
        {DrawBuffer::srcTc, bytesOf(d.srcTc)},
        {DrawBuffer::srcTcVel, bytesOf(d.srcTcVel)},
        {DrawBuffer::srcCol, bytesOf(d.srcCol)},
        {DrawBuffer::srcViewProjIndices, bytesOf(d.srcViewProjIndices)},
        {DrawBuffer::srcWorldIndices, bytesOf(d.srcWorldIndices)},
        {DrawBuffer::srcFogIndices, bytesOf(d.srcFogIndices)},
        {DrawBuffer::srcLightIndices, bytesOf(d.srcLightIndices)},
        {DrawBuffer::srcLightCounts, bytesOf(d.srcLightCounts)},
        {DrawBuffer::srcLookAtIndices, bytesOf(d.srcLookAtIndices)},
        {DrawBuffer::srcFaceIndices, bytesOf(d.srcFaceIndices)},
        {DrawBuffer::srcModifyPos, bytesOf(d.srcModifyPos)},
        {DrawBuffer::rdpParams, bytesOf(d.rdpParams)},
        {DrawBuffer::renderParams, bytesOf(d.renderParams)},
        {DrawBuffer::rdpTiles, bytesOf(d.rdpTiles)},
        {DrawBuffer::rspViewports, bytesOf(d.rspViewportVector)},
        {DrawBuffer::rspFogs, bytesOf(d.rspFogVector)},
        {DrawBuffer::rspLights, bytesOf(d.rspLightVector)},
        {DrawBuffer::rspLookAts, bytesOf(d.rspLookAtVector)},
        {DrawBuffer::triPosFloats, bytesOf(d.triPosFloats)},
        {DrawBuffer::triTcFloats, bytesOf(d.triTcFloats)},
        {DrawBuffer::triColorFloats, bytesOf(d.triColorFloats)},
    };
    for (const auto& [record, bytes] : expected) {
        SCOPED_TRACE(record);
        // An assertion and not an expectation, because the next line uses the buffer.
        ASSERT_NE(workload.drawBuffers[record].gpuBuffer, nullptr);
        EXPECT_EQ(gpuBytes(workload.drawBuffers[record].gpuBuffer.get(), bytes.size()), bytes);
    }
    // Records the batch does not carry stay empty.
    for (uint32_t record : {DrawBuffer::unused, DrawBuffer::extendedAttributes, DrawBuffer::gpuTiles,
                            DrawBuffer::worldTransforms, DrawBuffer::viewProjTransforms}) {
        EXPECT_EQ(workload.drawBuffers[record].gpuBuffer, nullptr) << record;
    }
}

TEST_F(TransferTest, OutputBuffersExistEvenWithoutVertices) {
    Workload workload;
    workload.reset();
    // There are no vertices or faces yet, but the buffers must exist for binding, so each gets the
    // minimum of 256 bytes.
    workload.createDrawBuffers(worker.get());
    for (const OutputBufferRecord& output : workload.outputBuffers) {
        EXPECT_NE(output.buffer, nullptr);
        EXPECT_EQ(output.capacity, 256u);
    }

    // The vertex count comes from the length of this list: 100 entries stand for 100 vertices in
    // the sizes below.
    workload.drawData.srcWorldIndices.resize(100);
    workload.worldFaceIndexCount = 30;
    workload.createDrawBuffers(worker.get());
    // The same growth rule as for uploads: 1600 * 1.5 = 2400, rounded up to 2560. The sizes are 16
    // bytes for a screen position, 8 for a texture coordinate and 4 for a face index.
    EXPECT_EQ(workload.outputBuffers[OutputBuffer::screenPos].capacity, 2560u);   // 1600 bytes
    EXPECT_EQ(workload.outputBuffers[OutputBuffer::screenTc].capacity, 1280u);    // 800 bytes
    EXPECT_EQ(workload.outputBuffers[OutputBuffer::faceIndices].capacity, 256u);  // 120 bytes

    // Large enough: neither recreated nor its counter reset.
    rhi::RenderBuffer* buffer = workload.outputBuffers[OutputBuffer::screenPos].buffer.get();
    workload.outputBuffers[OutputBuffer::screenPos].written = 320;
    // 150 vertices need 150 * 16 = 2400 bytes, which still fits into 2560.
    workload.drawData.srcWorldIndices.resize(150);
    workload.createDrawBuffers(worker.get());
    EXPECT_EQ(workload.outputBuffers[OutputBuffer::screenPos].buffer.get(), buffer);
    EXPECT_EQ(workload.outputBuffers[OutputBuffer::screenPos].written, 320u);
}

TEST_F(TransferTest, EachDescriptorSetDefinitionCreatesItsSet) {
    ShaderLibrary library(false, true);
    // The library has to be set up before the sets that take samplers or the library itself.
    library.createPipelines(renderInterface.get(), device.get());
    rhi::RenderDevice* d = device.get();
    std::vector<std::unique_ptr<DescriptorSetDefinition>> sets;
    sets.push_back(std::make_unique<ThreeTextureDescriptorSet>(d));
    sets.push_back(std::make_unique<ThreeStorageDescriptorSet>(d));
    // The same set class is built with the nearest and the linear sampler, since the sampler is
    // passed in and not fixed by the class.
    sets.push_back(
        std::make_unique<VideoInterfaceDescriptorSet>(library.nearestSampler(SamplerAddressing::BorderBorder), d));
    sets.push_back(
        std::make_unique<VideoInterfaceDescriptorSet>(library.linearSampler(SamplerAddressing::BorderBorder), d));
    sets.push_back(std::make_unique<FilterDescriptorSet>(&library, d));
    sets.push_back(std::make_unique<HistogramAverageDescriptorSet>(d));
    sets.push_back(std::make_unique<HistogramClearDescriptorSet>(d));
    sets.push_back(std::make_unique<HistogramSetDescriptorSet>(d));
    sets.push_back(std::make_unique<LuminanceHistogramDescriptorSet>(d));
    sets.push_back(std::make_unique<PostProcessDescriptorSet>(&library, d));
    sets.push_back(std::make_unique<ComposeDescriptorSet>(&library, d));
    for (const auto& set : sets) {
        EXPECT_NE(set->set, nullptr);
    }
    EXPECT_NE(library.idle.pipeline, nullptr);
    // Releases the sets while the library and the device they were made from still exist.
    sets.clear();
}

}  // namespace
}  // namespace Lantern
