/*
 * Records copies between buffers and textures, submits them, and compares the bytes that come back
 * with the bytes that went in. Data starts in an upload buffer, passes through one or two
 * intermediate resources and ends in a READBACK buffer, which is read only after submitAndWait.
 * The command list is told of every layout change, and a barrier stands between a write and a
 * later copy that reads the same intermediate resource. The last test copies nothing and checks
 * which mip levels a texture view may cover.
 */
#include "tests/render-interface/vulkan/vulkan_test_device.h"

#include "render-interface/vulkan/vulkan_texture.h"

#include <cstring>
#include <numeric>

namespace rhi::test {
namespace {

using VulkanCopyTest = VulkanTest;

// Byte i is seed + 7 * i modulo 256. Because 7 is odd, 256 consecutive bytes are all different, so
// data copied from a wrong offset inside that span cannot look right. With seed 3, byte 64 is 3 +
// 448 = 451, stored as 195.
std::vector<uint8_t> pattern(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; i++) {
        bytes[i] = static_cast<uint8_t>(seed + i * 7);
    }
    return bytes;
}

TEST_F(VulkanCopyTest, BufferRegionsCopyBetweenOffsets) {
    const std::vector<uint8_t> source = pattern(256, 3);
    auto upload = makeUploadBuffer(source.data(), source.size());
    auto middle = makeBuffer(512, RenderHeapType::DEFAULT, RenderBufferFlag::STORAGE);
    auto readback = makeBuffer(256, RenderHeapType::READBACK);

    RenderBufferBarrier toCopy[] = {{middle.get()}, {readback.get()}};
    commandList->barriers(RenderBarrierStage::COPY, toCopy, 2, nullptr, 0);
    // Bytes 64 to 163 of the upload go to bytes 128 to 227 of the middle buffer. The two offsets
    // differ, so swapping source and destination would show in the result.
    commandList->copyBufferRegion(middle->at(128), upload->at(64), 100);
    // The next copy reads what the previous one wrote. Without this barrier the GPU may overlap
    // the two copies and the readback could receive stale bytes.
    RenderBufferBarrier afterCopy = {middle.get()};
    commandList->barriers(RenderBarrierStage::COPY, &afterCopy, 1, nullptr, 0);
    commandList->copyBufferRegion(readback->at(0), middle->at(128), 100);
    submitAndWait();

    const std::vector<uint8_t> result = readBack(readback.get(), 100);
    // Byte 0 of the readback must be source byte 64, which is 195, and byte 99 must be source byte
    // 163.
    EXPECT_EQ(result, std::vector<uint8_t>(source.begin() + 64, source.begin() + 164));
}

// Uploads distinct bytes into mip levels 0 to 2 of a texture, copies the whole texture to a
// second one and reads every level of the copy back through buffer footprints.
TEST_F(VulkanCopyTest, MipLevelsTravelFromBufferToTextureToTextureToBuffer) {
    constexpr uint32_t Size = 32;
    constexpr uint32_t Levels = 3;
    auto source = makeTexture2D(Size, Size, Levels, RenderFormat::R8G8B8A8_UNORM);
    auto copy = makeTexture2D(Size, Size, Levels, RenderFormat::R8G8B8A8_UNORM);

    std::vector<std::vector<uint8_t>> levels;
    std::vector<std::unique_ptr<RenderBuffer>> uploads;
    // Both textures become copy destinations at once, for all their levels. The second one stays
    // in that layout until the whole-texture copy has written it.
    RenderTextureBarrier toDest[] = {{source.get(), RenderTextureLayout::COPY_DEST},
                                     {copy.get(), RenderTextureLayout::COPY_DEST}};
    commandList->barriers(RenderBarrierStage::COPY, nullptr, 0, toDest, 2);
    for (uint32_t level = 0; level < Levels; level++) {
        const uint32_t side = Size >> level;
        // Rows are padded to 64 texels in the buffer to show that rowWidth sets the pitch.
        const uint32_t rowWidth = 64;
        // The seeds are 0, 50 and 100, so each level starts with a different byte and a level that
        // lands in the wrong place is noticed.
        levels.push_back(pattern(side * side * 4, static_cast<uint8_t>(level * 50)));
        // The filler 0xEE sits behind the texels of each row. If a copy took the pitch from the
        // level's side instead of rowWidth, filler would end up in the texture and fail the
        // comparison.
        std::vector<uint8_t> padded(rowWidth * side * 4, 0xEE);
        for (uint32_t row = 0; row < side; row++) {
            // Moves one tightly packed row to its padded place. For level 1, where side is 16, row
            // 3 moves from byte 192 to byte 768, since a padded row is 64 * 4 = 256 bytes.
            std::copy_n(levels[level].begin() + row * side * 4, side * 4, padded.begin() + row * rowWidth * 4);
        }
        // The copy below is only recorded, so the upload buffer has to stay alive until
        // submitAndWait returns. The vector outside the loop holds it that long.
        uploads.push_back(makeUploadBuffer(padded.data(), padded.size()));
        commandList->copyTextureRegion(
            RenderTextureCopyLocation::Subresource(source.get(), level),
            RenderTextureCopyLocation::PlacedFootprint(uploads.back().get(), RenderFormat::R8G8B8A8_UNORM, side, side,
                                                       1, rowWidth));
    }
    // Orders the three uploads before the texture-to-texture copy and gives the source the layout
    // that copy reads from.
    RenderTextureBarrier toSource = {source.get(), RenderTextureLayout::COPY_SOURCE};
    commandList->barriers(RenderBarrierStage::COPY, nullptr, 0, &toSource, 1);
    commandList->copyTexture(copy.get(), source.get());
    RenderTextureBarrier copyToSource = {copy.get(), RenderTextureLayout::COPY_SOURCE};
    commandList->barriers(RenderBarrierStage::COPY, nullptr, 0, &copyToSource, 1);

    std::vector<std::unique_ptr<RenderBuffer>> readbacks;
    for (uint32_t level = 0; level < Levels; level++) {
        const uint32_t side = Size >> level;
        // Readback rows are tight, with a row width equal to side, so the bytes can be compared
        // with the unpadded pattern directly.
        readbacks.push_back(makeBuffer(side * side * 4, RenderHeapType::READBACK));
        commandList->copyTextureRegion(RenderTextureCopyLocation::PlacedFootprint(
                                           readbacks.back().get(), RenderFormat::R8G8B8A8_UNORM, side, side, 1, side),
                                       RenderTextureCopyLocation::Subresource(copy.get(), level));
    }
    submitAndWait();

    for (uint32_t level = 0; level < Levels; level++) {
        EXPECT_EQ(readBack(readbacks[level].get(), levels[level].size()), levels[level]) << "mip level " << level;
    }
}

TEST_F(VulkanCopyTest, BoxedTextureRegionLandsAtTheDestinationOffset) {
    auto source = makeTexture2D(8, 8, 1, RenderFormat::R32_UINT);
    auto target = makeTexture2D(8, 8, 1, RenderFormat::R32_UINT);
    std::vector<uint32_t> values(64);
    // Texel (x, y) holds 1000 + y * 8 + x, so a value found in the target tells which source texel
    // it came from.
    std::iota(values.begin(), values.end(), 1000u);
    auto upload = makeUploadBuffer(values.data(), values.size() * 4);
    // A new texture has undefined contents. The target is filled with zeros so that texels outside
    // the copied box have a known value to check.
    std::vector<uint32_t> zeros(64, 0);
    auto zeroUpload = makeUploadBuffer(zeros.data(), zeros.size() * 4);

    RenderTextureBarrier toDest[] = {{source.get(), RenderTextureLayout::COPY_DEST},
                                     {target.get(), RenderTextureLayout::COPY_DEST}};
    commandList->barriers(RenderBarrierStage::COPY, nullptr, 0, toDest, 2);
    commandList->copyTextureRegion(
        RenderTextureCopyLocation::Subresource(source.get()),
        RenderTextureCopyLocation::PlacedFootprint(upload.get(), RenderFormat::R32_UINT, 8, 8, 1, 8));
    commandList->copyTextureRegion(
        RenderTextureCopyLocation::Subresource(target.get()),
        RenderTextureCopyLocation::PlacedFootprint(zeroUpload.get(), RenderFormat::R32_UINT, 8, 8, 1, 8));
    // The target's zeros land before the boxed copy writes over them.
    RenderTextureBarrier afterUploads[] = {{source.get(), RenderTextureLayout::COPY_SOURCE},
                                           {target.get(), RenderTextureLayout::COPY_DEST}};
    // The target is already in COPY_DEST and keeps that layout. It is listed because two writes to
    // the same texture still need a barrier to run in order.
    commandList->barriers(RenderBarrierStage::COPY, nullptr, 0, afterUploads, 2);
    // The last three numbers are exclusive ends: x covers 2 and 3, y covers 3 and 4, and z covers
    // only 0.
    const RenderBox box = {2, 3, 0, 4, 5, 1};  // 2x2 texels at (2, 3)
    // The box lands at (5, 6) and fills x 5 to 6 and y 6 to 7, which still fits the 8x8 target.
    commandList->copyTextureRegion(RenderTextureCopyLocation::Subresource(target.get()),
                                   RenderTextureCopyLocation::Subresource(source.get()), 5, 6, 0, &box);
    RenderTextureBarrier targetToSource = {target.get(), RenderTextureLayout::COPY_SOURCE};
    commandList->barriers(RenderBarrierStage::COPY, nullptr, 0, &targetToSource, 1);
    auto readback = makeBuffer(64 * 4, RenderHeapType::READBACK);
    commandList->copyTextureRegion(
        RenderTextureCopyLocation::PlacedFootprint(readback.get(), RenderFormat::R32_UINT, 8, 8, 1, 8),
        RenderTextureCopyLocation::Subresource(target.get()));
    submitAndWait();

    const std::vector<uint8_t> bytes = readBack(readback.get(), 64 * 4);
    // Rows are 8 texels wide in the readback buffer, so texel (5, 6) starts at byte (6 * 8 + 5) *
    // 4 = 212. The memcpy reads a 32-bit value from a byte array without aliasing trouble.
    auto texel = [&](uint32_t x, uint32_t y) {
        uint32_t value;
        std::memcpy(&value, bytes.data() + (y * 8 + x) * 4, 4);
        return value;
    };
    // Target (5, 6) is source (2, 3), so 1026 is expected. The opposite corner (6, 7) is source
    // (3, 4) and gives 1035.
    EXPECT_EQ(texel(5, 6), 1000u + 3 * 8 + 2);
    EXPECT_EQ(texel(6, 6), 1000u + 3 * 8 + 3);
    EXPECT_EQ(texel(5, 7), 1000u + 4 * 8 + 2);
    EXPECT_EQ(texel(6, 7), 1000u + 4 * 8 + 3);
    // The left neighbour of the box and the origin must keep their zeros, which shows that the
    // copy neither started a column early nor ignored the destination offset.
    EXPECT_EQ(texel(4, 6), 0u);
    EXPECT_EQ(texel(0, 0), 0u);
}

TEST_F(VulkanCopyTest, TextureViewCoversOnlyTheMipsThatExist) {
    auto texture = makeTexture2D(16, 16, 4, RenderFormat::R8G8B8A8_UNORM);
    RenderTextureViewDesc viewDesc;
    viewDesc.format = RenderFormat::R8G8B8A8_UNORM;
    viewDesc.dimension = RenderTextureViewDimension::TEXTURE_2D;
    viewDesc.mipSlice = 2;
    // Ten levels are asked for from level 2 of a four-level texture. The view is cut to the 4 - 2
    // = 2 levels that remain, as the mipLevels check below expects.
    viewDesc.mipLevels = 10;
    viewDesc.arraySize = 1;
    auto view = texture->createTextureView(viewDesc);
    const auto* vulkanView = static_cast<const VulkanTextureView*>(view.get());
    EXPECT_NE(vulkanView->vk, VK_NULL_HANDLE);
    EXPECT_EQ(vulkanView->mipLevels, 2u);

    viewDesc.mipSlice = 4;  // past the last mip: refused, not wrapped around
    ::testing::internal::CaptureStderr();
    auto refused = texture->createTextureView(viewDesc);
    // The whole captured text is compared, so a second message or a changed wording fails the test
    // as well.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "vkCreateImageView failed with error code 0xFFFFFFFD.\n");
}

}  // namespace
}  // namespace rhi::test
