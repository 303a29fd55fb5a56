// The synthetic game's sounds, written by the sound data format writers: one script per sample,
// one definition per sound number, the groups that name them, the sample table over the samples
// in guest memory, and the music's song.
#include "tests/support/synthetic_game/synthetic_sounds.h"

#include <array>
#include <cmath>
#include <iterator>
#include <stdexcept>

#include "game/core_services/resource_slots.h"
#include "game/symbols/main_section_globals.h"
#include "game/system_services/sound_start/game_sound_start.h"
#include "tests/support/guest_harness/guest_image.h"
#include "tests/support/synthetic_game/sound_data_writer.h"
#include "tests/support/synthetic_game/sound_game_data.h"
#include "tests/support/synthetic_game/sound_script_writer.h"

namespace test_support::synthetic_sounds {

namespace {

// The first resident group: the one the start-up pushes first.
constexpr std::uint16_t kGroup = SoundGameValues::kStartGroups[0];
// The priority group and same-sound limit of every sound.
constexpr std::uint8_t kPriorityGroup = 10;
constexpr std::uint8_t kSameLimit = 4;
// The sample base the start-up hands the engine: a cartridge address, from which the sample
// records count.
constexpr std::uint32_t kSampleBase = 0xB0000000u | game::kSoundGroupParam;

// The race's sounds that loop until they are stopped: the engine's layers, the tyre loop and
// the scrape loop. Every other race number is a one-shot.
constexpr std::uint16_t kLoopedRaceSounds[] = {kEngineBodySound, kEngineWhineSound, 36, 19};
struct NumberRange {
    std::uint16_t first;
    std::uint16_t last;
};
// The running and impact sounds (3 to 36, 48 to 60 and the engine's 61 and 62), the countdown's
// numbers (75 to 77) and the horns (98 to 100).
constexpr NumberRange kRaceSounds[] = {{3, 36}, {48, 62}, {75, 77}, {98, 100}};

// Script ids: one for each sample.
std::uint16_t script_of(const SampleSpec& sample) { return static_cast<std::uint16_t>(100 + sample.id); }

bool looped_race_sound(std::uint16_t sound) {
    for (std::uint16_t looped : kLoopedRaceSounds) {
        if (looped == sound) return true;
    }
    return false;
}

// The script starts the sample and waits: a one-shot for as long as the sample sounds, a loop
// until the sound is stopped (either ends at a stop).
std::vector<std::uint8_t> script_bytes(const SampleSpec& sample) {
    const ScriptCommandBytes wait = sample.looped
                                        ? script::wait_ticks(0xFFFF, true)
                                        : script::wait_ms(static_cast<std::uint16_t>(sounding_ms(sample)), true);
    const std::vector<ScriptCommandBytes> commands = {script::sample_start(sample.id), wait, script::end()};
    std::vector<std::uint8_t> bytes;
    for (const ScriptCommandBytes& command : commands) bytes.insert(bytes.end(), command.begin(), command.end());
    return bytes;
}

std::vector<SoundDefinitionSpec> definitions() {
    std::vector<SoundDefinitionSpec> list;
    auto define = [&list](std::uint16_t sound, const SampleSpec& sample) {
        SoundDefinitionSpec definition{sound, script_of(sample)};
        definition.group = kPriorityGroup;
        definition.same_limit = kSameLimit;
        definition.volume = kDefinitionVolume;
        definition.pan = kDefinitionPan;
        definition.start_note = kNote;
        list.push_back(definition);
    };
    define(kTitleStartSound, kChime);
    for (std::uint16_t sound = kMenuSoundsFirst; sound <= kMenuSoundsLast; ++sound) define(sound, kClick);
    for (const NumberRange& range : kRaceSounds) {
        for (std::uint16_t sound = range.first; sound <= range.last; ++sound) {
            if (sound >= kMenuSoundsFirst && sound <= kMenuSoundsLast) continue;
            define(sound, looped_race_sound(sound) ? kEngine : kKnock);
        }
    }
    return list;
}

// Where each sample lies in the ROM, one after another from kSampleRom, as the sample table
// counts it: from the sample base the start-up hands the engine.
std::uint32_t sample_rom(const SampleSpec& sample) {
    std::uint32_t at = kSampleRom;
    for (const SampleSpec& s : kSamples) {
        if (s.id == sample.id) return at;
        at += sample_bytes(s);
    }
    throw std::logic_error("The sample is not one of the synthetic game's.");
}

bool music_note(const SampleSpec& sample) {
    for (const SampleSpec& note : kMusicNotes) {
        if (note.id == sample.id) return true;
    }
    return false;
}

// A program's sound reference: its script (kind 0) in the sounds' priority group, with the
// sounds' same-sound limit.
std::uint32_t reference_of(const SampleSpec& sample) {
    return (static_cast<std::uint32_t>(script_of(sample)) << 16) | (std::uint32_t{kPriorityGroup} << 8) | kSameLimit;
}

// The resident group (every sound but the music's notes) and the bank's group (program k
// starts note k's script).
std::vector<std::uint8_t> group_chain() {
    GuestImage image(0);
    SoundGroup sounds{};
    sounds.id = kGroup;
    sounds.kind = 1;
    SoundGroup music{};
    music.id = kMusicGroup;
    music.kind = 0;
    for (const SampleSpec& sample : kSamples) {
        SoundGroup& group = music_note(sample) ? music : sounds;
        group.scripts.push_back(script_of(sample));
        group.samples.push_back(sample.id);
    }
    sounds.definitions = definitions();
    for (std::uint8_t k = 0; k < std::size(kMusicNotes); ++k)
        music.instruments.push_back({reference_of(kMusicNotes[k]), 255, k});
    SongEntry song{static_cast<std::uint16_t>(kMusicBank), {}};
    song.channels[0].program = 0;
    song.channels[0].volume = kMusicChannelVolume;
    music.songs.push_back(song);
    write_group_chain(image, {sounds, music});
    return image.bytes();
}

std::vector<std::uint8_t> directory() {
    GuestImage image(0);
    std::array<std::vector<SoundDataItem>, 4> tables;
    for (const SampleSpec& sample : kSamples) tables[0].push_back({script_of(sample), script_bytes(sample)});
    write_directory(image, tables);
    return image.bytes();
}

std::vector<std::uint8_t> sample_table() {
    GuestImage image(0);
    std::vector<SampleRecordSpec> records;
    for (const SampleSpec& sample : kSamples) {
        SampleRecordSpec record{sample.id, static_cast<std::int32_t>((0xB0000000u | sample_rom(sample)) - kSampleBase)};
        record.format = kSampleFormat;
        record.end = (sample.blocks + kSilentTailBlocks) * kBlockSamples;
        record.loop_length = sample.looped ? sample.blocks * kBlockSamples : 0;
        record.word0 = (static_cast<std::uint32_t>(root_note_of(sample)) << 24) | kSampleRate;
        records.push_back(record);
    }
    write_sample_table(image, records);
    return image.bytes();
}

}  // namespace

const SampleSpec* sample_of(std::uint16_t sound) {
    static const std::vector<SoundDefinitionSpec> all = definitions();
    for (const SoundDefinitionSpec& definition : all) {
        if (definition.sound_id != sound) continue;
        for (const SampleSpec& sample : kSamples) {
            if (script_of(sample) == definition.script_id) return &sample;
        }
    }
    return nullptr;
}

std::vector<std::uint8_t> start_resource(std::uint32_t id) {
    switch (id) {
        case 6:
            return group_chain();
        case 7:
            return directory();
        case 8:
            return sample_table();
        default:
            break;
    }
    throw std::invalid_argument("The resident sound data are resources 6, 7 and 8.");
}

std::uint8_t root_note_of(const SampleSpec& sample) {
    for (std::size_t k = 0; k < std::size(kMusicNotes); ++k) {
        if (kMusicNotes[k].id == sample.id) return kMusicNoteNumbers[k];
    }
    return kNote;
}

// One pattern on slot 0 (channel 0): each note on its beat with its program, then a loop
// marker four beats on back to the pattern's start.
std::vector<std::uint8_t> music_resource() {
    SongEvents events;
    for (std::uint8_t k = 0; k < std::size(kMusicNotes); ++k) {
        events.program(k == 0 ? 0 : kBeatTicks, k);
        events.note(0, kMusicNoteNumbers[k], kMusicVelocity, kNoteTicks);
    }
    events.end(kBeatTicks);
    SongSpec song;
    PatternListEntrySpec loop{static_cast<std::uint32_t>(kBeatTicks * std::size(kMusicNotes)), 0xFFFE};
    loop.jump = 0;
    song.slots[0] = {{0, 0}, loop};
    song.patterns = {{events, {}, {}}};
    GuestImage image(0);
    write_song(image, song);
    return image.bytes();
}

std::vector<std::uint8_t> sample_rom_bytes() {
    GuestImage samples(kSampleRom);
    for (const SampleSpec& sample : kSamples) {
        if (samples.here() != sample_rom(sample)) throw std::logic_error("The samples are not where the table says.");
        for (std::uint8_t byte : adpcm_sample_header()) samples.u8(byte);
        for (std::uint8_t byte : sample_coding(sample).units) samples.u8(byte);
        samples.zeros(kAdpcmUnitBytes);
    }
    return samples.bytes();
}

std::vector<GuestImage> main_section_data() {
    std::vector<GuestImage> data;
    GuestImage bank_group(game::kSoundBankGroups + 4 * kMusicBank);
    bank_group.u16(0);
    bank_group.u16(kMusicGroup);
    data.push_back(bank_group);
    GuestImage fade_scale(game::kSoundFadeScale);
    fade_scale.f32(kFadeScale);
    data.push_back(fade_scale);
    GuestImage current(game::g_sound_bank_current.address);
    current.s32(-1);
    data.push_back(current);
    GuestImage rom(game::kResourceRomOffsets + 4 * kMusicResource);
    rom.u32(kMusicRom);
    data.push_back(rom);
    GuestImage kind(game::kResourceKinds + 4 * kMusicResource);
    kind.u32(game::kResourceKindPlain);
    data.push_back(kind);
    GuestImage chunks(game::kResourceChunkFlags + kMusicResource);
    chunks.u8(0);
    data.push_back(chunks);
    return data;
}

}  // namespace test_support::synthetic_sounds
