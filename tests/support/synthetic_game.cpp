// The synthetic game: a fixed internal name and the code images the shared ROM builder places,
// so that the digests generated at build time, the program's ROM and the images the hook tests
// load are the same bytes. Section 0 holds the inflater's tables and zeros elsewhere, which the
// boot takes as they are: a zero deferral byte starts the main thread at once.
#include "tests/support/synthetic_game.h"

#include <utility>

namespace test_support {

namespace {

SyntheticGame build_synthetic_game() {
    SyntheticGame game{SyntheticRom("VELKOR ZENVAR"), {}, {}, {}};
    SyntheticRom::CodeImages images = game.rom.place_code_streams();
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
