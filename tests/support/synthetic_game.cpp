// The synthetic game: a fixed internal name and the code images the shared ROM builder places,
// so that the digests generated at build time, the program's ROM and the images the hook tests
// load are the same bytes. Section 0 holds the inflater's tables, the sound engine's tables and
// zeros elsewhere, which the boot takes as they are: a zero deferral byte starts the main
// thread at once. The main section's data carries the sound start-up's game data.
#include "tests/support/synthetic_game.h"

#include <algorithm>
#include <utility>

#include "tests/support/sound_game_data.h"

namespace test_support {

namespace {

void place_main_section_data(SyntheticRom::CodeImages& images) {
    for (const GuestImage& data : sound_main_section_data()) {
        const std::size_t at = data.base() - SyntheticRom::kMainSection.destination;
        std::copy(data.bytes().begin(), data.bytes().end(),
                  images.main_section.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

SyntheticGame build_synthetic_game() {
    SyntheticGame game{SyntheticRom("VELKOR ZENVAR"), {}, {}, {}};
    for (const GuestImage& data : sound_section0_data()) game.rom.place_section0(data.base(), data.bytes());
    SyntheticRom::CodeImages images = game.rom.place_code_streams(place_main_section_data);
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
