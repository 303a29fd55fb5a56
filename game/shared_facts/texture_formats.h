#pragma once
// The colour modes of a texture image (its TextureFormat code) and the sizes of its texels (its
// TexelSize code), as the display list's texture commands and the 2D library's records carry
// them: the renderer loads by them, the render state picks a colour source by them and the text
// library's fonts are stored in two of them.
#include <cstdint>

namespace game {

namespace texture_format {
inline constexpr std::uint32_t kRgba = 0;
inline constexpr std::uint32_t kIndexed = 2;
inline constexpr std::uint32_t kIntensityAlpha = 3;
inline constexpr std::uint32_t kIntensity = 4;
inline constexpr std::uint32_t kIndexedWithView = 5;
}  // namespace texture_format

namespace texel_size {
inline constexpr std::uint32_t k4 = 0;
inline constexpr std::uint32_t k8 = 1;
inline constexpr std::uint32_t k16 = 2;
inline constexpr std::uint32_t k32 = 3;
}  // namespace texel_size

}  // namespace game
