#pragma once
// The values of the game image that the sound engine reads, chosen for tests: the section-0
// tables and constants (cache sizes, semitone factors, mix curves and gains, sine table, the
// driver's text) and, in the main section's data, the engine's configuration record, the
// resident sound groups, the start-up's resources and the flags that start cleared (the heap
// lock's among them, since the start-up allocates). The synthetic game carries them,
// and tests write them straight into guest memory.
#include <cstdint>
#include <vector>

#include "tests/support/guest_harness/guest_image.h"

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
    // The start-up's three sound resources (ids 6, 7, 8): plain, small, and read from a ROM
    // range the synthetic ROM leaves zero.
    static constexpr std::uint32_t kStartResourceIds[3] = {6, 7, 8};
    static constexpr std::uint32_t kStartResourceRom = 0x00200000u;
    static constexpr std::uint32_t kStartResourceBytes = 64;
};

// The mix curves these tables make, as the tests work a voice's gains out from them: the volume
// curve of a level (its top 16 bits the whole step out of 128, the low 16 the fraction to the next)
// and the balance curve of a pan (0, the centre's gain and 1 at 0, 0x400000 and 0x800000, straight
// between).
inline float sound_volume_curve(std::uint32_t v) {
    const float f = static_cast<float>(v & 0xFFFFu) / 65536.0f;
    return static_cast<float>(v >> 16) / 128.0f * (1.0f - f) + static_cast<float>((v >> 16) + 1) / 128.0f * f;
}
inline float sound_balance_curve(std::uint32_t v) {
    const float points[3] = {0.0f, SoundGameValues::kPanCentreGain, 1.0f};
    const std::uint32_t i = v >> 22;
    const float f = static_cast<float>(v & 0x3FFFFFu) / 4194304.0f;
    return points[i] * (1.0f - f) + points[i + 1] * f;
}

// Section 0's sound tables and constants.
std::vector<GuestImage> sound_section0_data();
// The main section's: configuration record, resident groups, cleared flags, listener factor.
std::vector<GuestImage> sound_main_section_data();
// The bytes of one of the start-up's resources (ids 6, 7, 8: the group chain, the sound data
// directory and the sample table) with nothing in it but its end records, as a game whose data
// carries no groups would hold them: pushes find no group and lookups no item, quietly.
std::vector<std::uint8_t> empty_start_resource(std::uint32_t id);
// Both, into guest memory.
void write_sound_game_data(std::uint8_t* rdram);

}  // namespace test_support
