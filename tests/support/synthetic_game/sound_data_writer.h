#pragma once
// Writers of the sound engine's data formats, for tests: sound data directories and group
// chains, sample tables, songs (pattern lists, patterns with their event lists and controller
// streams, tempo maps) and stream banks with their run-coded speech frames. Each lays its
// data out big-endian into a GuestImage at the image's guest address, as a bank of the game
// would lie in guest memory.
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "game/sound/stream_decoder.h"
#include "tests/support/guest_harness/guest_image.h"

namespace test_support {

// --- Directories and groups ---

struct SoundDataItem {
    std::uint16_t id;
    std::vector<std::uint8_t> data;
    std::uint16_t parameter = 0;  // table 3 only
};
// One directory chain; table 3's records carry a parameter and their data at +12. Returns
// the first record.
std::uint32_t write_item_chain(GuestImage& image, const std::vector<SoundDataItem>& items, bool keymaps);
// A SoundDataDirectory over four chains; returns the directory's address.
std::uint32_t write_directory(GuestImage& image, const std::array<std::vector<SoundDataItem>, 4>& tables);

struct ProgramRecord {
    std::uint32_t reference;
    std::uint8_t channel;  // 255 = none
    std::uint8_t program;
};
struct ChannelSetup {
    std::uint8_t program = 0;
    std::uint8_t volume = 100;
    std::uint8_t pan = 64;
    std::uint8_t effect = 0;
    std::uint8_t chorus = 0;
};
struct SongEntry {
    std::uint16_t id;
    std::array<ChannelSetup, 16> channels{};
};
// A SoundDefinition (12 bytes) of a kind-1 group: the start word (the script id in bits
// 16..31, the priority group in 8..15, the same-sound limit in 0..7), the default volume and
// pan, the start byte (note) and the fader code.
struct SoundDefinitionSpec {
    std::uint16_t sound_id;
    std::uint16_t script_id;
    std::uint8_t group = 0;
    std::uint8_t same_limit = 0;
    std::uint8_t volume = 127;
    std::uint8_t pan = 64;
    std::uint8_t start_note = 60;
    std::uint8_t fader_code = 31;
};

struct SoundGroup {
    std::uint16_t id;
    std::uint16_t kind = 0;
    std::vector<std::uint16_t> scripts;
    std::vector<std::uint16_t> samples;
    std::vector<std::uint16_t> table1;
    std::vector<std::uint16_t> table2;
    std::vector<std::uint16_t> table3;
    std::vector<ProgramRecord> instruments;        // kind 0
    std::vector<ProgramRecord> drums;              // kind 0
    std::vector<SongEntry> songs;                  // kind 0
    std::vector<std::uint16_t> records;            // kind 1: sound ids whose other bytes are 0
    std::vector<SoundDefinitionSpec> definitions;  // kind 1, beside `records`; sorted by the writer
};
// A chain of group records, each followed by its sections; returns the first record.
std::uint32_t write_group_chain(GuestImage& image, const std::vector<SoundGroup>& groups);

struct SampleRecordSpec {
    std::uint16_t id;
    std::int32_t offset;
    std::uint8_t format = 0;
    std::uint32_t end = 0;
    std::uint32_t loop_start = 0;
    std::uint32_t loop_length = 0;
    std::uint32_t word0 = 0;
};
// A sample table ended by the 0xFFFF record; returns its address.
std::uint32_t write_sample_table(GuestImage& image, const std::vector<SampleRecordSpec>& samples);

// --- Songs ---

class SongEvents {
public:
    SongEvents& note(std::uint16_t delta, std::uint8_t note, std::uint8_t velocity, std::uint16_t duration);
    SongEvents& program(std::uint16_t delta, std::uint8_t program);
    SongEvents& controller(std::uint16_t delta, std::uint8_t controller, std::uint8_t value);
    SongEvents& controller130(std::uint16_t delta, std::uint8_t value);
    SongEvents& marker(std::uint16_t delta);
    SongEvents& rest(std::uint16_t delta);
    SongEvents& end(std::uint16_t delta);
    SongEvents& raw(std::uint16_t delta, std::uint8_t status, std::uint8_t data);
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

class ControllerStream {
public:
    // A value change; `wide` forces the two-byte form for a change that fits one byte.
    ControllerStream& item(std::uint16_t delta, std::int32_t change, bool wide = false);
    ControllerStream& end();
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

struct PatternSpec {
    SongEvents events;
    std::vector<std::uint8_t> bend;        // empty: none
    std::vector<std::uint8_t> modulation;  // empty: none
};
struct PatternListEntrySpec {
    std::uint32_t start;
    std::uint16_t pattern;  // 0xFFFE loop marker (jump index in `jump`), 0xFFFF end
    std::int8_t note_offset = 0;
    std::int8_t velocity_offset = 0;
    std::uint8_t program = 255;
    std::uint8_t volume = 255;
    std::uint16_t jump = 0;
};
struct SongSpec {
    std::uint32_t tempo = 120;
    std::uint32_t loop_time = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> tempo_map;  // (time, tempo); empty: none
    std::map<std::uint32_t, std::vector<PatternListEntrySpec>> slots;
    std::vector<PatternSpec> patterns;
    std::array<std::uint8_t, 64> channels{};
};
// The song data; returns its address.
std::uint32_t write_song(GuestImage& image, const SongSpec& song);

// --- Stream banks ---

// Packs fields from the least significant bit of 32-bit words upward, as the stream decoder
// reads them.
class StreamBitWriter {
public:
    void put(std::uint32_t value, int bits);
    std::uint32_t bit_count() const { return bits_; }
    const std::vector<std::uint32_t>& words() const { return words_; }

private:
    std::vector<std::uint32_t> words_;
    std::uint32_t bits_ = 0;
};
void put_silence_run(StreamBitWriter& writer, std::uint32_t blocks);                         // 1..16
void put_speech_run(StreamBitWriter& writer, const std::vector<game::SpeechFrame>& frames);  // 1..128
void put_speech_frame(StreamBitWriter& writer, const game::SpeechFrame& frame);

// A recording: three header words (block count, words to fetch), then the bit stream from
// bit 96. `words` counts every word from word 0.
std::vector<std::uint8_t> recording_bytes(std::uint16_t blocks, const StreamBitWriter& stream);
// A stream bank: entry count, then one entry per recording (rate flag in bits 24-31).
std::vector<std::uint8_t> stream_bank_bytes(const std::vector<std::uint32_t>& entries);

// The parameters of a frame in the standard 33-byte packing (signature nibble, then every
// field from its most significant bit).
game::SpeechFrame unpack_standard_frame(const std::uint8_t* frame);

}  // namespace test_support
