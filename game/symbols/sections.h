#pragma once
// Where the game's code sections start in guest memory. The boot segment stays resident; the
// main code section is inflated once at start; the two code overlays take turns at one address.
#include <cstdint>

namespace game {

inline constexpr std::uint32_t kBootSegmentAddress = 0x80000400u;
inline constexpr std::uint32_t kMainSectionAddress = 0x80086A50u;
inline constexpr std::uint32_t kOverlayAddress = 0x8038A400u;

}  // namespace game
