// The synthetic game: a fixed internal name and the code images the shared ROM builder places,
// so that the digests generated at build time, the program's ROM and the images the hook tests
// load are the same bytes. Section 0 holds the inflater's tables, the sound engine's tables and
// zeros elsewhere, which the boot takes as they are: a zero deferral byte starts the main
// thread at once. The main section's data carries the sound start-up's game data and the core
// services' data the start-up reads: the heap lock not yet created, and the three sound
// resources as small plain resources over zeros of the ROM.
#include "tests/support/synthetic_game.h"

#include <algorithm>
#include <utility>

#include "game/core_services/heap.h"
#include "game/core_services/resource_slots.h"
#include "tests/support/sound_game_data.h"

namespace test_support {

namespace {

// The resources the sound start-up loads, their size and where the ROM holds only zeros.
constexpr std::uint32_t kSoundResourceIds[] = {6, 7, 8};
constexpr std::uint32_t kSoundResourceSize = 64;
constexpr std::uint32_t kZeroRomRange = 0x00100000u;

std::vector<GuestImage> core_services_main_section_data() {
    std::vector<GuestImage> data;
    GuestImage heap_lock_ready(game::g_heap_lock_ready.address);
    heap_lock_ready.u8(0);
    data.push_back(heap_lock_ready);
    for (std::uint32_t id : kSoundResourceIds) {
        GuestImage rom_offset(game::kResourceRomOffsets + 4 * id);
        rom_offset.u32(kZeroRomRange);
        data.push_back(rom_offset);
        GuestImage kind(game::kResourceKinds + 4 * id);
        kind.u32(game::kResourceKindPlain);
        data.push_back(kind);
        GuestImage chunks(game::kResourceChunkFlags + id);
        chunks.u8(0);
        data.push_back(chunks);
    }
    return data;
}

void place_main_section_data(SyntheticRom::CodeImages& images) {
    std::vector<GuestImage> all = sound_main_section_data();
    for (GuestImage& data : core_services_main_section_data()) all.push_back(std::move(data));
    for (const GuestImage& data : all) {
        const std::size_t at = data.base() - SyntheticRom::kMainSection.destination;
        std::copy(data.bytes().begin(), data.bytes().end(),
                  images.main_section.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

SyntheticGame build_synthetic_game() {
    SyntheticGame game{SyntheticRom("VELKOR ZENVAR"), {}, {}, {}};
    for (const GuestImage& data : sound_section0_data()) game.rom.place_section0(data.base(), data.bytes());
    for (std::uint32_t id : kSoundResourceIds) {
        game.rom.place_section0_word(game::kResourceSizes + 4 * id, kSoundResourceSize);
    }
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
