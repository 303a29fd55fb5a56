// A player's save data is kept valid section by section: whoever changes a payload recomputes
// that section's checksum and hands the changed range to the note service, which marks the
// 32-byte blocks it touches for the next flush. So a settings change costs one or two blocks on
// the pak, never the whole note, and the copy in memory is always the current one.
//
// The check of freshly loaded data runs twice: once to find out, once with the repair flag.
// The repair rebuilds each damaged section in place (header checksum recomputed, settings from
// the live table, controls from their defaults, rows from the game's row defaults, everything
// else cleared) and queues it; only a wrong version discards the note. The settings and row
// writers store and re-checksum only the bytes that differ, so a section whose checksum word
// alone was damaged would keep it for ever; the repair therefore stores and queues the
// recomputed checksum after the writers ran, and the second check of the next load passes.
#include "game/flow/save_data.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>

#include "game/flow/register_arguments.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/memory/game_strings.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kChecksumBytes = 4;
constexpr std::uint32_t kSavedSettings = 21;
constexpr std::uint32_t kControlCodes = 10;
constexpr std::array<std::uint8_t, kControlCodes> kDefaultControlCodes{1, 2, 19, 9, 15, 16, 14, 8, 13, 7};

// A section: its checksum word's offset in the data and its payload's length.
struct Section {
    std::uint32_t offset;
    std::uint32_t payload;
    std::uint32_t bytes() const { return kChecksumBytes + payload; }
};
// Equal sections one after another.
struct SectionRun {
    Section first;
    std::uint32_t count;
    std::uint32_t stride;
    Section at(std::uint32_t i) const { return {first.offset + stride * i, first.payload}; }
};

constexpr Section kHeader{save_data::kHeaderChecksum, 24};
constexpr Section kSettings{save_data::kSettingsChecksum, kSavedSettings};
constexpr Section kControls{save_data::kControlsChecksum, kControlsBytes};
constexpr std::array<Section, 4> kTypeBlocks{{
    {save_data::kRaceBlock, 16},
    {save_data::kBlock6To13, 12},
    {save_data::kBlock14To17, 16},
    {save_data::kBlock18, 8},
}};
// The sections a damaged copy of is cleared, in the order they are examined. Track records
// 19..24 are not examined: their writers re-checksum them whenever they change them.
constexpr std::array<SectionRun, 6> kClearedSections{{
    {{save_data::kTrackRecords0To5, 92}, 6, 96},
    {{save_data::kTrackRecords14To17, 60}, 4, 64},
    {{save_data::kTrackRecords6To13, 8}, 8, 12},
    {{save_data::kTrackRecord18, 20}, 1, 24},
    {{save_data::kEntries, 24}, 4, 28},
    {{save_data::kBlock, 72}, 1, 76},
}};
constexpr SectionRun kRowSections{{save_data::kRows, kSaveRowColumns}, kSaveRows, kSaveRowBytes};
constexpr std::uint32_t kEntryCount = 4;

// Where the progress mask lies in a track record's payload.
constexpr std::uint32_t kWideRecordMask = 88;
constexpr std::uint32_t kNarrowRecordMask = 56;
constexpr std::uint32_t kMaskBytes = 2;
constexpr std::uint32_t kLateRecordsFirst = 19;
constexpr std::uint32_t kLastTrackRecord = 24;

// Track record `n` (a track number 0..24); none for a larger number.
std::optional<Section> track_record(std::uint32_t n) {
    if (n <= 5) return Section{save_data::kTrackRecords0To5 + 96 * n, 92};
    if (n <= 13) return Section{save_data::kTrackRecords6To13 + 12 * (n - 6), 8};
    if (n <= 17) return Section{save_data::kTrackRecords14To17 + 64 * (n - 14), 60};
    if (n == 18) return Section{save_data::kTrackRecord18, 20};
    if (n <= kLastTrackRecord) return Section{save_data::kTrackRecords19To24 + 96 * (n - kLateRecordsFirst), 92};
    return std::nullopt;
}

// The game's per-row defaults: a signed byte table per column for columns 0..9, and two
// per-row factors for columns 10 and 11 (the vehicles' front and rear scales), stored as
// 100 x factor - 75.
constexpr std::array<std::uint32_t, 10> kRowDefaultTables{
    kRowDefaultsColumn0, kRowDefaultsColumn1, kRowDefaultsColumn2, kRowDefaultsColumn3, kRowDefaultsColumn4,
    kRowDefaultsColumn5, kRowDefaultsColumn6, kRowDefaultsColumn7, kRowDefaultsColumn8, kRowDefaultsColumn9,
};
constexpr std::array<std::uint32_t, 2> kRowDefaultFactors{kFrontScales, kRearScales};

std::uint8_t row_default(const std::uint8_t* rdram, std::uint32_t row, std::uint32_t column) {
    if (column < kRowDefaultTables.size()) return mem_u8(rdram, kRowDefaultTables[column] + row);
    const float factor = runtime::mem_f32(rdram, kRowDefaultFactors[column - kRowDefaultTables.size()] + 4 * row);
    const float scaled = 100.0f * factor - 75.0f;
    return static_cast<std::uint8_t>(
        runtime::guest_convert_to_s32(static_cast<double>(scaled), runtime::GuestRoundingMode::TowardZero));
}

std::uint32_t note_handle(const std::uint8_t* rdram, std::uint32_t context) {
    const std::uint32_t profile = save_profile_of(rdram, context);
    return profile != 0 ? mem_u32(rdram, profile + save_profile::kNoteHandle) : 0;
}

void store_checksum(std::uint8_t* rdram, std::uint32_t data, const Section& section) {
    write_u32(rdram, data + section.offset,
              save_checksum(rdram, data + section.offset + kChecksumBytes, section.payload));
}

bool section_valid(const std::uint8_t* rdram, std::uint32_t data, const Section& section) {
    return mem_u32(rdram, data + section.offset) ==
           save_checksum(rdram, data + section.offset + kChecksumBytes, section.payload);
}

void copy_bytes(std::uint8_t* rdram, std::uint32_t destination, std::uint32_t source, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) write_u8(rdram, destination + i, mem_u8(rdram, source + i));
}

void set_table_byte(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t context, std::uint32_t row,
                    std::uint32_t column, std::uint8_t value) {
    GuestCall(rdram, ctx).u32(context).u32(row).u32(column).u32(value).call(routine::save_table_byte_set);
}

// One byte of the checksum: its low three bits choose the operation. A byte whose low bits
// are 5 is odd, so the division never divides by 0.
std::uint32_t checksum_step(std::uint32_t sum, std::uint32_t b) {
    switch (b & 7) {
        case 0:
            return sum - b;
        case 1:
            return sum | b;
        case 2:
            return sum & b;
        case 3:
            return sum ^ b;
        case 4:
            return sum * b;
        case 5:
            return sum / b;
        default:
            return sum + b;
    }
}

// b^n modulo 2^32 for each byte b whose low bits are 4 (row b / 8) and n up to 16: such a byte
// holds a factor 4, so its sixteenth power and every later one is 0.
constexpr auto kProductPowers = [] {
    std::array<std::array<std::uint32_t, 17>, 32> powers{};
    for (std::uint32_t row = 0; row < powers.size(); ++row) {
        std::uint32_t power = 1;
        for (std::uint32_t n = 0; n < powers[row].size(); ++n) {
            powers[row][n] = power;
            power *= 8 * row + 4;
        }
    }
    return powers;
}();

// `n` checksum steps of the same byte, as one: the sum and difference scale with the count, an
// or, an and and an even number of exclusive ors repeat nothing, the product is by the byte's
// n-th power, and the quotient stops changing once it reaches 0 (a quotient by a byte of at
// least 5 reaches 0 within fourteen). A recording's bytes choose the operation at random, so
// every operation but the division is worked out and the one the byte names is picked: a
// branch on it would be mispredicted on most runs.
std::uint32_t checksum_run(std::uint32_t sum, std::uint32_t b, std::uint32_t n) {
    const std::uint32_t operation = b & 7;
    if (operation == 5) {
        for (std::uint32_t k = 0; k < n && sum != 0; ++k) sum /= b;
        return sum;
    }
    const std::uint32_t scaled = n * b;
    const std::uint32_t flip = (n & 1) != 0 ? b : 0;
    const std::uint32_t power = kProductPowers[b >> 3][std::min(n, std::uint32_t{16})];
    const std::array<std::uint32_t, 8> results = {
        sum - scaled, sum | b, sum & b, sum ^ flip, sum * power, sum, sum + scaled, sum + scaled,
    };
    return results[operation];
}

// For each byte of `word` that is not 0, its top bit; the other bits clear.
std::uint64_t nonzero_bytes(std::uint64_t word) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    return (((word & kLow7) + kLow7) | word) & ~kLow7;
}

// One run of save_data_validate over the data of a profile that has data.
class SaveDataCheck {
public:
    SaveDataCheck(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t context, bool repair)
        : rdram_(rdram),
          ctx_(ctx),
          context_(context),
          profile_(save_profile_of(rdram, context)),
          data_(save_data_of(rdram, context)),
          repair_(repair) {}

    std::uint32_t run() {
        // The loaders set the data cell first; a profile without data has nothing to check.
        if (data_ == 0) return 0;
        if (mem_u8(rdram_, data_ + save_data::kVersion) != kSaveDataVersion) {
            if (repair_) {
                GuestCall(rdram_, ctx_).u32(note_handle(rdram_, context_)).call(routine::pak_note_delete);
                return 0;
            }
            bad_ = true;
        }
        check_header();
        check_settings();
        check_controls();
        for (const Section& block : kTypeBlocks) check_cleared(block);
        for (const SectionRun& run : kClearedSections) {
            for (std::uint32_t i = 0; i < run.count; ++i) check_cleared(run.at(i));
        }
        for (std::uint32_t row = 0; row < kRowSections.count; ++row) check_row(row);
        return bad_ ? 1 : 0;
    }

private:
    // Whether the section is damaged and is to be rebuilt; a damaged one sets the flag.
    bool needs_repair(const Section& section) {
        if (section_valid(rdram_, data_, section)) return false;
        bad_ = true;
        return repair_;
    }

    void queue(std::uint32_t offset, std::uint32_t bytes) { queue_save(rdram_, ctx_, context_, data_ + offset, bytes); }

    void check_header() {
        if (!needs_repair(kHeader)) return;
        store_checksum(rdram_, data_, kHeader);
        queue(kHeader.offset, kChecksumBytes);
    }

    void check_settings() {
        if (!needs_repair(kSettings)) return;
        for (std::uint32_t n = 0; n < kSavedSettings; ++n) {
            GuestCall(rdram_, ctx_)
                .u32(context_)
                .u32(n)
                .s32(runtime::mem_s8(rdram_, g_settings.address + n))
                .call(routine::audio_bus_mix);
        }
        store_checksum(rdram_, data_, kSettings);
        queue(kSettings.offset, kChecksumBytes);
    }

    void check_controls() {
        if (!needs_repair(kControls)) return;
        GuestCall(rdram_, ctx_).u32(profile_ + save_profile::kControls).call(routine::controls_defaults_write);
        write_u8(rdram_, profile_ + save_profile::kControlsFlag, 1);
        copy_bytes(rdram_, data_ + save_data::kControls, profile_ + save_profile::kControls, kControlsBytes);
        store_checksum(rdram_, data_, kControls);
        queue(kControls.offset, kControls.bytes());
    }

    void check_cleared(const Section& section) {
        if (!needs_repair(section)) return;
        runtime::fill_guest(rdram_, data_ + section.offset, 0, section.bytes());
        queue(section.offset, section.bytes());
    }

    void check_row(std::uint32_t row) {
        const Section section = kRowSections.at(row);
        if (!needs_repair(section)) return;
        call_with_registers(rdram_, ctx_, routine::save_row_reset, {{runtime::kS1, context_}, {runtime::kS2, row}});
        store_checksum(rdram_, data_, section);
        queue(section.offset, section.bytes());
    }

    std::uint8_t* rdram_;
    GuestCpuContext* ctx_;
    std::uint32_t context_;
    std::uint32_t profile_;
    std::uint32_t data_;
    bool repair_;
    bool bad_ = false;
};

}  // namespace

std::uint32_t save_checksum(const std::uint8_t* rdram, std::uint32_t address, std::uint32_t count) {
    std::uint32_t sum = 0;
    for (std::uint32_t i = 0; i < count; ++i) sum = checksum_step(sum, mem_u8(rdram, address + i));
    return sum;
}

std::uint32_t save_checksum(std::span<const std::uint8_t> bytes) {
    // A recording's planes hold long runs of one byte: each run is taken in one go. The ends of
    // the runs are found eight bytes at a time, by comparing each byte with the next.
    if (bytes.empty()) return 0;
    const std::uint8_t* data = bytes.data();
    const std::size_t last = bytes.size() - 1;
    std::uint32_t sum = 0;
    std::size_t start = 0;  // the first byte of the run being measured
    const auto end_run = [&](std::size_t end) {
        sum = checksum_run(sum, data[start], static_cast<std::uint32_t>(end + 1 - start));
        start = end + 1;
    };
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= last; i += 8) {
            std::uint64_t here = 0;
            std::uint64_t next = 0;
            std::memcpy(&here, data + i, 8);
            std::memcpy(&next, data + i + 1, 8);
            for (std::uint64_t ends = nonzero_bytes(here ^ next); ends != 0; ends &= ends - 1) {
                end_run(i + static_cast<std::size_t>(std::countr_zero(ends) / 8));
            }
        }
    }
    for (; i < last; ++i) {
        if (data[i] != data[i + 1]) end_run(i);
    }
    end_run(last);
    return sum;
}

std::uint32_t save_profile_of(const std::uint8_t* rdram, std::uint32_t context) {
    return context != 0 ? mem_u32(rdram, context) : 0;
}

std::uint32_t save_data_of(const std::uint8_t* rdram, std::uint32_t context) {
    const std::uint32_t profile = save_profile_of(rdram, context);
    if (profile == 0) return 0;
    const std::uint32_t cell = mem_u32(rdram, profile + save_profile::kDataCell);
    return cell != 0 ? mem_u32(rdram, cell) : 0;
}

void queue_save(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t context, std::uint32_t address,
                std::uint32_t bytes) {
    GuestCall(rdram, ctx).u32(note_handle(rdram, context)).u32(address).u32(bytes).call(routine::pak_note_request_save);
}

void commit_section(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t context, std::uint32_t section,
                    std::uint32_t payload) {
    const std::uint32_t data = save_data_of(rdram, context);
    store_checksum(rdram, data, Section{section, payload});
    queue_save(rdram, ctx, context, data + section, kChecksumBytes + payload);
}

std::uint32_t validate_save_data(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t context, bool repair) {
    return call_with_registers(rdram, ctx, routine::save_data_validate, {{runtime::kFp, context}}, repair ? 1 : 0);
}

void format_string_parse(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, save_checksum(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1)));
}

void save_record_commit(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t context = arg_u32(rdram, ctx, 0);
    const std::optional<Section> record = track_record(arg_u32(rdram, ctx, 1) & 0xFF);
    if (record) commit_section(rdram, ctx, context, record->offset, record->payload);
}

void save_record_pair_commit(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t context = arg_u32(rdram, ctx, 0);
    const std::uint32_t number = arg_u32(rdram, ctx, 1);
    const std::uint32_t data = save_data_of(rdram, context);
    // The checksum word and the progress mask are all a progress change touches.
    auto commit_mask = [&](std::uint32_t n, std::uint32_t mask) {
        const Section record = *track_record(n);
        store_checksum(rdram, data, record);
        queue_save(rdram, ctx, context, data + record.offset, 1);
        queue_save(rdram, ctx, context, data + record.offset + kChecksumBytes + mask, kMaskBytes);
    };
    if (number <= 5 || (number >= kLateRecordsFirst && number <= kLastTrackRecord)) {
        const std::uint32_t early = number <= 5 ? number : number - kLateRecordsFirst;
        commit_mask(early, kWideRecordMask);
        commit_mask(early + kLateRecordsFirst, kWideRecordMask);
    } else if (number >= 14 && number <= 17) {
        commit_mask(number, kNarrowRecordMask);
    }
}

void save_entry_commit(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t context = arg_u32(rdram, ctx, 0);
    const std::uint32_t entry = arg_u32(rdram, ctx, 1);
    const SectionRun& entries = kClearedSections[4];
    if (entry < kEntryCount) commit_section(rdram, ctx, context, entries.at(entry).offset, entries.first.payload);
}

void save_block_commit(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const SectionRun& block = kClearedSections[5];
    commit_section(rdram, ctx, arg_u32(rdram, ctx, 0), block.first.offset, block.first.payload);
}

void save_table_byte_set(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t context = arg_u32(rdram, ctx, 0);
    const std::uint32_t row = arg_u32(rdram, ctx, 1) & 0xFF;
    const std::uint32_t column = arg_u32(rdram, ctx, 2) & 0xFF;
    const auto value = static_cast<std::uint8_t>(arg_u32(rdram, ctx, 3));
    if (row >= kSaveRows || column >= kSaveRowColumns) return;
    const std::uint32_t data = save_data_of(rdram, context);
    const Section section = kRowSections.at(row);
    const std::uint32_t byte = data + section.offset + kChecksumBytes + column;
    if (mem_u8(rdram, byte) == value) return;
    write_u8(rdram, byte, value);
    commit_section(rdram, ctx, context, section.offset, section.payload);
}

void save_table_byte_get(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t context = arg_u32(rdram, ctx, 0);
    const std::uint32_t row = arg_u32(rdram, ctx, 1) & 0xFF;
    const std::uint32_t column = arg_u32(rdram, ctx, 2) & 0xFF;
    std::int32_t value = 0;
    if (row < kSaveRows && column < kSaveRowColumns) {
        value = runtime::mem_s8(rdram,
                                save_data_of(rdram, context) + kRowSections.at(row).offset + kChecksumBytes + column);
    }
    runtime::return_s32(ctx, value);
}

void controls_defaults_write(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t destination = arg_u32(rdram, ctx, 0);
    for (std::uint32_t i = 0; i < kControlCodes; ++i) write_u8(rdram, destination + i, kDefaultControlCodes[i]);
}

void save_controls_store(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t context = arg_u32(rdram, ctx, 0);
    const std::uint32_t block = arg_u32(rdram, ctx, 1);
    const std::uint32_t data = save_data_of(rdram, context);
    if (data == 0) return;
    if (mem_compare_of(rdram, block, data + save_data::kControls, kControlsBytes) == 0) return;
    copy_bytes(rdram, save_profile_of(rdram, context) + save_profile::kControls, block, kControlsBytes);
    copy_bytes(rdram, data + save_data::kControls, block, kControlsBytes);
    commit_section(rdram, ctx, context, kControls.offset, kControls.payload);
}

void save_data_validate(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t context = runtime::guest_address(ctx->r[runtime::kFp]);
    const bool repair = mem_u32(rdram, runtime::guest_address(ctx->r[runtime::kSp]) + 4) != 0;
    runtime::return_u32(ctx, SaveDataCheck(rdram, ctx, context, repair).run());
}

void save_row_reset(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const auto context = runtime::guest_address(ctx->r[runtime::kS1]);
    const auto row = runtime::guest_address(ctx->r[runtime::kS2]);
    if (row >= kSaveRows) return;
    for (std::uint32_t column = 0; column < kSaveRowColumns; ++column) {
        set_table_byte(rdram, ctx, context, row, column, row_default(rdram, row, column));
    }
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kSaveDataRows[] = {
    {routine::format_string_parse, format_string_parse, 0},
    {routine::save_table_byte_set, save_table_byte_set, 0},
    {routine::save_row_reset, save_row_reset, 0},
    {routine::controls_defaults_write, controls_defaults_write, 0},
    {routine::save_data_validate, save_data_validate, 0},
    {routine::save_controls_store, save_controls_store, 0},
    {routine::save_entry_commit, save_entry_commit, 0},
    {routine::save_block_commit, save_block_commit, 0},
    {routine::save_record_pair_commit, save_record_pair_commit, 0},
    {routine::save_record_commit, save_record_commit, 0},
    {routine::save_table_byte_get, save_table_byte_get, 0},
};

}  // namespace

runtime::GuestFunctionRows save_data_rows() { return kSaveDataRows; }

}  // namespace game
