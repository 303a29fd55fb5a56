// A workload's lists, ranges and framebuffer pairs, and the batch it hands to the transfer
// queue, without a device.

#include "lantern/src/hle/workload.h"

#include <gtest/gtest.h>

namespace Lantern {
namespace {

// The comparison is exact, with no tolerance, so a matrix that reached identity through rounded
// arithmetic would fail. A -0.0f element still equals 0.0f and passes, while a NaN gives false.
bool isIdentity(const Matrix4& matrix) {
    for (int row = 0; row < 4; row++) {
        for (int column = 0; column < 4; column++) {
            if (matrix.m[row][column] != (row == column ? 1.0f : 0.0f)) return false;
        }
    }
    return true;
}

// The fields set before reset hold values that differ from the expected ones, so those checks
// cannot pass merely because the workload is newly built. Lists that were grown, such as
// viewTransforms with 5 entries, must shrink back to one entry as well as get the default value.
TEST(WorkloadTest, ResetLeavesIndexZeroUsable) {
    Workload workload;
    workload.drawData.srcPos.assign(30, 1.0f);
    workload.drawData.viewTransforms.resize(5);
    workload.drawData.matrixGroups.resize(3);
    workload.drawData.ranges[DrawDataRange::srcPos] = {4, 30};
    workload.framebufferPairCount = 3;
    workload.framebufferPairs.resize(3);
    workload.warnings.push_back({1, "warning", {1, 2, 3}});
    workload.scaleFactor = 2.0f;
    workload.outputBuffers[OutputBuffer::screenPos].written = 64;
    workload.reset();

    const DrawData& d = workload.drawData;
    EXPECT_TRUE(d.srcPos.empty());
    // Index 0 must name a real identity matrix in each of these lists before anything is added.
    // The size is asserted first because front() on an empty vector is undefined.
    for (const auto* list : {&d.viewTransforms, &d.projTransforms, &d.viewProjTransforms, &d.worldTransforms}) {
        ASSERT_EQ(list->size(), 1u);
        EXPECT_TRUE(isIdentity(list->front()));
    }
    // Unlike the four lists above, this one gets no default entry and must end up empty.
    EXPECT_TRUE(d.interpolatedViewProjTransforms.empty());
    ASSERT_EQ(d.rspViewportVector.size(), 1u);
    EXPECT_EQ(d.rspViewportVector[0].scale[2], 1.0f);
    EXPECT_EQ(d.rspViewportVector[0].translate[0], 0.0f);
    // The one default viewport takes four clip ratios but a single origin, so the two lists differ
    // in length.
    EXPECT_EQ(d.viewportClipRatios, (std::vector<int16_t>{1, 1, -1, -1}));
    EXPECT_EQ(d.viewportOrigins, (std::vector<uint16_t>{0}));
    ASSERT_EQ(d.matrixGroups.size(), 1u);
    EXPECT_EQ(d.matrixGroups[0].id, 0xFFFFFFFFu);
    EXPECT_EQ(d.matrixGroups[0].modeFlag, 1);
    EXPECT_EQ(d.matrixGroups[0].tile, 2);
    EXPECT_EQ(d.matrixGroups[0].order, 1);
    EXPECT_EQ(d.matrixGroups[0].vert, 0);
    for (const auto* list :
         {&d.worldTransformGroupIndices, &d.viewProjTransformGroupIndices, &d.worldTransformSegmentedAddresses,
          &d.worldTransformPhysicalAddresses, &d.worldTransformVertexIndices}) {
        EXPECT_EQ(*list, (std::vector<uint32_t>{0}));
    }
    // Both ends are 0 even for lists that already hold a default entry, because reset leaves the
    // ranges alone until updateRangeEnds measures the lists. The first upload therefore includes
    // the defaults.
    for (const UploadRange& range : d.ranges) {
        EXPECT_EQ(range.start, 0u);
        EXPECT_EQ(range.end, 0u);
    }
    // One pair stays allocated while the count is 0, so the count, not the vector's size, tells
    // how many pairs are in use. The current index must also be 0 here rather than wrap around
    // from 0 - 1.
    EXPECT_EQ(workload.framebufferPairs.size(), 1u);
    EXPECT_EQ(workload.framebufferPairCount, 0u);
    EXPECT_EQ(workload.currentFramebufferPairIndex(), 0u);
    EXPECT_TRUE(workload.warnings.empty());
    EXPECT_EQ(workload.scaleFactor, 1.0f);
    EXPECT_EQ(workload.outputBuffers[OutputBuffer::screenPos].written, 0u);
}

// begin has to clear the old counters and still keep its argument: the 9 draws go back to 0 while
// 77 remains.
TEST(WorkloadTest, BeginStoresTheFrameNumberAfterReset) {
    Workload workload;
    workload.drawCallCount = 9;
    workload.begin(77);
    EXPECT_EQ(workload.frameNumber, 77u);
    EXPECT_EQ(workload.drawCallCount, 0u);
}

// The return value tells whether the count grew. The second call finds that the last pair has no
// draws, so it overwrites all of that pair's images, returns false and leaves the count at 1.
TEST(WorkloadTest, AnEmptyLastPairIsReused) {
    Workload workload;
    workload.reset();
    EXPECT_TRUE(workload.addFramebufferPair(0x100000, 0, 2, 320, 0x200000));
    EXPECT_FALSE(workload.addFramebufferPair(0x300000, 0, 3, 640, 0x400000));
    EXPECT_EQ(workload.framebufferPairCount, 1u);
    EXPECT_EQ(workload.framebufferPairs[0].colorImageAddress, 0x300000u);
    EXPECT_EQ(workload.framebufferPairs[0].colorImagePixelSize, 3);
    EXPECT_EQ(workload.framebufferPairs[0].colorImageWidth, 640);
    EXPECT_EQ(workload.framebufferPairs[0].depthImageAddress, 0x400000u);

    // A nonzero draw count is what makes the pair count as used, so the next call appends a second
    // one, which must start with no draws of its own.
    workload.framebufferPairs[0].drawCallCount = 2;
    EXPECT_TRUE(workload.addFramebufferPair(0x500000, 0, 2, 320, 0));
    EXPECT_EQ(workload.framebufferPairCount, 2u);
    EXPECT_EQ(workload.framebufferPairs.size(), 2u);
    EXPECT_EQ(workload.currentFramebufferPairIndex(), 1u);
    EXPECT_EQ(workload.framebufferPairs[1].drawCallCount, 0u);
}

// A range is half open. srcPos first covers 0 to 9; after the starts advance and the list grows to
// 12, it covers 9 to 12, just the three new elements.
TEST(WorkloadTest, RangesFollowTheListsBetweenSyncs) {
    Workload workload;
    workload.reset();
    DrawData& d = workload.drawData;
    d.srcPos.assign(9, 0.0f);
    d.rdpParams.resize(2);
    d.updateRangeEnds();
    EXPECT_EQ(d.ranges[DrawDataRange::srcPos].end, 9u);
    EXPECT_EQ(d.ranges[DrawDataRange::rdpParams].end, 2u);
    EXPECT_EQ(d.ranges[DrawDataRange::viewProjTransforms].end, 1u);  // the reset's identity
    EXPECT_EQ(d.ranges[DrawDataRange::rspViewports].end, 1u);
    // Advancing moves each start up to its end, so it belongs after the current ranges have been
    // consumed and before new ends are measured.
    d.advanceRangeStarts();
    d.srcPos.resize(12);
    d.updateRangeEnds();
    EXPECT_EQ(d.ranges[DrawDataRange::srcPos].start, 9u);
    EXPECT_EQ(d.ranges[DrawDataRange::srcPos].end, 12u);
    // A list that did not change copies nothing.
    EXPECT_EQ(d.ranges[DrawDataRange::rdpParams].start, d.ranges[DrawDataRange::rdpParams].end);
}

TEST(WorkloadTest, UploadBatchCarriesTheTwentyThreeRangedLists) {
    using namespace rhi::RenderBufferFlag;
    Workload workload;
    workload.reset();
    workload.drawData.srcCol.resize(8);
    workload.drawData.updateRangeEnds();
    const std::vector<UploadRecord> uploads = workload.drawDataUploads(true);
    ASSERT_EQ(uploads.size(), 23u);
    struct Expected {
        uint32_t destination;
        uint64_t elementSize;
        uint32_t flags;
        size_t formats;
    };
    // Rows follow the order of the batch, while the first column is an index into drawBuffers. The
    // two part ways after row 13, since indices 14, 15, 18 and 23 to 26 do not occur.
    const Expected expected[] = {
        {0, 4, FORMATTED, 1},
        {1, 4, FORMATTED, 1},
        {2, 4, FORMATTED, 1},
        {3, 4, FORMATTED, 1},
        {4, 1, FORMATTED | STORAGE, 2},
        {5, 2, FORMATTED | STORAGE, 1},
        {6, 2, FORMATTED | STORAGE, 1},
        {7, 2, FORMATTED | STORAGE, 1},
        {8, 2, FORMATTED | STORAGE, 1},
        {9, 1, FORMATTED | STORAGE, 1},
        {10, 2, FORMATTED | STORAGE, 1},
        {11, 4, INDEX | STORAGE | ACCELERATION_STRUCTURE_INPUT, 0},
        {12, 4, FORMATTED, 1},
        {13, 128, STORAGE, 0},
        {16, 20, STORAGE, 0},
        {17, 64, STORAGE, 0},
        {19, 24, STORAGE, 0},
        {20, 8, STORAGE, 0},
        {21, 48, STORAGE, 0},
        {22, 24, STORAGE, 0},
        {27, 4, VERTEX, 0},
        {28, 4, VERTEX, 0},
        {29, 4, VERTEX, 0},
    };
    for (size_t i = 0; i < uploads.size(); i++) {
        SCOPED_TRACE(i);
        // The address is compared, so a record must point at this workload's own buffer and not at
        // a copy.
        EXPECT_EQ(uploads[i].destination, &workload.drawBuffers[expected[i].destination]);
        EXPECT_EQ(uploads[i].elementSize, expected[i].elementSize);
        EXPECT_EQ(uploads[i].flags, expected[i].flags);
        EXPECT_EQ(uploads[i].formats.size(), expected[i].formats);
    }
    // The order of the two formats matters: the unsigned view comes first and the signed one
    // second, both over the same bytes.
    EXPECT_EQ(uploads[4].formats[0], rhi::RenderFormat::R8_UINT);
    EXPECT_EQ(uploads[4].formats[1], rhi::RenderFormat::R8_SINT);
    EXPECT_EQ(uploads[4].end, 8u);
    // Position 16 in the batch is the row for drawBuffers index 19, not 16.
    EXPECT_EQ(uploads[16].end, 1u);  // the reset's default viewport
    // Passing false drops just the acceleration structure flag from the index buffer; INDEX and
    // STORAGE stay.
    EXPECT_EQ(workload.drawDataUploads(false)[11].flags, INDEX | STORAGE);
}

// These pairs fit the need plus half of it, in whole numbers, rounded up to a multiple of 256 and
// never below 256. So 171 + 85 = 256 stays at 256, 172 + 86 = 258 goes to 512, and 1025 + 512 =
// 1537 goes to 1792.
TEST(WorkloadTest, TransferCapacity) {
    const uint64_t cases[][2] = {{0, 256},   {100, 256}, {171, 256},   {172, 512},
                                 {200, 512}, {256, 512}, {1024, 1536}, {1025, 1792}};
    for (const auto& [needed, capacity] : cases) {
        EXPECT_EQ(transferCapacityFor(needed), capacity) << needed;
    }
}

}  // namespace
}  // namespace Lantern
