#pragma once
// The values of the game image that the sound engine reads, chosen for tests: the section-0
// tables and constants (cache sizes, semitone factors, mix curves and gains, sine table, the
// driver's text) and, in the main section's data, the engine's configuration record, the
// resident sound groups and the flags that start cleared. The synthetic game carries them,
// and tests write them straight into guest memory.
#include <cstdint>
#include <vector>

#include "tests/support/guest_image.h"

namespace test_support {

// Chosen values that tests compute expectations from.
struct SoundGameValues {
    static constexpr std::uint16_t kCacheNodesPerVoice[5] = {2, 3, 4, 5, 6};
    static constexpr float kBlocksFactor = 1.0f;      // 22050 Hz: 3 blocks per frame at most
    static constexpr float kBlocksFactorLong = 1.0f;  // 22050 Hz: 5
    static constexpr float kCacheFactor = 1.0f;       // 22050 Hz: 3 voice blocks per voice
    static constexpr float kCacheFactorLong = 1.0f;   // 22050 Hz: 5
    static constexpr float kOverallGain = 16384.0f;
    static constexpr float kEffectGain = 0.5f;
    static constexpr float kPanCentreGain = 0.70710677f;
    static constexpr float kAuxGain = 0.25f;
    static constexpr float kSemitoneFactor = 1.0594631f;
    static constexpr std::uint32_t kRandomSeed = 0x2545F491u;
    static constexpr const char* kInfoText = "SYNTH";
    static constexpr std::uint16_t kStartGroups[4] = {1, 2, 3, 4};
};

// Section 0's sound tables and constants.
std::vector<GuestImage> sound_section0_data();
// The main section's: configuration record, resident groups, cleared flags, listener factor.
std::vector<GuestImage> sound_main_section_data();
// Both, into guest memory.
void write_sound_game_data(std::uint8_t* rdram);

}  // namespace test_support
