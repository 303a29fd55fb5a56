// The first synchronisation after start-up loads the live table from the save data (through the
// game flow's reader) and moves the picture by the offsets of settings 19 and 20; every later
// one writes the live table back through the game flow's writer. Settings 21 to 24 and 26 to 31
// are bytes of the save data's settings block (setting 25 has none). Writing a value that is
// already stored does nothing; a changed byte recomputes the block's checksum and asks for the
// 20 bytes from the checksum on to be saved. A save link whose records are not in guest RAM, or
// whose save data is not loaded, reads as 0 and takes no writes.
#include "game/ui/settings_sync.h"

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/save_entry_records.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kPictureOffsetX = 19;
constexpr std::uint32_t kPictureOffsetY = 20;

// The settings block of the save data.
constexpr std::uint32_t kChecksum = 0x48;
constexpr std::uint32_t kChecksummed = 0x4C;
constexpr std::uint32_t kChecksummedBytes = 16;
constexpr std::uint32_t kSavedBytes = 20;
constexpr std::uint32_t kFirstBlockSetting = 21;
constexpr std::uint32_t kSettingsFrom21 = 0x50;  // settings 21..24
constexpr std::uint32_t kSettingWithoutByte = 25;
constexpr std::uint32_t kSettingsFrom26 = 0x54;  // settings 26..31
constexpr std::uint32_t kLastBlockSetting = 31;

std::uint32_t guest_word(const std::uint8_t* rdram, std::uint32_t address) {
    return runtime::guest_ram_bytes_from(address) >= 4 ? mem_u32(rdram, address) : 0;
}

struct SaveRecords {
    std::uint32_t entry = 0;  // the SaveEntry
    std::uint32_t data = 0;   // its loaded save data, 0 = none
};

SaveRecords save_records(const std::uint8_t* rdram, std::uint32_t link) {
    const std::uint32_t entry = guest_word(rdram, link);
    if (runtime::guest_ram_bytes_from(entry) <= save_entry::kSaveData) return {};
    const std::uint32_t data = guest_word(rdram, guest_word(rdram, entry + save_entry::kSaveData));
    if (runtime::guest_ram_bytes_from(data) < kChecksum + kSavedBytes) return {entry, 0};
    return {entry, data};
}

// The byte of setting `n` in the settings block, or 0 for a setting without one.
std::uint32_t setting_byte(std::uint32_t n) {
    if (n >= kFirstBlockSetting && n < kSettingWithoutByte) return kSettingsFrom21 + (n - kFirstBlockSetting);
    if (n > kSettingWithoutByte && n <= kLastBlockSetting) return kSettingsFrom26 + (n - kSettingWithoutByte - 1);
    return 0;
}

std::int8_t live_setting(const std::uint8_t* rdram, std::uint32_t n) {
    return runtime::mem_s8(rdram, g_settings.address + n);
}

}  // namespace

void settings_sync(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t link = runtime::arg_u32(rdram, ctx, 0);
    if (runtime::mem_u8(rdram, g_settings_sync_flag.address) != 0) {
        for (std::uint32_t n = 0; n < kLiveSettings; ++n) {
            GuestCall(rdram, ctx).u32(link).u32(n).s32(live_setting(rdram, n)).call(routine::audio_bus_mix);
        }
        return;
    }
    runtime::write_u8(rdram, g_settings_sync_flag.address, 1);
    for (std::uint32_t n = 0; n < kLiveSettings; ++n) {
        const std::uint32_t value = GuestCall(rdram, ctx).u32(link).u32(n).call(routine::reverb_setup);
        runtime::write_u8(rdram, g_settings.address + n, static_cast<std::uint8_t>(value));
    }
    GuestCall(rdram, ctx)
        .s32(live_setting(rdram, kPictureOffsetX))
        .s32(live_setting(rdram, kPictureOffsetY))
        .call(routine::video_screen_offset_set);
}

void voice_stop_2(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t n = static_cast<std::uint32_t>(ctx->r[runtime::kA0]) & 0xFFu;
    const auto value = static_cast<std::int8_t>(ctx->r[runtime::kA2]);
    const std::uint32_t offset = setting_byte(n);
    if (offset == 0) return;
    const SaveRecords records = save_records(rdram, static_cast<std::uint32_t>(ctx->r[runtime::kT0]));
    if (records.data == 0) return;
    if (runtime::mem_s8(rdram, records.data + offset) == value) return;
    runtime::write_u8(rdram, records.data + offset, static_cast<std::uint8_t>(value));
    const std::uint32_t checksum = GuestCall(rdram, ctx)
                                       .u32(records.data + kChecksummed)
                                       .u32(kChecksummedBytes)
                                       .call(routine::format_string_parse);
    runtime::write_u32(rdram, records.data + kChecksum, checksum);
    GuestCall(rdram, ctx)
        .u32(mem_u32(rdram, records.entry + save_entry::kNoteHandle))
        .u32(records.data + kChecksum)
        .u32(kSavedBytes)
        .call(routine::pak_note_request_save);
}

void func_800B4B00(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t offset = setting_byte(runtime::arg_u32(rdram, ctx, 1) & 0xFFu);
    const SaveRecords records = save_records(rdram, runtime::arg_u32(rdram, ctx, 0));
    runtime::return_s32(ctx, offset != 0 && records.data != 0 ? runtime::mem_s8(rdram, records.data + offset) : 0);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kSettingsSyncRows[] = {
    {routine::voice_stop_2, voice_stop_2, 0},
    {routine::func_800B4B00, func_800B4B00, 0},
    {routine::settings_sync, settings_sync, 0},
};

}  // namespace

runtime::GuestFunctionRows settings_sync_rows() { return kSettingsSyncRows; }

}  // namespace game
