// The GPU half's bookkeeping that needs no device: render-target sizing, the framebuffer
// records and their change list, readbacks landing in guest memory, tile-copy ids, TMEM
// ranges, the VI registers and the profiling timer.

#include "lantern/src/common/profiling_timer.h"
#include "lantern/src/gpu/framebuffers/framebuffer_manager.h"
#include "lantern/src/gpu/framebuffers/render_target.h"
#include "lantern/src/hle/vi_registers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace Lantern {
namespace {

// Both functions return their results through their arguments, and the cases cover rounding, the
// size limit and unequal horizontal and vertical scales.
TEST(RenderTargetSizes, ScaleAdjustmentAndScaledSize) {
    // 2.0031 * 320 is 640.99 pixels, and the scale is rewritten in place so that the width becomes
    // 642, a whole and even number.
    float scale[2] = {2.0031f, 2.0f};
    adjustResolutionScale(320, scale);
    EXPECT_FLOAT_EQ(scale[0], 642.0f / 320.0f);
    // 100 * 320 would be 32000 pixels, so the scale is cut to 51.2, which gives exactly 16384.
    float huge[2] = {100.0f, 1.0f};
    adjustResolutionScale(320, huge);
    EXPECT_FLOAT_EQ(huge[0], 16384.0f / 320.0f);
    const float wide[2] = {2.5f, 2.0f};
    uint32_t w = 0, h = 0;
    // Starting at -1 makes the later check for 0 prove that the function wrote the value.
    int32_t misalignment = -1;
    computeScaledSize(320, 240, wide, w, h, misalignment);
    EXPECT_EQ(w, 800u);
    EXPECT_EQ(h, 480u);
    EXPECT_EQ(misalignment, 0);
}

// A key can have a target the manager owns and a borrowed one laid over it. Passing true to get
// looks past the override, and removeKey drops only the override, so the owned target comes back
// as the same object.
TEST(RenderTargetManagerTest, OverridesComeFirstUntilRemoved) {
    RenderTargetManager manager;
    const RenderTargetKey key = {0x100000, 320, 2, 1};
    RenderTarget* owned = manager.get(key);
    RenderTarget borrowed(0x100000, 1, {}, false);
    manager.assign(key, &borrowed);
    EXPECT_EQ(manager.get(key), &borrowed);
    EXPECT_EQ(manager.get(key, true), owned);
    manager.removeKey(key);
    EXPECT_EQ(manager.get(key), owned);
}

// One address keeps one record, which is adjusted as later requests differ in width or height.
TEST(FramebufferManagerTest, RecordsFollowWidthSizeAndHeight) {
    FramebufferManager manager;
    Framebuffer* fb = manager.get(0x100000, 2, 320, 240);
    EXPECT_EQ(fb->imageRowBytes(320), 640u);
    // Size 2 means two bytes per pixel, so a row is 640 bytes and the image ends 153600 bytes
    // after its start.
    EXPECT_EQ(fb->addressEnd, 0x100000u + 240 * 640);
    fb->rowsUploaded = 240;
    // A lower height at the same width does not shrink the record, so the rows already uploaded
    // still count.
    fb = manager.get(0x100000, 2, 320, 200);
    EXPECT_EQ(fb->height, 240u);
    EXPECT_EQ(fb->rowsUploaded, 240u);
    // A new width changes where each row lies, so the height restarts at 100, the uploaded rows go
    // back to 0 and the end follows the 512-byte row.
    fb = manager.get(0x100000, 2, 256, 100);
    EXPECT_TRUE(fb->widthChanged);
    EXPECT_EQ(fb->height, 100u);
    EXPECT_EQ(fb->rowsUploaded, 0u);
    EXPECT_EQ(fb->addressEnd, 0x100000u + 100 * 512);
    // Sizes 1 and 0 take one byte and half a byte per pixel: 320 pixels need 320 and 160 bytes.
    fb->siz = 1;
    EXPECT_EQ(fb->imageRowBytes(320), 320u);
    fb->siz = 0;
    EXPECT_EQ(fb->imageRowBytes(320), 160u);
    EXPECT_EQ(manager.nextWriteTimestamp(), 1u);
    EXPECT_EQ(manager.nextWriteTimestamp(), 2u);
}

// The images span 0x100000 to 0x125800 and 0x110000 to 0x135800, so both hold 0x110000 and the
// higher timestamp decides there, while 0x100000 lies in the first alone.
TEST(FramebufferManagerTest, MostRecentOverlapAndDiscard) {
    FramebufferManager manager;
    Framebuffer* a = manager.get(0x100000, 2, 320, 240);
    Framebuffer* b = manager.get(0x110000, 2, 320, 240);
    a->modifiedTimestamp = 5;
    b->modifiedTimestamp = 7;
    EXPECT_EQ(manager.findMostRecent(0x110000, 0x110100), b);
    EXPECT_EQ(manager.findMostRecent(0x100000, 0x100100), a);
    // The image passed in is the one doing the overlapping, so it is left unmarked although it
    // lies in the range too.
    manager.markOverlapping(a, 0x100000, 0x200000);
    EXPECT_FALSE(a->overlapped);
    EXPECT_TRUE(b->overlapped);
    // No image starts at 0x300000, so that entry has no effect. The pointer a must not be used
    // after this call.
    manager.discardFramebuffers({0x100000, 0x300000});
    EXPECT_EQ(manager.find(0x100000), nullptr);
    EXPECT_NE(manager.find(0x110000), nullptr);
}

// A frame whose pair draws into an image that a pair of the same frame discards keeps the image
// while it records: the manager forgets it (a later get makes a new one) but the image the frame
// holds stays whole, and an address without an image is passed over.
TEST(FramebufferManagerTest, DiscardedImagesAHolderKeepsStayAliveAndAreForgotten) {
    FramebufferManager manager;
    Framebuffer* held = manager.get(0x100000, 2, 320, 240);
    held->rowsUploaded = 240;
    Framebuffer* other = manager.get(0x110000, 2, 320, 240);
    std::vector<std::unique_ptr<Framebuffer>> kept;
    manager.discardFramebuffers({0x100000, 0x300000}, kept);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].get(), held);
    EXPECT_EQ(held->rowsUploaded, 240u);
    // Writing through the old pointer is valid only because kept now owns the image.
    held->clearModifiedRegion();
    EXPECT_EQ(manager.find(0x100000), nullptr);
    EXPECT_EQ(manager.find(0x110000), other);
    Framebuffer* fresh = manager.get(0x100000, 2, 320, 240);
    // The old image is still allocated, so the new one cannot reuse its address and the comparison
    // is reliable.
    EXPECT_NE(fresh, held);
    EXPECT_EQ(fresh->rowsUploaded, 0u);
}

// Storage grows to one and a half times what is needed: 100 bytes give 150, then 200 give 300. A
// lookup returns the latest entry not newer than the given stamp, so 2 finds nothing before the
// entry of 3, and 9 finds that of 5.
TEST(RAMChangeListTest, GrowthLookupAndOrder) {
    RAMChangeList list;
    std::vector<uint8_t> bytes(100, 7);
    list.add(3, 0x1000, bytes.data(), 100);
    EXPECT_EQ(list.bytes.size(), 150u);
    EXPECT_EQ(list.find(2, 0x1000), nullptr);
    bytes.assign(100, 9);
    list.add(5, 0x1000, bytes.data(), 100);
    const RAMChangeList::Entry* entry = list.find(9, 0x1000);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(list.getData(*entry)[0], 9);
    // Clearing resets the count but keeps the storage for reuse.
    list.clear();
    EXPECT_EQ(list.totalBytes, 0u);
    EXPECT_EQ(list.bytes.size(), 300u);
}

// A readback's byte stream lands in guest memory as if each byte were stored alone at its
// address ^ 3: starts and lengths on and off word boundaries, down to a part of one word; the
// bytes around the written range stay as they were.
TEST(GuestStreamWrites, EveryByteLandsAtItsAddressXor3AndNothingElseChanges) {
    struct Case {
        uint32_t address;
        uint32_t count;
    };
    // For example, two bytes at 0x102 land at 0x101 and 0x100, and a single byte at 0x103 lands at
    // 0x100.
    const Case cases[] = {{0x100, 64}, {0x100, 67}, {0x101, 63}, {0x102, 2},    {0x103, 1},  {0x101, 2},
                          {0x100, 3},  {0x103, 9},  {0x100, 0},  {0x102, 1030}, {0x100, 92}, {0x103, 45}};
    std::vector<uint8_t> stream(1100);
    // The factor 37 is odd, so any 256 neighbouring bytes all differ and a misplaced byte shows
    // up.
    for (size_t i = 0; i < stream.size(); i++) stream[i] = uint8_t(i * 37 + 11);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "address " << c.address << ", " << c.count << " bytes");
        std::vector<uint8_t> expected(0x800, 0xAB);
        for (uint32_t i = 0; i < c.count; i++) expected[(c.address + i) ^ 3] = stream[i];
        std::vector<uint8_t> rdram(0x800, 0xAB);
        writeGuestStream(rdram.data(), c.address, stream.data(), c.count);
        EXPECT_EQ(rdram, expected);
    }
}

TEST(TileCopies, IdsRangesAndRectangles) {
    FramebufferManager manager;
    EXPECT_EQ(manager.findTileCopyId(64, 64), 1u);
    // A copy used in the current frame must not be handed out again, so the next id is 4.
    manager.tileCopies[3].id = 3;
    manager.tileCopies[3].usedFrame = manager.frameCounter;
    EXPECT_EQ(manager.findTileCopyId(64, 64), 4u);

    // The range covers 50 to 300. Clearing 100 to 200 from its middle leaves two pieces, and both
    // must keep the tile copy id.
    manager.addTMEMRange(0x100000, 50, 250, 511, false, true, nullptr);
    manager.tmemRanges.front().tileCopyId = 9;
    manager.invalidateTMEMRange(100, 100, 511);
    ASSERT_EQ(manager.tmemRanges.size(), 2u);
    EXPECT_EQ(manager.tmemRanges.front().start, 50u);
    EXPECT_EQ(manager.tmemRanges.front().end, 100u);
    EXPECT_EQ(manager.tmemRanges.back().start, 200u);
    EXPECT_EQ(manager.tmemRanges.back().end, 300u);
    EXPECT_EQ(manager.tmemRanges.back().tileCopyId, 9u);

    manager.tmemRanges.clear();
    manager.addTMEMRange(0x100000, 0, 30, 511, false, false, nullptr);
    manager.addTMEMRange(0x100000, 490, 22, 511, false, false, nullptr);
    // 500 + 30 passes the end at 512, so the clearing wraps round to 0 to 18. It trims the tail of
    // the newer range, which stands at the front, and the head of the older one.
    manager.invalidateTMEMRange(500, 30, 511);
    ASSERT_EQ(manager.tmemRanges.size(), 2u);
    EXPECT_EQ(manager.tmemRanges.front().end, 500u);
    EXPECT_EQ(manager.tmemRanges.back().start, 18u);

    Framebuffer* fb = manager.get(0x100000, 2, 320, 240);
    FramebufferTile tile;
    // A range starting in the middle of a row and spanning more rows cannot be a rectangle.
    EXPECT_FALSE(fb->rectFromRange(0x100000 + 100, 0x100000 + 100 + 3 * 640, 0, 0, tile));
    // Whole rows do form a rectangle: rows 2 up to but not including 6, over the full width of
    // 320.
    ASSERT_TRUE(fb->rectFromRange(0x100000 + 640 * 2, 0x100000 + 640 * 6, 0, 0, tile));
    EXPECT_EQ(tile.top, 2u);
    EXPECT_EQ(tile.bottom, 6u);
    EXPECT_EQ(tile.right, 320u);
}

TEST(VIRegistersTest, DerivedValues) {
    VIRegisters vi;
    vi.status = 2;
    vi.width = 320;
    // The origin lies one row of 640 bytes (0x280) past the image start, and the derived address
    // takes that row off again.
    vi.origin = 0x100280;
    // The span is 748 - 108 = 640, and a step of 0x200 / 0x400 halves it to 320.
    vi.hStart = (108 << 16) | 748;
    vi.vStart = (37 << 16) | 511;
    vi.xScale = 0x200;
    vi.yScale = 0x400;
    EXPECT_TRUE(vi.isVideoEnabled());
    EXPECT_EQ(vi.framebufferSiz(), 2);
    EXPECT_EQ(vi.framebufferAddress(), 0x100000u);
    const VIRegisters::Size size = vi.outputSize();
    EXPECT_EQ(size.width, 320u);
    EXPECT_EQ(size.height, 240u);
    // An origin smaller than one row is returned as it is, since subtracting 640 would wrap below
    // zero.
    vi.origin = 100;
    EXPECT_EQ(vi.framebufferAddress(), 100u);
    vi.status = 0;
    EXPECT_FALSE(vi.isVideoEnabled());
    vi.status = 8 | 3;
    EXPECT_FLOAT_EQ(vi.gammaExponent(), 0.45454544f);
    VIRegisters none;
    EXPECT_EQ(none.outputSize().width, 0u);
    // Two equal intervals are not yet enough for a rate; the third gives 60 / 2 = 30.
    VIHistory history;
    history.pushInterval(2);
    history.pushInterval(2);
    EXPECT_EQ(history.stableRate(), 0u);
    history.pushInterval(2);
    EXPECT_EQ(history.stableRate(), 30u);
}

TEST(ProfilingTimerTest, RingAndIntervals) {
    ProfilingTimer timer(120);
    EXPECT_DOUBLE_EQ(timer.getAverage(), 0.0);
    timer.logAndRestart();
    std::this_thread::sleep_for(std::chrono::milliseconds(17));
    timer.logAndRestart();
    // The first entry measures the time since construction, so it is close to zero, while the
    // second holds the sleep.
    EXPECT_NEAR(timer.history()[0], 0.0, 1.0);
    EXPECT_GE(timer.history()[1], 16.0);
    // With the two logged entries this makes 121 writes into 120 places, so the index wraps round
    // to 1.
    for (int i = 0; i < 119; i++) timer.addToHistory(1.0);
    EXPECT_EQ(timer.getHistoryIndex(), 1u);
}

}  // namespace
}  // namespace Lantern
