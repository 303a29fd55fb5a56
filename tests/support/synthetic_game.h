#pragma once
// The synthetic game the program's tests boot: the synthetic ROM with its three compressed
// code images in place, and the plain images the boot checks compare against. The test build
// of the game program expects exactly this ROM and these images.
#include <cstdint>
#include <string_view>
#include <vector>

#include "tests/support/synthetic_rom.h"

namespace test_support {

struct SyntheticGame {
    SyntheticRom rom;
    std::vector<std::uint8_t> main_section;
    std::vector<std::uint8_t> first_overlay;
    std::vector<std::uint8_t> second_overlay;
};

// The standard game, and bad images that each break one thing the game's start-up relies on.
enum class SyntheticVariant {
    standard,
    corrupt_overlay_stream,   // the first overlay's stream is damaged in its middle
    overlay_entry_requested,  // the start requests the overlay entry's mode, 0x40000000
    equal_mode_words,         // both mode words 0: no mode change is ever requested
};

// Built once per process and variant; always the same bytes.
const SyntheticGame& synthetic_game(SyntheticVariant variant = SyntheticVariant::standard);

// The variant of a name ("standard", "corrupt-overlay-stream", "overlay-entry-requested",
// "equal-mode-words"); false for any other name.
bool synthetic_variant_named(std::string_view name, SyntheticVariant& variant);

}  // namespace test_support
