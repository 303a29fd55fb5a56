#pragma once
// The synthetic game the program's tests boot: the synthetic ROM with its three compressed
// code images and the synthetic audio program in place, and the plain images the boot checks
// compare against. The test build
// of the game program expects exactly this ROM and these images.
#include <cstdint>
#include <string_view>
#include <vector>

#include "tests/support/guest_harness/guest_image.h"
#include "tests/support/synthetic_game/synthetic_rom.h"

namespace test_support {

// The graphics microcode the synthetic game's frames name: fabricated segments that the
// renderer's database does not know; the test builds accept them as the microcode labelled
// kSyntheticMicrocodeLabel.
inline constexpr std::uint32_t kSyntheticMicrocodeTextBytes = 0x1390;
inline constexpr std::uint32_t kSyntheticMicrocodeDataBytes = 0x420;
inline constexpr const char* kSyntheticMicrocodeLabel = "F3DEX2.fifo 2.08";

struct SyntheticGame {
    SyntheticRom rom;
    std::vector<std::uint8_t> main_section;
    std::vector<std::uint8_t> first_overlay;
    std::vector<std::uint8_t> second_overlay;
    // The microcode's segments as they lie in guest memory once the boot has copied section 0
    // (the ones the test builds accept: in the unknown-microcode variant the ROM holds others).
    std::vector<std::uint8_t> microcode_text;
    std::vector<std::uint8_t> microcode_data;
};

// The standard game, and bad images that each break one thing the game's start-up relies on.
enum class SyntheticVariant {
    standard,
    corrupt_overlay_stream,   // the first overlay's stream is damaged in its middle
    overlay_entry_requested,  // the start requests the overlay entry's mode, 0x40000000
    equal_mode_words,         // both mode words 0: no mode change is ever requested
    endless_audio_program,    // the audio program loops for ever
    unknown_microcode,        // the frame tasks' microcode is not the one the test builds accept
    stray_text_pointers,      // the missing-controller texts point outside guest RAM once bound
    shaped_player_body,       // a new profile's vehicle model draws its body, a box (synthetic_vehicle_models.h)
};

// Built once per process and variant; always the same bytes.
const SyntheticGame& synthetic_game(SyntheticVariant variant = SyntheticVariant::standard);

// The variant of a name ("standard", "corrupt-overlay-stream", "overlay-entry-requested",
// "equal-mode-words", "endless-audio-program", "unknown-microcode", "stray-text-pointers",
// "shaped-player-body"); false for any other name.
bool synthetic_variant_named(std::string_view name, SyntheticVariant& variant);

// Names resource `id` in the resource tables as a plain resource stored at `rom` (its size lies
// in section 0), with a chunk directory or without one.
void add_plain_resource(std::vector<GuestImage>& data, std::uint32_t id, std::uint32_t rom, bool has_chunks);

// One vehicle's handling as the game's data holds it, for models 0 to `models` - 1 (all alike),
// tuning 0, grip class 0, weight class 0 and every vehicle type (all alike): the tables these
// index (the gear ratios and the rear drive grip have a row per type), the
// vehicle's parameter block with its four wheel records (placed at `parameter_block`,
// 0xB4 + 4 x 24 bytes), the engine's torque map and the physics constants. A light car of mass
// 100 on springs that carry it at a compression of 0.25 under a gravity of kSyntheticGravity.
inline constexpr float kSyntheticGravity = 32.0f;
// A player's vehicle type is the vehicle set-up's item 1, 0 to 7 (always 6 in game type 6);
// a computer vehicle's is 0.
inline constexpr std::uint32_t kSyntheticVehicleTypes = 8;
inline constexpr std::uint32_t kSyntheticParameterBlockBytes = 0xB4 + 4 * 24;
// The automatic gearbox's engine speeds (at full throttle) above which it shifts up and below
// which it shifts down; the engine turns at the rear wheels' rim speed x the gear's ratio (3, 2,
// 1.4, 1) x the final drive (20).
struct ShiftSpeeds {
    float up = 5000.0f;
    float down = 2000.0f;
};
std::vector<GuestImage> vehicle_handling_data(std::uint32_t parameter_block, std::uint32_t models = 1,
                                              ShiftSpeeds shifts = {});
// The torque map's values (throttle band row, engine speed band column).
std::int16_t synthetic_torque_map_value(int row, int column);

}  // namespace test_support
