// DDS files of a replacement pack as a damaged or hostile pack could hold them. A header the
// reader accepts must give a layout whose every row lies inside the file and inside the upload
// buffer, since the texture copy moves them without further checks: the copy is made here as
// the renderer makes it, into a buffer of exactly the layout's size.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/property_check.h"
#include "lantern/src/texture/dds_header.h"
#include "lantern/src/texture/dxgi_formats.h"

namespace {

// Larger uploads are checked by their numbers alone.
constexpr std::uint64_t kLargestCopiedUpload = 64ull << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Lantern::DdsHeaderInfo> header = Lantern::readDdsHeader(data, size);
    if (!header) return 0;
    fuzz::require(header->headerSize <= size, "the header lies inside the file");
    const rhi::RenderFormat format = Lantern::toRenderFormat(header->dxgiFormat);
    if (format == rhi::RenderFormat::UNKNOWN) return 0;
    const std::optional<Lantern::DdsLayout> layout = Lantern::layoutDds(*header, rhi::formatElementSize(format), size);
    if (!layout) return 0;

    std::vector<std::uint8_t> upload;
    if (layout->uploadSize <= kLargestCopiedUpload) upload.resize(layout->uploadSize);
    for (const Lantern::DdsMipLayout& mip : layout->mips) {
        const std::uint32_t rows = std::min(mip.fileRows, mip.uploadRows);
        if (rows == 0) continue;
        fuzz::require(mip.rowBytes <= mip.rowPitch, "a row fits its pitch");
        fuzz::require(mip.fileOffset + (rows - 1) * mip.rowBytes + mip.rowBytes <= size, "rows lie inside the file");
        fuzz::require(mip.uploadOffset + (rows - 1) * mip.rowPitch + mip.rowBytes <= layout->uploadSize,
                      "rows lie inside the upload buffer");
        if (upload.empty()) continue;
        for (std::uint32_t row = 0; row < rows; row++) {
            std::memcpy(upload.data() + mip.uploadOffset + row * mip.rowPitch,
                        data + mip.fileOffset + row * mip.rowBytes, mip.rowBytes);
        }
    }
    return 0;
}
