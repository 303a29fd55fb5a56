// Replacement images become textures here. PNG files are decoded on the CPU to RGBA8; DDS
// files keep their own format, block-compressed or not, and all their mip levels. Either way
// the pixels are laid out once in an upload buffer at the row pitches and mip offsets the GPU
// copy expects, and the copy is recorded on the caller's list.
#include <algorithm>
#include <cstring>

#include "lantern/src/texture/dds_header.h"
#include "lantern/src/texture/dxgi_formats.h"
#include "lantern/src/texture/png_decoding.h"
#include "lantern/src/texture/texture_cache.h"

namespace Lantern {

namespace {

constexpr std::uint8_t kDdsMagic[] = {0x44, 0x44, 0x53, 0x20};
constexpr std::uint8_t kPngMagic[] = {0x89, 0x50, 0x4E, 0x47};

// Rounds up to a multiple of alignment, which must not be zero: 1200 with 256 gives 1455 / 256 =
// 5, so 1280, while 1024 stays 1024.
std::uint64_t alignUp(std::uint64_t value, std::uint64_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

// The CPU fills this buffer through map(). It must outlive the execution of any command list that
// copies from it.
std::unique_ptr<rhi::RenderBuffer> createUploadBuffer(rhi::RenderDevice* device, std::uint64_t size) {
    rhi::RenderBufferDesc desc;
    desc.size = size;
    desc.heapType = rhi::RenderHeapType::UPLOAD;
    return device->createBuffer(desc);
}

rhi::RenderTextureDimension dimensionOf(DdsTextureType type) {
    switch (type) {
        case DdsTextureType::Texture1D:
            return rhi::RenderTextureDimension::TEXTURE_1D;
        case DdsTextureType::Texture2D:
            return rhi::RenderTextureDimension::TEXTURE_2D;
        case DdsTextureType::Texture3D:
            return rhi::RenderTextureDimension::TEXTURE_3D;
        // A cube map falls out of the switch to UNKNOWN, which setDDS refuses.
        case DdsTextureType::Cubemap:
            break;
    }
    return rhi::RenderTextureDimension::UNKNOWN;
}

}  // namespace

// Only records the copy: the list must already be begun, and the caller keeps uploadBuffer alive
// until the GPU has run it. The texture is left in the COPY_DEST layout. rowLength is in bytes,
// the size of one tightly packed source row.
bool Texture::setRGBA32(rhi::RenderDevice* device, rhi::RenderCommandList* commandList, const std::uint8_t* pixels,
                        std::uint64_t byteCount, std::uint32_t pixelWidth, std::uint32_t pixelHeight,
                        std::uint32_t rowLength, std::unique_ptr<rhi::RenderBuffer>& uploadBuffer) {
    // Rows in the upload buffer start at multiples of 256 bytes. An image 300 pixels wide has rows
    // of 1200 bytes and a pitch of 1280; at 200 rows it takes 256000 upload bytes for 240000
    // source bytes.
    const std::uint64_t rowPitch = alignUp(rowLength, 256);
    const std::uint64_t uploadSize = rowPitch * pixelHeight;
    // Widened to 64 bits before multiplying, so a large image cannot wrap around and pass the
    // test.
    if (byteCount < std::uint64_t(rowLength) * pixelHeight) return false;
    uploadBuffer = createUploadBuffer(device, uploadSize);
    auto* mapped = static_cast<std::uint8_t*>(uploadBuffer->map());
    if (mapped == nullptr) return false;
    // With equal pitches uploadSize is exactly the source size checked above, so a single copy
    // stays within pixels. A width of 256 pixels, 1024 bytes, is such a case.
    if (rowPitch == rowLength) {
        std::memcpy(mapped, pixels, uploadSize);
    } else {
        for (std::uint32_t row = 0; row < pixelHeight; row++) {
            std::memcpy(mapped + row * rowPitch, pixels + std::uint64_t(row) * rowLength, rowLength);
        }
    }
    uploadBuffer->unmap();

    format = rhi::RenderFormat::R8G8B8A8_UNORM;
    width = pixelWidth;
    height = pixelHeight;
    mipmaps = 1;
    // Includes the row padding. ReplacementMap adds and subtracts this figure in its pool
    // accounting, so it must not change once the texture is in the pool.
    memorySize = uploadSize;
    rhi::RenderTextureDesc desc;
    desc.dimension = rhi::RenderTextureDimension::TEXTURE_2D;
    desc.width = pixelWidth;
    desc.height = pixelHeight;
    desc.format = format;
    texture = device->createTexture(desc);

    // The texture has to be in the copy destination layout before the copy is recorded.
    const rhi::RenderTextureBarrier barrier = {texture.get(), rhi::RenderTextureLayout::COPY_DEST};
    commandList->barriers(rhi::RenderBarrierStage::COPY, nullptr, 0, &barrier, 1);
    // The footprint's row width is in pixels, 4 bytes each: a pitch of 1280 gives 320 for the
    // 300-pixel image.
    commandList->copyTextureRegion(
        rhi::RenderTextureCopyLocation::Subresource(texture.get()),
        rhi::RenderTextureCopyLocation::PlacedFootprint(uploadBuffer.get(), format, pixelWidth, pixelHeight, 1,
                                                        std::uint32_t(rowPitch / 4)));
    return true;
}

// Header, format, dimension and layout are all checked before anything is allocated, so a refused
// file leaves uploadBuffer as it was. The list and buffer obligations are those of setRGBA32.
bool Texture::setDDS(rhi::RenderDevice* device, rhi::RenderCommandList* commandList, const std::uint8_t* bytes,
                     std::uint64_t byteCount, std::unique_ptr<rhi::RenderBuffer>& uploadBuffer) {
    const std::optional<DdsHeaderInfo> header = readDdsHeader(bytes, byteCount);
    if (!header) return false;
    // A format the renderer has no texture format for, or a cube map, gives no texture rather
    // than an invalid one.
    const rhi::RenderFormat renderFormat = toRenderFormat(header->dxgiFormat);
    const rhi::RenderTextureDimension dimension = dimensionOf(header->type);
    if (renderFormat == rhi::RenderFormat::UNKNOWN || dimension == rhi::RenderTextureDimension::UNKNOWN) return false;
    // The layout is worked out against byteCount and supplies the file and upload offsets used by
    // the copies below.
    const std::optional<DdsLayout> layout = layoutDds(*header, rhi::formatElementSize(renderFormat), byteCount);
    if (!layout) return false;

    uploadBuffer = createUploadBuffer(device, layout->uploadSize);
    auto* mapped = static_cast<std::uint8_t*>(uploadBuffer->map());
    if (mapped == nullptr) return false;
    // Row padding and rows the file does not have would otherwise hold arbitrary memory.
    std::memset(mapped, 0, layout->uploadSize);
    for (const DdsMipLayout& mip : layout->mips) {
        // The smaller count bounds both sides: with 5 rows in the file and 8 in the upload, 5 are
        // copied and 3 stay zero.
        const std::uint32_t rows = std::min(mip.fileRows, mip.uploadRows);
        for (std::uint32_t row = 0; row < rows; row++) {
            // File rows are packed at rowBytes, upload rows spaced at rowPitch.
            std::memcpy(mapped + mip.uploadOffset + row * mip.rowPitch, bytes + mip.fileOffset + row * mip.rowBytes,
                        mip.rowBytes);
        }
    }
    uploadBuffer->unmap();

    format = renderFormat;
    width = layout->alignedWidth;
    // A 1D texture has height 1, whatever the layout says.
    height = dimension == rhi::RenderTextureDimension::TEXTURE_1D ? 1 : layout->alignedHeight;
    mipmaps = header->mipCount;
    memorySize = layout->uploadSize;
    rhi::RenderTextureDesc desc;
    desc.dimension = dimension;
    desc.width = width;
    desc.height = height;
    desc.mipLevels = mipmaps;
    desc.format = format;
    texture = device->createTexture(desc);

    const rhi::RenderTextureBarrier barrier = {texture.get(), rhi::RenderTextureLayout::COPY_DEST};
    commandList->barriers(rhi::RenderBarrierStage::COPY, nullptr, 0, &barrier, 1);
    // One barrier covers the texture; each level is then copied from its own offset in the shared
    // buffer.
    for (std::uint32_t level = 0; level < layout->mips.size(); level++) {
        const DdsMipLayout& mip = layout->mips[level];
        // Capping by height keeps the footprint of a 1D texture to one row.
        commandList->copyTextureRegion(rhi::RenderTextureCopyLocation::Subresource(texture.get(), level),
                                       rhi::RenderTextureCopyLocation::PlacedFootprint(
                                           uploadBuffer.get(), format, mip.width, std::min(mip.height, height), 1,
                                           mip.rowWidth, mip.uploadOffset));
    }
    return true;
}

// The format is chosen by the leading bytes, not by a file name. Null means an unrecognised or
// refused file; the caller owns the result, and still has to execute the list before the texture
// holds its pixels.
std::unique_ptr<Texture> TextureCache::loadTextureFromBytes(rhi::RenderDevice* device,
                                                            rhi::RenderCommandList* commandList,
                                                            const std::uint8_t* bytes, std::uint64_t byteCount,
                                                            std::unique_ptr<rhi::RenderBuffer>& uploadBuffer) {
    // The comparisons below read four bytes without checking the size themselves.
    if (byteCount < 4) return nullptr;
    auto texture = std::make_unique<Texture>();
    if (std::equal(std::begin(kDdsMagic), std::end(kDdsMagic), bytes)) {
        if (texture->setDDS(device, commandList, bytes, byteCount, uploadBuffer)) return texture;
        // A file marked as DDS is not tried as PNG when it fails.
        return nullptr;
    }
    if (std::equal(std::begin(kPngMagic), std::end(kPngMagic), bytes)) {
        const std::optional<RgbaImage> image = decodePng(bytes, byteCount);
        if (!image) return nullptr;
        // Needs 64 bits: 32768 x 32768 x 4 is 4294967296, which would be 0 in 32 bits.
        const std::uint64_t size = std::uint64_t(image->width) * image->height * 4;
        // The pixels are copied into the upload buffer during this call, so the decoded image can
        // be freed on return.
        if (texture->setRGBA32(device, commandList, image->pixels.get(), size, image->width, image->height,
                               image->width * 4, uploadBuffer)) {
            return texture;
        }
    }
    return nullptr;
}

}  // namespace Lantern
