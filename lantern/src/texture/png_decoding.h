#pragma once
// PNG files decoded on the CPU to 8-bit RGBA.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace Lantern {

struct RgbaImage {
    std::unique_ptr<std::uint8_t, void (*)(void*)> pixels{nullptr, nullptr};
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Nothing for bytes that are not a PNG image the decoder accepts, for an image larger than the
// maximum side (refused from its header, before anything is decoded) and when the pixels
// cannot be allocated.
std::optional<RgbaImage> decodePng(const std::uint8_t* bytes, std::size_t size);

}  // namespace Lantern
