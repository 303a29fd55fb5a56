#pragma once
// A sound bank that defines playable sounds, as the game's sound data lays one out: a kind-1
// group whose table of sound definitions says which script each sound id starts (with its
// priority group, same-sound limit, default volume and pan, start note and fader code), the
// directory whose table 0 holds those scripts, and a sample table over 16-bit samples that
// lie in guest RAM. The pieces are written into one GuestImage; the layout says where each
// landed, so a test can push the group (chain, group id, sample base, sample table,
// directory) through the engine or hand the pieces to the game's start-up as its resources.
#include <cstdint>
#include <map>
#include <vector>

#include "tests/support/guest_harness/guest_image.h"
#include "tests/support/synthetic_game/sound_data_writer.h"
#include "tests/support/synthetic_game/sound_script_writer.h"

namespace test_support {

// One 16-bit PCM sample and its tuning word ((root note << 24) + sample rate).
struct SoundSampleSpec {
    std::uint16_t id;
    std::vector<std::int16_t> samples;
    std::uint8_t root_note = 60;
    std::uint32_t rate = 22050;
    std::uint32_t loop_start = 0;
    std::uint32_t loop_length = 0;  // 0: no loop
};

struct SoundScriptSpec {
    std::uint16_t id;
    std::vector<ScriptCommandBytes> commands;
};

struct SoundBankSpec {
    std::uint16_t group_id;
    std::vector<SoundScriptSpec> scripts;
    std::vector<SoundSampleSpec> samples;
    std::vector<SoundDefinitionSpec> definitions;
};

struct SoundBankLayout {
    std::uint32_t chain = 0;                             // the group chain (one kind-1 group, then the end record)
    std::uint32_t directory = 0;                         // SoundDataDirectory with the scripts in table 0
    std::uint32_t sample_table = 0;                      // SoundSampleRecords ended by id 0xFFFF
    std::map<std::uint16_t, std::uint32_t> sample_data;  // sample id -> guest address of its data
    std::map<std::uint16_t, std::uint32_t> scripts;      // script id -> guest address of its commands
};

// Writes the bank at the image's end. Sample record offsets are counted from `sample_base`,
// the base the engine will resolve the push's sample data argument to; samples lie in the
// image itself, so their absolute addresses are guest RAM whatever the base.
SoundBankLayout write_sound_bank(GuestImage& image, const SoundBankSpec& bank, std::uint32_t sample_base);

// A 16-bit sample of `count` values, no two of the first 65536 alike, so that a test can tell
// which part of a sample a voice reads.
std::vector<std::int16_t> ramp_samples(std::uint32_t count);

}  // namespace test_support
