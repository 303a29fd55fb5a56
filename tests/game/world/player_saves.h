#pragma once
// Players with saves for the world's records tests: each player's record names its port, the
// port's cell holds a profile, the profile's data cell holds a SaveData block. A player can be
// given a save on a pak note, or no loaded data at all.
#include <cstdint>
#include <vector>

#include "game/core_services/player_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/system_services/pak_saves/save_records.h"
#include "runtime/base/guest_memory.h"

namespace world_test {

// Guest bytes by guest address (guest memory is not laid out byte for byte on the host).
inline void fill(std::uint8_t* rdram, std::uint32_t address, std::uint32_t count, std::uint8_t value) {
    for (std::uint32_t i = 0; i < count; ++i) runtime::write_u8(rdram, address + i, value);
}
inline std::vector<std::uint8_t> bytes(const std::uint8_t* rdram, std::uint32_t address, std::uint32_t count) {
    std::vector<std::uint8_t> out(count);
    for (std::uint32_t i = 0; i < count; ++i) out[i] = runtime::mem_u8(rdram, address + i);
    return out;
}

class PlayerSaves {
public:
    static constexpr std::uint32_t kProfiles = 0x80300000u;
    static constexpr std::uint32_t kDataCells = 0x80300800u;
    static constexpr std::uint32_t kSaveData = 0x80310000u;
    static constexpr std::uint32_t kNoteHandle = 0x80144C60u;

    explicit PlayerSaves(std::uint8_t* rdram) : rdram_(rdram) {}

    static constexpr std::uint32_t cell(std::uint32_t port) { return game::g_port_profile_ptrs.address + 4 * port; }
    static constexpr std::uint32_t profile(std::uint32_t port) { return kProfiles + 0x100 * port; }
    static constexpr std::uint32_t data(std::uint32_t port) { return kSaveData + 0x1000 * port; }

    // `count` players on ports 0..count-1, each with loaded data, none on a pak; `linked`: each
    // player record already names its port's cell (as the race end leaves them).
    void players(std::int16_t count, bool linked = false) {
        runtime::write_u16(rdram_, game::g_player_count.address, static_cast<std::uint16_t>(count));
        for (std::uint32_t p = 0; p < static_cast<std::uint32_t>(count); ++p) {
            const std::uint32_t record = game::player_record(p);
            runtime::write_u8(rdram_, record + game::player_field::kIndex, static_cast<std::uint8_t>(p));
            runtime::write_u8(rdram_, record + game::player_field::kPort, static_cast<std::uint8_t>(p));
            runtime::write_u32(rdram_, record + game::player_field::kSaveContext, linked ? cell(p) : 0);
            runtime::write_u32(rdram_, cell(p), profile(p));
            runtime::write_u32(rdram_, profile(p) + game::save_profile::kDataCell, kDataCells + 4 * p);
            runtime::write_u32(rdram_, kDataCells + 4 * p, data(p));
        }
    }
    void on_pak(std::uint32_t port) {
        runtime::write_u32(rdram_, profile(port) + game::save_profile::kNoteHandle, kNoteHandle + 4 * port);
    }
    void without_data(std::uint32_t port) {
        runtime::write_u32(rdram_, profile(port) + game::save_profile::kDataCell, 0);
    }

private:
    std::uint8_t* rdram_;
};

}  // namespace world_test
