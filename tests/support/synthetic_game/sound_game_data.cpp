// The sound engine's game data for tests. The curves are simple and exact where a test
// computes with them: the volume curve is linear (point i is i / 128), the balance curve
// runs 0, 1/sqrt(2), 1, the semitone tables are powers of 2^(1/12) and the sine table is a
// rounded quarter wave.
#include "tests/support/synthetic_game/sound_game_data.h"

#include <cmath>
#include <cstring>

#include "game/core_services/heap.h"
#include "game/core_services/resource_slots.h"
#include "game/main_loop/scheduler_task_services.h"
#include "game/sound/sound_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/sound_start/game_sound_start.h"
#include "tests/support/synthetic_game/sound_data_writer.h"

namespace test_support {

namespace {

using Values = SoundGameValues;

constexpr std::uint32_t kSoundSystemStarted = game::g_sound_layer_ready.address;
constexpr std::uint32_t kSoundLockCreated = game::g_sound_lock_created.address;
// The flag string is this many 'x' bytes and a closing zero, six bytes in all. It equals the
// length of Values::kInfoText ("SYNTH"), but nothing derives one from the other.
constexpr std::uint32_t kInfoTextFlagLength = 5;

// Appends the values back to back as 32-bit floats, so value n lies at address + 4 * n. Callers
// rely on this to fill several neighbouring constants with one list.
GuestImage floats_at(std::uint32_t address, const std::vector<float>& values) {
    GuestImage image(address);
    for (float value : values) image.f32(value);
    return image;
}

}  // namespace

// Each table becomes an image of its own with its own guest address; only values that must lie
// next to each other share one.
std::vector<GuestImage> sound_section0_data() {
    std::vector<GuestImage> data;
    GuestImage cache_classes(game::kSoundCacheClassTable);
    for (std::uint16_t nodes : Values::kCacheNodesPerVoice) cache_classes.u16(nodes);
    data.push_back(cache_classes);

    std::vector<float> up(128);
    std::vector<float> down(128);
    for (std::size_t n = 0; n < 128; ++n) {
        // The power is taken in double and narrowed once, so whole octaves come out exact: n = 12
        // gives 2.0 going up and 0.5 going down, and n = 0 gives 1.0 in both tables.
        up[n] = static_cast<float>(std::pow(2.0, static_cast<double>(n) / 12.0));
        down[n] = static_cast<float>(std::pow(2.0, -static_cast<double>(n) / 12.0));
    }
    data.push_back(floats_at(game::kSoundSemitoneUp, up));
    data.push_back(floats_at(game::kSoundSemitoneDown, down));
    // 129 points rather than 128, because a level between two steps also needs the point above it.
    // Level 0x7F8000 lies halfway between points 127 and 128, which gives 127.5 / 128.
    std::vector<float> volume(129);
    for (std::size_t i = 0; i < volume.size(); ++i) volume[i] = static_cast<float>(i) / 128.0f;
    data.push_back(floats_at(game::kSoundVolumeCurve, volume));
    // The middle point has to stay equal to Values::kPanCentreGain, since sound_balance_curve
    // works out its expectations from that constant. Pan 0x600000, for example, lies halfway
    // between the last two points and gives about 0.854.
    data.push_back(floats_at(game::kSoundBalanceCurve, {0.0f, 0.70710677f, 1.0f}));

    // The seed and the sine table share one image: the 1024 halfwords start right after the seed's
    // four bytes, so nothing may be put between them.
    GuestImage seed(game::kSoundRandomSeed);
    seed.u32(Values::kRandomSeed);
    for (std::size_t i = 0; i < 1024; ++i) {
        // The angle runs from 0 up to one step short of a right angle, so the peak itself has no
        // entry. Entry 512 is 32767 * sin(45 degrees), rounded to 23170, and entry 1023 already
        // rounds to 32767.
        const double quarter = std::sin(static_cast<double>(i) * M_PI / 2048.0);
        seed.u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(32767.0 * quarter))));
    }
    data.push_back(seed);

    GuestImage text_flags(game::kSoundInfoTextFlag);
    for (std::uint32_t i = 0; i < kInfoTextFlagLength; ++i) text_flags.u8('x');
    text_flags.u8(0);
    data.push_back(text_flags);
    GuestImage text(game::kSoundInfoText);
    for (const char* c = Values::kInfoText; *c != 0; ++c) text.u8(static_cast<std::uint8_t>(*c));
    text.u8(0);
    data.push_back(text);

    // Position decides the meaning here: the four factors lie at +0, +4, +8 and +12 from
    // kSoundBlocksFactor.
    data.push_back(floats_at(game::kSoundBlocksFactor, {Values::kBlocksFactor, Values::kBlocksFactorLong,
                                                        Values::kCacheFactor, Values::kCacheFactorLong}));
    // Six consecutive floats. The centre gain is written twice, at +8 and +12, which puts the
    // auxiliary gain at +16 and the semitone factor at +20.
    data.push_back(
        floats_at(game::kSoundGainOverall, {Values::kOverallGain, Values::kEffectGain, Values::kPanCentreGain,
                                            Values::kPanCentreGain, Values::kAuxGain, Values::kSemitoneFactor}));
    // The size table is indexed by resource id with four bytes an entry, so id 6 lies at +24. One
    // image per id leaves the other entries out.
    for (std::uint32_t id : Values::kStartResourceIds) {
        GuestImage size(game::kResourceSizes + 4 * id);
        size.u32(Values::kStartResourceBytes);
        data.push_back(size);
    }
    return data;
}

std::vector<GuestImage> sound_main_section_data() {
    std::vector<GuestImage> data;
    // Eight routine addresses, one word each, identified only by their place in the record;
    // reordering the list would put a routine in another one's slot.
    GuestImage config(game::kSoundEngineConfigRecord);
    for (std::uint32_t routine : {game::routine::sched_rsp_task_submit, game::routine::sched_rsp_task_wait,
                                  game::routine::retrace_callback_install, game::routine::retrace_callback_remove,
                                  game::routine::chunk_dma_request_start, game::routine::rom_cart_address,
                                  game::routine::mem_alloc_referenced, game::routine::mem_free_8010FCC0}) {
        config.u32(routine);
    }
    data.push_back(config);
    // Each entry is a zero halfword followed by the group id, four bytes per group.
    GuestImage groups(game::kSoundStartGroups);
    for (std::uint16_t id : Values::kStartGroups) {
        groups.u16(0);
        groups.u16(id);
    }
    data.push_back(groups);
    // These complete the entries whose sizes sound_section0_data writes from the same id list. All
    // three resources share one ROM offset.
    for (std::uint32_t id : Values::kStartResourceIds) {
        GuestImage kind(game::kResourceKinds + 4 * id);
        kind.u32(game::kResourceKindPlain);
        data.push_back(kind);
        GuestImage rom(game::kResourceRomOffsets + 4 * id);
        rom.u32(Values::kStartResourceRom);
        data.push_back(rom);
    }
    // The flags are single bytes, so each gets a one-byte image that does not reach its
    // neighbours. The retrace callback below is a pointer and is cleared as a whole word.
    for (std::uint32_t flag :
         {kSoundSystemStarted, kSoundLockCreated, game::g_sound_started.address, game::g_heap_lock_ready.address}) {
        GuestImage cleared(flag);
        cleared.u8(0);
        data.push_back(cleared);
    }
    GuestImage retrace_callback(game::g_retrace_callback.address);
    retrace_callback.u32(0);
    data.push_back(retrace_callback);
    data.push_back(floats_at(game::kListenerScaleFactor, {1.0f}));
    return data;
}

// The addresses the writers return are dropped, as only the bytes matter here. An id other than 6,
// 7 or 8 gives an empty vector.
std::vector<std::uint8_t> empty_start_resource(std::uint32_t id) {
    GuestImage image(0);  // the bytes lie at the resource's start, wherever it is loaded
    switch (id) {
        case 6:
            write_group_chain(image, {});
            break;
        case 7:
            // The empty braces stand for an array of four empty chains, so the directory is still
            // written for all four tables.
            write_directory(image, {});
            break;
        case 8:
            write_sample_table(image, {});
            break;
        default:
            break;
    }
    return image.bytes();
}

// Writing again over memory in use puts the random seed back to its start value and clears the
// started flags and the retrace callback.
void write_sound_game_data(std::uint8_t* rdram) {
    for (const GuestImage& image : sound_section0_data()) image.write_to(rdram);
    for (const GuestImage& image : sound_main_section_data()) image.write_to(rdram);
}

}  // namespace test_support
