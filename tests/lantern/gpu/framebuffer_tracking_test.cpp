// The GPU half's records of guest images, kept without a device: what the render state is told
// when it closes pairs, loads TMEM from an image the GPU drew, samples tile copies (and
// reinterprets them), checks guest memory before a display list and updates the screen.

#include "lantern/src/gpu/gpu_half.h"
#include "lantern/src/hle/renderer_configurations.h"
#include "lantern/src/hle/workload.h"
#include "runtime/base/guest_memory.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace Lantern {
namespace {

constexpr uint32_t Image = 0x100000;  // 320 x 240, 16-bit: 640 bytes a row
constexpr uint32_t RowBytes = 640;
constexpr uint32_t Other = 0x200000;

// A 16-bit 320-wide image that a pair drew `rows` rows of.
void drawImage(GpuHalf& gpu, uint32_t address, uint32_t rows, uint8_t format = 0) {
    gpu.takeFramebufferChanges(address, 2, 320, rows, nullptr, false);
    gpu.recordFramebufferWrite(address, 2, 320, rows, 320, format);
}

TEST(FramebufferTracking, PairCloseReportsChangedImagesOnce) {
    GpuHalf gpu;
    struct Step {
        const char* what;
        uint32_t address;
        uint8_t siz;
        uint16_t width;
        bool changed;
    };
    const Step steps[] = {
        {"a new image", Image, 2, 320, true},        {"the same image again", Image, 2, 320, false},
        {"another width", Image, 2, 160, true},      {"same again", Image, 2, 160, false},
        {"another pixel size", Image, 3, 160, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(gpu.takeFramebufferChanges(step.address, step.siz, step.width, 10, nullptr, false), step.changed);
    }

    // A write over another image marks it: its next pair starts afresh, once.
    drawImage(gpu, Other, 240);
    drawImage(gpu, Other - 10 * RowBytes, 20);
    EXPECT_TRUE(gpu.takeFramebufferChanges(Other, 2, 320, 240, nullptr, false));
    EXPECT_FALSE(gpu.takeFramebufferChanges(Other, 2, 320, 240, nullptr, false));
}

TEST(FramebufferTracking, WritesKeepTheLargestAreaAndTheirOrder) {
    GpuHalf gpu;
    drawImage(gpu, Image, 240);
    Framebuffer* fb = gpu.framebuffers.find(Image);
    ASSERT_NE(fb, nullptr);
    EXPECT_EQ(fb->ramHashSize, 240 * RowBytes);
    const uint64_t first = fb->modifiedTimestamp;

    // A smaller write keeps the hashed area; it lowers the bytes the CPU rewrote, never below 0.
    fb->pendingChangedBytes = 10 * RowBytes + 5;
    drawImage(gpu, Image, 10);
    EXPECT_EQ(fb->ramHashSize, 240 * RowBytes);
    EXPECT_EQ(fb->pendingChangedBytes, 5u);
    drawImage(gpu, Image, 10);
    EXPECT_EQ(fb->pendingChangedBytes, 0u);
    EXPECT_GT(fb->modifiedTimestamp, first);

    // A one-row pair counts only the pixels it used.
    gpu.takeFramebufferChanges(Other, 2, 320, 1, nullptr, false);
    gpu.recordFramebufferWrite(Other, 2, 320, 1, 100, 0);
    EXPECT_EQ(gpu.framebuffers.find(Other)->ramHashSize, 200u);

    // An image running past the end of guest RAM is hashed only as far as RAM goes.
    const uint32_t nearEnd = runtime::kGuestRamSize - 4 * RowBytes;
    drawImage(gpu, nearEnd, 240);
    EXPECT_EQ(gpu.framebuffers.find(nearEnd)->ramHashSize, 4 * RowBytes);
    const uint32_t pastEnd = runtime::kGuestRamSize + 0x1000;
    drawImage(gpu, pastEnd, 240);
    EXPECT_EQ(gpu.framebuffers.find(pastEnd)->ramHashSize, 0u);
}

// A tile load of 32 x 16 texels at (8, 4) of the image, into TMEM word 0.
FramebufferLoad tileLoad(uint32_t address = Image, uint32_t x = 8, uint32_t y = 4) {
    FramebufferLoad load;
    load.start = address + y * RowBytes + x * 2;
    load.end = load.start + 15 * RowBytes + 32 * 2;
    load.tmemAddress = 0;
    load.words = 16 * 8;
    load.mask = 511;
    load.rectangle = true;
    load.rowBytes = 64;
    load.rows = 16;
    return load;
}

TEST(FramebufferTracking, LoadsFromADrawnImageMakeOneTileCopyPerRegionAndWrite) {
    GpuHalf gpu;
    drawImage(gpu, Image, 240);
    std::vector<FramebufferOperation> operations;
    gpu.recordFramebufferLoad(tileLoad(), operations);
    ASSERT_EQ(operations.size(), 1u);
    // A copy, not a reference: the loads below add operations and may move the list.
    const FramebufferOperation copy = operations[0];
    EXPECT_EQ(copy.type, FramebufferOperation::CreateTileCopy);
    EXPECT_EQ(copy.tile.address, Image);
    EXPECT_EQ(copy.tile.left, 8u);
    EXPECT_EQ(copy.tile.top, 4u);
    EXPECT_EQ(copy.tile.right, 40u);
    EXPECT_EQ(copy.tile.bottom, 20u);
    EXPECT_EQ(copy.tile.lineWidth, 32u);

    // Sampling those TMEM words finds the copy with what it can supply.
    const TileCopyLookup found = gpu.findTileCopyForRange(0, 16 * 8, 32, 2, 0, 0, false, 0);
    EXPECT_EQ(found.id, copy.tileId);
    EXPECT_EQ(found.width, 32u);
    EXPECT_EQ(found.height, 16u);
    EXPECT_FALSE(found.reinterpret);
    EXPECT_TRUE(found.overlap);
    // In another format it must be reinterpreted; other words are not covered.
    EXPECT_TRUE(gpu.findTileCopyForRange(0, 16 * 8, 32, 2, 3, 0, false, 0).reinterpret);
    EXPECT_EQ(gpu.findTileCopyForRange(0, 200, 32, 2, 0, 0, false, 0).id, 0u);

    // The same region again in the frame reuses the copy; after the image is drawn again it is a
    // new copy, since the old one holds the earlier picture.
    gpu.recordFramebufferLoad(tileLoad(), operations);
    EXPECT_EQ(operations.size(), 1u);
    drawImage(gpu, Image, 240);
    gpu.recordFramebufferLoad(tileLoad(), operations);
    ASSERT_EQ(operations.size(), 2u);
    EXPECT_NE(operations[1].tileId, copy.tileId);

    // A later load over the words drops the range.
    gpu.invalidateTMEMRange(0, 16 * 8, 511);
    EXPECT_EQ(gpu.findTileCopyForRange(0, 16 * 8, 32, 2, 0, 0, false, 0).id, 0u);
}

TEST(FramebufferTracking, LoadsThatMakeNoTileCopy) {
    struct Case {
        const char* what;
        FramebufferLoad load;
        size_t ranges;  // TMEM ranges recorded
    };
    FramebufferLoad elsewhere = tileLoad(0x300000);
    FramebufferLoad oddByte = tileLoad();
    oddByte.start += 1;
    FramebufferLoad palette = tileLoad();
    palette.rectangle = false;
    FramebufferLoad blockAcrossRows = tileLoad();
    blockAcrossRows.rowBytes = 0;
    blockAcrossRows.rows = 0;
    const Case cases[] = {
        {"no image drawn there", elsewhere, 0},
        {"not on a pixel", oddByte, 1},
        {"a palette load", palette, 1},
        {"a block starting inside a row and running over rows", blockAcrossRows, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GpuHalf gpu;
        drawImage(gpu, Image, 240);
        std::vector<FramebufferOperation> operations;
        gpu.recordFramebufferLoad(c.load, operations);
        EXPECT_TRUE(operations.empty());
        EXPECT_EQ(gpu.framebuffers.tmemRanges.size(), c.ranges);
        EXPECT_EQ(gpu.findTileCopyForRange(0, 16 * 8, 32, 2, 0, 0, false, 0).id, 0u);
    }
}

TEST(FramebufferTracking, ImagesHoldRangesOnlyWhileCopyingWithTheGpu) {
    EmulatorConfiguration emulator;
    GpuHalfSetup setup;
    setup.emulatorConfig = &emulator;
    GpuHalf gpu(setup);
    drawImage(gpu, Image, 240);
    EXPECT_TRUE(gpu.framebufferHoldsRange(Image + RowBytes, Image + 2 * RowBytes));
    EXPECT_FALSE(gpu.framebufferHoldsRange(Image + 240 * RowBytes, Image + 241 * RowBytes));
    emulator.copyWithGPU = 0;
    EXPECT_FALSE(gpu.framebufferHoldsRange(Image + RowBytes, Image + 2 * RowBytes));
}

TEST(FramebufferTracking, ReinterpretationsAreMadeOncePerDescription) {
    GpuHalf gpu;
    ReinterpretRequest request;
    request.copyId = 7;
    request.copySiz = 2;
    request.copyFmt = 0;
    request.copyWidth = 64;
    request.copyHeight = 32;
    request.siz = 1;
    request.fmt = 2;
    request.fixUls = true;
    request.ulOffset = 3;
    request.ulScale = -4;
    std::vector<FramebufferOperation> operations;
    const uint64_t id = gpu.reinterpretTileCopy(request, operations);
    ASSERT_EQ(operations.size(), 1u);
    const FramebufferOperation& op = operations[0];
    EXPECT_EQ(op.type, FramebufferOperation::ReinterpretTile);
    EXPECT_EQ(op.srcTileId, 7u);
    EXPECT_EQ(op.dstTileId, id);
    EXPECT_EQ(op.dstSiz, 1u);
    EXPECT_EQ(op.dstFmt, 2u);
    EXPECT_EQ(op.ulScaleS, 1u);
    EXPECT_EQ(op.texelShift[0], 3u);
    EXPECT_EQ(op.texelMask[0], 0xFFFFFFFCu);
    EXPECT_EQ(op.texelMask[1], 0xFFFFFFFFu);

    EXPECT_EQ(gpu.reinterpretTileCopy(request, operations), id);
    EXPECT_EQ(operations.size(), 1u);
    ReinterpretRequest otherPalette = request;
    otherPalette.paletteHash = 0x1234;
    EXPECT_NE(gpu.reinterpretTileCopy(otherPalette, operations), id);
    EXPECT_EQ(operations.size(), 2u);
    // A new frame forgets them.
    gpu.resetOperations();
    gpu.reinterpretTileCopy(request, operations);
    EXPECT_EQ(operations.size(), 3u);
}

TEST(FramebufferTracking, GuestMemoryIsCheckedBeforeADisplayList) {
    GpuHalf gpu;
    std::vector<uint8_t> rdram(runtime::kGuestRamSize);
    drawImage(gpu, Image, 240);
    gpu.finishRAMFrame(rdram.data());
    Workload workload;
    std::vector<FramebufferOperation> operations(1);
    operations[0].type = FramebufferOperation::CreateTileCopy;
    std::vector<uint32_t> discards;
    rdram[Image + 100] = 0x5A;
    gpu.checkFramebuffersInRAM(workload, 3, rdram.data(), operations, discards);

    // The image's bytes of this moment are kept for the pair; the operations recorded before stay.
    const RAMChangeList::Entry* kept = workload.ramChangeList.find(3, Image);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->size, 240 * RowBytes);
    EXPECT_EQ(workload.ramChangeList.getData(*kept)[100], 0x5A);
    EXPECT_EQ(operations.size(), 1u);

    // Images listed for discarding are forgotten.
    discards = {Image};
    gpu.checkFramebuffersInRAM(workload, 4, rdram.data(), operations, discards);
    EXPECT_EQ(gpu.framebuffers.find(Image), nullptr);
}

// Before a display list every image's bytes of that moment are kept under the list's index and
// the images whose bytes hash otherwise than last time are reported, each once; the stored
// hashes are those of the bytes. One image is larger than a block of the copy and ends within
// one, the other holds a few bytes only.
TEST(FramebufferTracking, StoringImagesKeepsTheirBytesAndReportsTheChangedOnes) {
    FramebufferManager manager;
    std::vector<uint8_t> rdram(runtime::kGuestRamSize);
    for (size_t i = 0; i < rdram.size(); i += 61) rdram[i] = uint8_t(i / 61);
    Framebuffer* large = manager.get(Image, 2, 320, 240);
    large->ramHashSize = 240 * RowBytes - 6;
    Framebuffer* small = manager.get(Other, 2, 320, 1);
    small->ramHashSize = 10;
    manager.hashFramebuffers(rdram.data());
    auto expectKept = [&](const RAMChangeList& changes, uint64_t timestamp, const Framebuffer* fb) {
        const RAMChangeList::Entry* kept = changes.find(timestamp, fb->addressStart);
        ASSERT_NE(kept, nullptr);
        ASSERT_EQ(kept->size, fb->ramHashSize);
        EXPECT_TRUE(std::equal(rdram.begin() + fb->addressStart, rdram.begin() + fb->addressStart + fb->ramHashSize,
                               changes.getData(*kept)));
        EXPECT_EQ(fb->ramHash, XXH3_64bits(rdram.data() + fb->addressStart, fb->ramHashSize));
    };

    RAMChangeList changes;
    std::vector<Framebuffer*> changed;
    struct Step {
        const char* what;
        uint32_t writtenAt;  // 0: nothing written before the step
        std::vector<Framebuffer*> changed;
    };
    const Step steps[] = {
        {"nothing written since the hashes were taken", 0, {}},
        {"a byte of the large image's last block", Image + 240 * RowBytes - 7, {large}},
        {"the same bytes again", 0, {}},
        {"a byte of the small image", Other + 9, {small}},
        {"a byte just past the small image", Other + 10, {}},
    };
    uint64_t timestamp = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.writtenAt != 0) rdram[step.writtenAt] ^= 0xFF;
        manager.storeRAMChangesAndCheckHashes(changes, rdram.data(), ++timestamp, changed);
        EXPECT_EQ(changed, step.changed);
        expectKept(changes, timestamp, large);
        expectKept(changes, timestamp, small);
    }
    EXPECT_EQ(changes.entries.size(), 2 * std::size(steps));
}

}  // namespace
}  // namespace Lantern
