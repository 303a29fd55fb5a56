// PNG images of a replacement pack as a damaged or hostile pack could hold them: decoding
// gives nothing or an image within the side limit whose every pixel can be read.
#include <cstdint>

#include "fuzz/property_check.h"
#include "lantern/src/texture/dds_header.h"
#include "lantern/src/texture/png_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Lantern::RgbaImage> image = Lantern::decodePng(data, size);
    if (!image) return 0;
    fuzz::require(image->width > 0 && image->height > 0, "an image has pixels");
    fuzz::require(image->width <= Lantern::kMaximumImageSide && image->height <= Lantern::kMaximumImageSide,
                  "an image stays within the side limit");
    // The renderer uploads width x height x 4 bytes; the last row's last pixel must be there.
    const std::uint8_t* last = image->pixels.get() + (std::uint64_t(image->width) * image->height - 1) * 4;
    volatile std::uint8_t alpha = last[3];
    (void)alpha;
    return 0;
}
