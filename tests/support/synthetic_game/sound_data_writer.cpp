// Writers of the sound engine's data formats. Every record is laid out as the engine reads it;
// offsets that a format counts from a record are computed from where the writer placed
// things, so a test only says what the data holds.
#include "tests/support/synthetic_game/sound_data_writer.h"

#include <algorithm>
#include <stdexcept>

namespace test_support {

namespace {

constexpr std::uint32_t kGroupRecordBytes = 0x28;
constexpr std::uint32_t kSongEntryBytes = 132;
constexpr std::uint32_t kSampleRecordBytes = 28;
constexpr std::uint16_t kEnd16 = 0xFFFF;
// Bit widths of a speech frame's eight larc values, 36 bits in all. Packing and unpacking share
// this table, so both sides agree on the field boundaries.
constexpr int kLarBits[8] = {6, 6, 5, 5, 4, 4, 3, 3};

// An empty list is still written as its end mark, so a group section can point at it. The ids 5
// and 9 take 6 bytes with the mark and are padded to 8 when the list starts aligned.
std::uint32_t write_id_list(GuestImage& image, const std::vector<std::uint16_t>& ids) {
    const std::uint32_t at = image.here();
    for (std::uint16_t id : ids) image.u16(id);
    image.u16(kEnd16);
    image.align(4);
    return at;
}

// Each record takes 8 bytes. The closing one has reference 0 and 255 for both channel and program.
std::uint32_t write_program_table(GuestImage& image, const std::vector<ProgramRecord>& records) {
    const std::uint32_t at = image.here();
    for (const ProgramRecord& r : records) {
        image.u32(r.reference);
        image.u8(r.channel);
        image.u8(r.program);
        image.u16(0);
    }
    image.u32(0);
    image.u8(255);
    image.u8(255);
    image.u16(0);
    return at;
}

// An entry is 4 + 16 * 8 = 132 bytes. The closing entry with id 0xFFFF has the full length too,
// filled with default channel setups.
std::uint32_t write_song_entries(GuestImage& image, const std::vector<SongEntry>& songs) {
    const std::uint32_t at = image.here();
    auto entry = [&](std::uint16_t id, const std::array<ChannelSetup, 16>& channels) {
        image.u16(id);
        image.u16(0);
        for (const ChannelSetup& c : channels) {
            image.u8(c.program);
            image.u8(c.volume);
            image.u8(c.pan);
            image.u8(c.effect);
            image.u8(c.chorus);
            image.zeros(3);
        }
    };
    for (const SongEntry& s : songs) entry(s.id, s.channels);
    entry(kEnd16, {});
    return at;
}

std::array<std::uint8_t, 12> definition_bytes(const SoundDefinitionSpec& d) {
    return {static_cast<std::uint8_t>(d.sound_id >> 8),
            static_cast<std::uint8_t>(d.sound_id),
            static_cast<std::uint8_t>(d.script_id >> 8),
            static_cast<std::uint8_t>(d.script_id),
            d.same_limit,
            d.group,
            d.volume,
            d.pan,
            d.start_note,
            d.fader_code,
            0,
            0};
}

// The table sorted by sound id, as the engine's bisection search needs it.
std::uint32_t write_record_table(GuestImage& image, const std::vector<std::uint16_t>& ids,
                                 const std::vector<SoundDefinitionSpec>& definitions) {
    // Plain ids become 12-byte records with zeros after the id, the same size as a definition, so
    // both kinds can be sorted into one table.
    std::vector<std::array<std::uint8_t, 12>> records;
    for (std::uint16_t id : ids) records.push_back({static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(id)});
    for (const SoundDefinitionSpec& d : definitions) records.push_back(definition_bytes(d));
    // The key is the big-endian id in the first two bytes. std::sort is not stable, so records
    // with the same id may end up in either order.
    std::sort(records.begin(), records.end(),
              [](const auto& a, const auto& b) { return (a[0] << 8 | a[1]) < (b[0] << 8 | b[1]); });
    const std::uint32_t at = image.u16(static_cast<std::uint16_t>(records.size()));
    image.u16(0);
    for (const auto& record : records) image.bytes(record);
    return at;
}

}  // namespace

// Each record starts with its own length, which leads to the next one. The header is 8 bytes, or
// 12 with keymaps, so 5 data bytes without a keymap give 13, padded to a length of 16.
std::uint32_t write_item_chain(GuestImage& image, const std::vector<SoundDataItem>& items, bool keymaps) {
    const std::uint32_t first = image.here();
    for (const SoundDataItem& item : items) {
        // The length is unknown until the data and padding are written, so a 0 holds its place and
        // is patched at the end of the loop body.
        const std::uint32_t record = image.u32(0);
        image.u16(item.id);
        image.u16(0);
        if (keymaps) {
            image.u16(0);
            image.u16(item.parameter);
        }
        image.bytes(item.data);
        image.align(4);
        image.patch_u32(record, image.here() - record);
    }
    // The -1 stands where the next record's length would be and ends the chain. An empty chain is
    // this word alone.
    image.s32(-1);
    return first;
}

// The four offsets count from the directory's own start, so the first chain, right behind the
// 16-byte header, has offset 16. Only table 3 uses the longer keymap header.
std::uint32_t write_directory(GuestImage& image, const std::array<std::vector<SoundDataItem>, 4>& tables) {
    const std::uint32_t directory = image.here();
    image.zeros(16);
    for (std::uint32_t k = 0; k < 4; ++k) {
        const std::uint32_t chain = write_item_chain(image, tables[k], k == 3);
        image.patch_u32(directory + 4 * k, chain - directory);
    }
    return directory;
}

// A group's sections are appended behind its fixed part and belong to its length, so the next
// record starts only after all of them.
std::uint32_t write_group_chain(GuestImage& image, const std::vector<SoundGroup>& groups) {
    const std::uint32_t first = image.here();
    for (const SoundGroup& g : groups) {
        const std::uint32_t record = image.here();
        image.zeros(kGroupRecordBytes);
        image.patch_u16(record + 4, g.id);
        image.patch_u16(record + 6, g.kind);
        // Offsets count from 8 bytes into the record, not from its start: the first list, at
        // record + 0x28, is stored as 0x20. The argument is evaluated first, so the section is
        // already in the image when its field is patched.
        auto section = [&](std::uint32_t field, std::uint32_t at) {
            image.patch_u32(record + field, at - (record + 8));
        };
        section(0x08, write_id_list(image, g.scripts));
        section(0x0C, write_id_list(image, g.samples));
        section(0x10, write_id_list(image, g.table1));
        section(0x14, write_id_list(image, g.table2));
        section(0x18, write_id_list(image, g.table3));
        // The field at 0x1C has two meanings: instruments for kind 0, sound records for kind 1.
        // For other kinds the fields from 0x1C on stay 0.
        if (g.kind == 0) {
            section(0x1C, write_program_table(image, g.instruments));
            section(0x20, write_program_table(image, g.drums));
            section(0x24, write_song_entries(image, g.songs));
        } else if (g.kind == 1) {
            section(0x1C, write_record_table(image, g.records, g.definitions));
        }
        image.align(4);
        image.patch_u32(record, image.here() - record);
    }
    image.s32(-1);
    return first;
}

std::uint32_t write_sample_table(GuestImage& image, const std::vector<SampleRecordSpec>& samples) {
    const std::uint32_t at = image.here();
    for (const SampleRecordSpec& s : samples) {
        image.u16(s.id);
        image.u16(0);
        // The offset is signed so that data below the sample base can be reached; write_sound_bank
        // passes the data address minus that base.
        image.s32(s.offset);
        image.u32(0);
        image.u32(s.word0);
        // The format takes the top byte and the end the low 24 bits: format 1 with end 0x1234
        // gives 0x01001234. The mask stops a large end from changing the format.
        image.u32((static_cast<std::uint32_t>(s.format) << 24) | (s.end & 0x00FFFFFFu));
        image.u32(s.loop_start);
        image.u32(s.loop_length);
    }
    image.u16(kEnd16);
    // The end record is padded to the full 28 bytes, like the records before it.
    image.zeros(kSampleRecordBytes - 2);
    return at;
}

// All events are built on these four bytes, with the delta big-endian. The top bits of status and
// data tell the kinds apart, so each helper sets or clears them on purpose.
SongEvents& SongEvents::raw(std::uint16_t delta, std::uint8_t status, std::uint8_t data) {
    bytes_.push_back(static_cast<std::uint8_t>(delta >> 8));
    bytes_.push_back(static_cast<std::uint8_t>(delta));
    bytes_.push_back(status);
    bytes_.push_back(data);
    return *this;
}
// This is the one event of 6 bytes, as the duration follows. Note and velocity must stay below
// 0x80 or the start looks like another event; note 0 with velocity 0 starts like rest().
SongEvents& SongEvents::note(std::uint16_t delta, std::uint8_t note, std::uint8_t velocity, std::uint16_t duration) {
    raw(delta, note, velocity);
    bytes_.push_back(static_cast<std::uint8_t>(duration >> 8));
    bytes_.push_back(static_cast<std::uint8_t>(duration));
    return *this;
}
SongEvents& SongEvents::program(std::uint16_t delta, std::uint8_t program) {
    return raw(delta, static_cast<std::uint8_t>(0x80 | program), 0);
}
// The value goes into the status byte and the controller into the data byte: controller 7 with
// value 100 gives E4 87. Both must fit in 7 bits.
SongEvents& SongEvents::controller(std::uint16_t delta, std::uint8_t controller, std::uint8_t value) {
    return raw(delta, static_cast<std::uint8_t>(0x80 | value), static_cast<std::uint8_t>(0x80 | controller));
}
// The data byte 1 has its top bit clear, which sets this event apart from controller(), and it
// differs from the 0 that program() writes.
SongEvents& SongEvents::controller130(std::uint16_t delta, std::uint8_t value) {
    return raw(delta, static_cast<std::uint8_t>(0x80 | value), 1);
}
SongEvents& SongEvents::marker(std::uint16_t delta) { return raw(delta, 0x80, 0x80 | 104); }
SongEvents& SongEvents::rest(std::uint16_t delta) { return raw(delta, 0, 0); }
// Controller 127 with value 127 would give these same two bytes, so that pair cannot be used as an
// ordinary event.
SongEvents& SongEvents::end(std::uint16_t delta) { return raw(delta, 0xFF, 0xFF); }

// A delta below 0x80 takes one byte. A larger one takes two with the top bit set as a flag, so 300
// (0x12C) becomes 81 2C; the limit is 0x7FFF.
ControllerStream& ControllerStream::item(std::uint16_t delta, std::int32_t change, bool wide) {
    if (delta < 0x80) {
        bytes_.push_back(static_cast<std::uint8_t>(delta));
    } else {
        bytes_.push_back(static_cast<std::uint8_t>(0x80 | (delta >> 8)));
        bytes_.push_back(static_cast<std::uint8_t>(delta));
    }
    // Changes are two's complement cut to 7 or 15 bits, with the top bit marking the wide form.
    // Narrow holds -64 to 63, with -1 as 7F; a wide -200 is FF 38.
    if (!wide) {
        bytes_.push_back(static_cast<std::uint8_t>(change & 0x7F));
    } else {
        const std::uint32_t value = 0x8000u | (static_cast<std::uint32_t>(change) & 0x7FFFu);
        bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
        bytes_.push_back(static_cast<std::uint8_t>(value));
    }
    return *this;
}
// In the place of a delta, 80 00 would be a two-byte 0, which item() never writes because small
// deltas take one byte. The end can therefore not be mistaken for an item.
ControllerStream& ControllerStream::end() {
    bytes_.push_back(0x80);
    bytes_.push_back(0x00);
    return *this;
}

// Every stored offset counts from base. The header and both tables are reserved as zeros first,
// then patched as each part lands, so an offset left at 0 means that the part is absent.
std::uint32_t write_song(GuestImage& image, const SongSpec& song) {
    const std::uint32_t base = image.here();
    image.zeros(0x18);
    image.patch_u32(base + 0x10, song.tempo);
    image.patch_u32(base + 0x14, song.loop_time);
    const std::uint32_t slot_table = image.zeros(64 * 4);
    image.patch_u32(base + 0x00, slot_table - base);
    const std::uint32_t pattern_table = image.zeros(static_cast<std::uint32_t>(song.patterns.size()) * 4 + 4);
    image.patch_u32(base + 0x04, pattern_table - base);
    const std::uint32_t channels = image.here();
    for (std::uint8_t c : song.channels) image.u8(c);
    image.patch_u32(base + 0x08, channels - base);
    // Without a tempo map the offset at 0x0C stays 0. With one, the pairs end with a time of
    // 0xFFFFFFFF.
    if (!song.tempo_map.empty()) {
        const std::uint32_t map = image.here();
        for (const auto& [time, tempo] : song.tempo_map) {
            image.u32(time);
            image.u32(tempo);
        }
        image.u32(0xFFFFFFFFu);
        image.u32(0);
        image.patch_u32(base + 0x0C, map - base);
    }
    for (const auto& [slot, entries] : song.slots) {
        // A slot of 64 or more would be patched past the slot table, into the pattern table behind
        // it. The throw leaves the parts written so far in the image.
        if (slot >= 64) throw std::out_of_range("A song has 64 slots.");
        const std::uint32_t list = image.here();
        for (const PatternListEntrySpec& e : entries) {
            image.u32(e.start);
            image.u8(e.program);
            image.u8(e.volume);
            image.u16(0);
            image.u16(e.pattern);
            // Pattern 0xFFFE marks a jump, whose 16-bit target takes the place of the two offset
            // bytes, so an entry is 12 bytes either way. No closing entry is added; the list holds
            // just what the spec gives.
            if (e.pattern == 0xFFFE) {
                image.u16(e.jump);
            } else {
                image.u8(static_cast<std::uint8_t>(e.note_offset));
                image.u8(static_cast<std::uint8_t>(e.velocity_offset));
            }
        }
        image.patch_u32(slot_table + 4 * slot, list - base);
    }
    for (std::size_t n = 0; n < song.patterns.size(); ++n) {
        const PatternSpec& p = song.patterns[n];
        const std::uint32_t pattern = image.u32(0);
        image.u32(0);
        image.u32(0);
        image.bytes(p.events.bytes());
        image.patch_u32(pattern_table + 4 * static_cast<std::uint32_t>(n), pattern - base);
        // The bend and modulation streams follow the events, and their offsets go into the second
        // and third header words. An empty stream leaves its word 0.
        if (!p.bend.empty()) image.patch_u32(pattern + 4, image.bytes(p.bend) - base);
        if (!p.modulation.empty()) image.patch_u32(pattern + 8, image.bytes(p.modulation) - base);
        // Events and streams can have any length, so the next pattern's header words need this
        // padding.
        image.align(4);
    }
    return base;
}

// Bits fill each 32-bit word from its lowest bit up, the value's lowest bit first, and a value may
// run on into the next word. Bits of the value above the given width are dropped.
void StreamBitWriter::put(std::uint32_t value, int bits) {
    for (int i = 0; i < bits; ++i, ++bits_) {
        if (bits_ % 32 == 0) words_.push_back(0);
        words_.back() |= ((value >> i) & 1u) << (bits_ % 32);
    }
}

// The flag bit 1 marks silence, and the count is stored less one to fit 1 to 16 blocks in 4 bits.
// Five blocks give 1 | 4 << 1 = 9. A count of 0 would wrap and read as 16.
void put_silence_run(StreamBitWriter& writer, std::uint32_t blocks) {
    writer.put(1, 1);
    writer.put(blocks - 1, 4);
}

// The order and widths must match unpack_standard_frame. With 13 pulses per subframe, a frame
// takes 36 + 4 * 56 = 260 bits.
void put_speech_frame(StreamBitWriter& writer, const game::SpeechFrame& frame) {
    for (std::size_t i = 0; i < 8; ++i) writer.put(static_cast<std::uint32_t>(frame.larc[i]), kLarBits[i]);
    for (std::size_t j = 0; j < 4; ++j) {
        writer.put(static_cast<std::uint32_t>(frame.nc[j]), 7);
        writer.put(static_cast<std::uint32_t>(frame.bc[j]), 2);
        writer.put(static_cast<std::uint32_t>(frame.mc[j]), 2);
        writer.put(static_cast<std::uint32_t>(frame.xmaxc[j]), 6);
        for (std::int16_t pulse : frame.xmc[j]) writer.put(static_cast<std::uint32_t>(pulse), 3);
    }
}

// The flag bit 0 marks speech, and 7 bits hold the frame count less one, so a run has 1 to 128
// frames. An empty list would be stored as 128 with no frames behind it.
void put_speech_run(StreamBitWriter& writer, const std::vector<game::SpeechFrame>& frames) {
    writer.put(0, 1);
    writer.put(static_cast<std::uint32_t>(frames.size() - 1), 7);
    for (const game::SpeechFrame& frame : frames) put_speech_frame(writer, frame);
}

// The image at base 0 serves as a plain big-endian buffer. The third word is the whole length in
// words, its own three included, so a stream of 10 words stores 13.
std::vector<std::uint8_t> recording_bytes(std::uint16_t blocks, const StreamBitWriter& stream) {
    GuestImage image(0);
    image.u32(0);
    image.u32(static_cast<std::uint32_t>(blocks) << 16);
    image.u32(3 + static_cast<std::uint32_t>(stream.words().size()));
    for (std::uint32_t word : stream.words()) image.u32(word);
    return image.bytes();
}

std::vector<std::uint8_t> stream_bank_bytes(const std::vector<std::uint32_t>& entries) {
    GuestImage image(0);
    image.u32(static_cast<std::uint32_t>(entries.size()));
    for (std::uint32_t entry : entries) image.u32(entry);
    return image.bytes();
}

// Standard frames are packed highest bit first, the reverse of StreamBitWriter, so a frame has to
// be unpacked here before put_speech_frame can write it. Reading starts after the 4-bit signature
// and covers 260 bits, so frame must point to 33 readable bytes.
game::SpeechFrame unpack_standard_frame(const std::uint8_t* frame) {
    std::uint32_t bit = 4;
    auto take = [&](int bits) {
        std::uint32_t value = 0;
        for (int i = 0; i < bits; ++i, ++bit) value = (value << 1) | ((frame[bit / 8] >> (7 - bit % 8)) & 1u);
        return static_cast<std::int16_t>(value);
    };
    game::SpeechFrame parsed;
    for (std::size_t i = 0; i < 8; ++i) parsed.larc[i] = take(kLarBits[i]);
    for (std::size_t j = 0; j < 4; ++j) {
        parsed.nc[j] = take(7);
        parsed.bc[j] = take(2);
        parsed.mc[j] = take(2);
        parsed.xmaxc[j] = take(6);
        for (std::int16_t& pulse : parsed.xmc[j]) pulse = take(3);
    }
    return parsed;
}

}  // namespace test_support
