#pragma once
// The sounds the synthetic game plays: the resident sound data its sound start-up loads (the
// group chain, the sound data directory and the sample table, resources 6, 7 and 8) and the
// samples they name, which lie in the ROM as the game's do, so that voices fetch what each block
// needs through the engine's caches. One kind-1 group, the first resident one, defines every
// sound the front end and the race ask for by number: the title's start press, the menus' moves,
// adjustments and choices, the engine's two layers and the race's other sounds (wheels,
// impacts, scrapes, bumps, horns). Each starts its sample from a script of
// its own; a one-shot's script ends once its sample has sounded, a loop's (the engine's layers,
// the tyre and scrape loops) when the sound is stopped.
//
// The music of the title and the menus is sound bank 6, which the title's set-up loads: its
// group (kind 0, in the same chain) gives the song's channel its program and the programs their
// scripts, and the bank's resource (16) holds the song, four notes of a rising arpeggio played
// over and over. Each note has a sample of its own, recorded for that note, so it too is read at
// pitch 1.0.
//
// The samples are compressed as the game's are (a 256-byte header, then units of 40 bytes for
// 64 samples), coded by the tests' encoder from simple shapes (sines and a sawtooth of whole
// periods per block), so that tests work the level they are heard at out from the values here.
// Each is recorded at the output rate for the note the definitions start, so a sound played at
// its own note is read at pitch 1.0, one sample an output frame: what a block plays is the
// sample's decoding itself, scaled by the voice's gains.
#include <cmath>
#include <cstdint>
#include <iterator>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "tests/support/guest_harness/guest_image.h"
#include "tests/support/synthetic_game/synthetic_audio_program.h"

namespace test_support::synthetic_sounds {

// The sound numbers the game plays.
inline constexpr std::uint16_t kTitleStartSound = 79;
inline constexpr std::uint16_t kMenuSoundsFirst = 37;  // 37 to 46: moves, adjustments, choices
inline constexpr std::uint16_t kMenuSoundsLast = 46;
inline constexpr std::uint16_t kEngineBodySound = 61;
inline constexpr std::uint16_t kEngineWhineSound = 62;

// A sample: its id, its shape and how many 192-sample blocks long it is.
enum class Shape { sine, sawtooth };
struct SampleSpec {
    std::uint16_t id;
    Shape shape;
    std::uint32_t period;  // samples, a divisor of 192
    std::int16_t amplitude;
    std::uint32_t blocks;
    bool looped;  // the whole sample, from its start
};
inline constexpr std::uint32_t kBlockSamples = 192;
// Every sample ends in blocks of zeros past what sounds (and past its loop): a voice is stopped
// a little after its script's wait, and a voice let go plays to its sample's end, so the last
// blocks it reads hold silence.
inline constexpr std::uint32_t kSilentTailBlocks = 4;
// A one-shot's script waits for as long as its sample sounds, rounded up to the millisecond.
inline constexpr std::uint32_t sounding_ms(const SampleSpec& sample) {
    return (sample.blocks * kBlockSamples * 1000 + 22049) / 22050;
}
// The title's start press: a 460 Hz tone of a fifth of a second.
inline constexpr SampleSpec kChime{1, Shape::sine, 48, 16000, 24, false};
// The menus' sounds: a short 920 Hz tone.
inline constexpr SampleSpec kClick{2, Shape::sine, 24, 12000, 12, false};
// The engine: a 230 Hz sawtooth without end.
inline constexpr SampleSpec kEngine{3, Shape::sawtooth, 96, 12000, 8, true};
// The race's other sounds: a 345 Hz tone of a sixth of a second.
inline constexpr SampleSpec kKnock{4, Shape::sine, 64, 14000, 20, false};
// The music's four notes: tones of 345, 460, 690 and 920 Hz for the notes 60, 65, 72 and 77 (a
// fourth, a fifth and a fourth apart, near enough), each sounding for 20 blocks (0.17 s), less
// than the song holds it, so that one note has ended before the next begins.
inline constexpr SampleSpec kMusicNotes[] = {{5, Shape::sine, 64, 9000, 20, false},
                                             {6, Shape::sine, 48, 9000, 20, false},
                                             {7, Shape::sine, 32, 9000, 20, false},
                                             {8, Shape::sine, 24, 9000, 20, false}};
inline constexpr std::uint8_t kMusicNoteNumbers[] = {60, 65, 72, 77};
inline constexpr SampleSpec kSamples[] = {kChime,         kClick,         kEngine,        kKnock,
                                          kMusicNotes[0], kMusicNotes[1], kMusicNotes[2], kMusicNotes[3]};

// The music: bank 6 (resource 16), its group, and the song's beat (120 a minute: 384 of the
// song's ticks) with a note on every beat, held for three quarters of it, looped every four.
inline constexpr std::uint32_t kMusicBank = 6;
inline constexpr std::uint32_t kMusicResource = 10 + kMusicBank;
inline constexpr std::uint16_t kMusicGroup = 5;
inline constexpr std::uint16_t kBeatTicks = 384;
inline constexpr std::uint16_t kNoteTicks = 288;
inline constexpr std::uint8_t kMusicVelocity = 100;
inline constexpr std::uint8_t kMusicChannelVolume = 100;

// What every definition holds: the engine's level and pan, and the note the sample was
// recorded for.
inline constexpr std::uint8_t kDefinitionVolume = 100;
inline constexpr std::uint8_t kDefinitionPan = 64;
inline constexpr std::uint8_t kNote = 60;
inline constexpr std::uint32_t kSampleRate = 22050;

// Where the samples lie: in the ROM, from which the engine fetches what each block needs into
// its sample cache (and the headers into its header cache).
inline constexpr std::uint32_t kSampleRom = 0x00A20000u;
// Each sample's bytes: its header, its units, and a unit of zeros after them, which a block that
// reaches the sample's end reads on into (the engine asks for 38 samples past the end).
inline std::uint32_t sample_bytes(const SampleSpec& sample) {
    return kAdpcmHeaderBytes +
           kAdpcmUnitBytes * ((sample.blocks + kSilentTailBlocks) * kBlockSamples / kAdpcmUnitSamples + 1);
}

// The sample format of the sample table: compressed.
inline constexpr std::uint8_t kSampleFormat = 3;

// The shape's values over the part of a sample that sounds (its silent tail left out). Defined
// here, as the codings below, so that the audio program's tests (in every build, the Windows
// one too, which has no synthetic game) take the values without the game data.
inline std::vector<std::int16_t> waveform_values(const SampleSpec& sample) {
    std::vector<std::int16_t> values(sample.blocks * kBlockSamples);
    for (std::uint32_t i = 0; i < values.size(); ++i) {
        const std::uint32_t phase = i % sample.period;
        double unit = 0.0;
        if (sample.shape == Shape::sine) {
            unit = std::sin(2.0 * std::numbers::pi * static_cast<double>(phase) / static_cast<double>(sample.period));
        } else {
            unit = 2.0 * static_cast<double>(phase) / static_cast<double>(sample.period) - 1.0;
        }
        values[i] = static_cast<std::int16_t>(std::lround(unit * sample.amplitude));
    }
    return values;
}

// The sample as the ROM holds it: the shape and its silent tail, coded.
inline const AdpcmCoding& sample_coding(const SampleSpec& sample) {
    static const std::vector<AdpcmCoding> codings = [] {
        std::vector<AdpcmCoding> all;
        for (const SampleSpec& s : kSamples) {
            std::vector<std::int16_t> values = waveform_values(s);
            values.resize((s.blocks + kSilentTailBlocks) * kBlockSamples, 0);
            all.push_back(encode_adpcm(values));
        }
        return all;
    }();
    for (std::size_t i = 0; i < std::size(kSamples); ++i) {
        if (kSamples[i].id == sample.id) return codings[i];
    }
    throw std::logic_error("The sample is not one of the synthetic game's.");
}

// The values of a sample that sound, as the audio program decodes them: one per output frame
// at pitch 1.0.
inline std::vector<std::int16_t> sample_values(const SampleSpec& sample) {
    const std::vector<std::int16_t>& decoded = sample_coding(sample).decoded;
    return {decoded.begin(), decoded.begin() + static_cast<std::ptrdiff_t>(sample.blocks * kBlockSamples)};
}

// The sample a sound number plays, or nullptr for a number the game data does not define.
const SampleSpec* sample_of(std::uint16_t sound);

// The samples' bytes, one after the other, as the ROM holds them from kSampleRom.
std::vector<std::uint8_t> sample_rom_bytes();

// The bytes of resource 6, 7 or 8, to be loaded anywhere: their offsets count from their own
// records, the sample table's from the sample base the start-up hands the engine.
std::vector<std::uint8_t> start_resource(std::uint32_t id);
// The root note a sample was recorded for.
std::uint8_t root_note_of(const SampleSpec& sample);

// The bank's resource: the song.
std::vector<std::uint8_t> music_resource();
// Where the ROM holds it.
inline constexpr std::uint32_t kMusicRom = 0x00A10000u;
// The scale of the level the game's settings give fader 21 (a level of 1.0 opens it fully).
inline constexpr float kFadeScale = 1.0f;
// The main section's image: the game data the music needs: the fade scale, the bank's group in
// the bank table, no bank current at first (the command server loads one only then), and the
// bank resource's kind and ROM offset. Its size lies in section 0:
// music_resource().size().
std::vector<GuestImage> main_section_data();

}  // namespace test_support::synthetic_sounds
