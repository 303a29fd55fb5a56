// A whole sound bank for tests: samples, their table, the scripts' directory and one kind-1
// group of definitions, each written by the format writers of sound_data_writer, so the bank
// holds nothing those formats do not.
#include "tests/support/synthetic_game/sound_bank_writer.h"

#include <array>

namespace test_support {

SoundBankLayout write_sound_bank(GuestImage& image, const SoundBankSpec& bank, std::uint32_t sample_base) {
    SoundBankLayout layout;
    std::vector<SampleRecordSpec> records;
    for (const SoundSampleSpec& sample : bank.samples) {
        image.align(8);
        const std::uint32_t data = image.here();
        for (std::int16_t value : sample.samples) image.u16(static_cast<std::uint16_t>(value));
        layout.sample_data[sample.id] = data;
        SampleRecordSpec record{sample.id, static_cast<std::int32_t>(data - sample_base)};
        record.format = 0;
        record.end = static_cast<std::uint32_t>(sample.samples.size());
        record.loop_start = sample.loop_start;
        record.loop_length = sample.loop_length;
        record.word0 = (static_cast<std::uint32_t>(sample.root_note) << 24) | (sample.rate & 0xFFFFFFu);
        records.push_back(record);
    }
    image.align(4);
    layout.sample_table = write_sample_table(image, records);

    std::array<std::vector<SoundDataItem>, 4> tables;
    for (const SoundScriptSpec& script : bank.scripts) {
        SoundDataItem item{script.id, {}};
        for (const ScriptCommandBytes& command : script.commands)
            item.data.insert(item.data.end(), command.begin(), command.end());
        tables[0].push_back(std::move(item));
    }
    layout.directory = write_directory(image, tables);
    // Table 0's items carry their data 8 bytes into each record: walk the chain as the
    // engine does to find them again.
    auto word = [&image](std::uint32_t address) {
        const std::vector<std::uint8_t>& bytes = image.bytes();
        const std::size_t at = address - image.base();
        return static_cast<std::uint32_t>(bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3]);
    };
    std::uint32_t item = layout.directory + word(layout.directory);
    for (const SoundScriptSpec& script : bank.scripts) {
        layout.scripts[script.id] = item + 8;
        item += word(item);
    }

    SoundGroup group{};
    group.id = bank.group_id;
    group.kind = 1;
    for (const SoundScriptSpec& script : bank.scripts) group.scripts.push_back(script.id);
    for (const SoundSampleSpec& sample : bank.samples) group.samples.push_back(sample.id);
    group.definitions = bank.definitions;
    layout.chain = write_group_chain(image, {group});
    return layout;
}

std::vector<std::int16_t> ramp_samples(std::uint32_t count) {
    std::vector<std::int16_t> samples(count);
    for (std::uint32_t i = 0; i < count; ++i) samples[i] = static_cast<std::int16_t>(i * 7 - 16000);
    return samples;
}

}  // namespace test_support
