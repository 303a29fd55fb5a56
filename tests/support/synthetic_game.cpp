// The synthetic game: a fixed internal name and the fabricated code images of the shared ROM
// builder, so that the digests generated at build time and the images the tests load agree.
#include "tests/support/synthetic_game.h"

namespace test_support {

namespace {

// A code image of `size` bytes: a block of fabricated code repeated, which compresses well
// enough to fit the room the game's ROM layout leaves each stream.
std::vector<std::uint8_t> code_image(std::uint32_t size, std::uint32_t seed) {
    constexpr std::size_t kBlock = 8192;
    std::vector<std::uint8_t> block = fabricated_code(kBlock, seed);
    std::vector<std::uint8_t> image(size);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = block[i % kBlock];
    return image;
}

std::vector<std::uint8_t> place_code_image(SyntheticRom& rom, const SyntheticRom::CodeStream& stream, std::uint32_t seed) {
    std::vector<std::uint8_t> image = code_image(stream.size, seed);
    rom.place_deflate(stream.rom_offset, image);
    return image;
}

SyntheticGame build_synthetic_game() {
    SyntheticGame game{SyntheticRom("VELKOR ZENVAR"), {}, {}, {}};
    game.main_section = place_code_image(game.rom, SyntheticRom::kMainSection, 1);
    game.first_overlay = place_code_image(game.rom, SyntheticRom::kFirstOverlay, 2);
    game.second_overlay = place_code_image(game.rom, SyntheticRom::kSecondOverlay, 3);
    return game;
}

}  // namespace

const SyntheticGame& synthetic_game() {
    static const SyntheticGame game = build_synthetic_game();
    return game;
}

}  // namespace test_support
