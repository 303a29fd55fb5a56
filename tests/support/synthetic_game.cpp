// The synthetic game: a fixed internal name and the code images the shared ROM builder places,
// so that the digests generated at build time, the program's ROM and the images the hook tests
// load are the same bytes. Section 0 holds the inflater's tables and zeros elsewhere, which the
// boot takes as they are: a zero deferral byte starts the main thread at once. The main
// section's initialised data is zeros too, as a freshly built game's would be where it has no
// value: the heap's lock is not made yet, the two mode words are equal (no mode change), no
// optional sound block is held.
#include "tests/support/synthetic_game.h"

#include <algorithm>
#include <utility>

namespace test_support {

namespace {

void clear_main_section_data(std::vector<std::uint8_t>& main_section) {
    // The main section's code is 561968 bytes; its initialised data follows.
    constexpr std::size_t data = 561968;
    std::fill(main_section.begin() + static_cast<std::ptrdiff_t>(data), main_section.end(), std::uint8_t{0});
}

SyntheticGame build_synthetic_game() {
    SyntheticGame game{SyntheticRom("VELKOR ZENVAR"), {}, {}, {}};
    SyntheticRom::CodeImages images = game.rom.place_code_streams(
        [](SyntheticRom::CodeImages& plain) { clear_main_section_data(plain.main_section); });
    game.main_section = std::move(images.main_section);
    game.first_overlay = std::move(images.first_overlay);
    game.second_overlay = std::move(images.second_overlay);
    return game;
}

}  // namespace

const SyntheticGame& synthetic_game() {
    static const SyntheticGame game = build_synthetic_game();
    return game;
}

}  // namespace test_support
