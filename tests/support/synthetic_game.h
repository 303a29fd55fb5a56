#pragma once
// The synthetic game the program's tests boot: the synthetic ROM with its three compressed
// code images in place, and the plain images the boot checks compare against. The test build
// of the game program expects exactly this ROM and these images.
#include <cstdint>
#include <vector>

#include "tests/support/synthetic_rom.h"

namespace test_support {

struct SyntheticGame {
    SyntheticRom rom;
    std::vector<std::uint8_t> main_section;
    std::vector<std::uint8_t> first_overlay;
    std::vector<std::uint8_t> second_overlay;
};

// Built once per process; always the same bytes.
const SyntheticGame& synthetic_game();

}  // namespace test_support
