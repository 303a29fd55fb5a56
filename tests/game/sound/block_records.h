/*
 * Turns a record index and a field offset into a checked big-endian read from a byte vector. Wider
 * reads are built from single bytes, and entry reads first add the entry's place within the
 * record.
 */
#pragma once
// Reading the SoundBlockRecords of a submitted command list, field by field, from the bytes
// the audio task would read (big-endian guest order).
#include <cstdint>
#include <vector>

#include "game/sound/sound_records.h"

namespace sound_test {

// Keeps a reference to the list, not a copy, so the vector must outlive the view.
class BlockView {
public:
    BlockView(const std::vector<std::uint8_t>& list, std::uint32_t index)
        : bytes_(list), base_(index * game::SoundBlockRecord::kSize) {}

    std::uint16_t entries() const { return u16(0x00); }
    std::uint16_t delay_position() const { return u16(0x02); }
    std::uint32_t reset_mask() const { return u32(0x04); }
    std::uint32_t synth_state() const { return u32(0x08); }
    std::uint32_t delay_effect() const { return u32(0x0C); }

    // Entry fields by offset.
    std::uint32_t entry_u32(std::uint32_t entry, std::uint32_t offset) const { return u32(entry_at(entry) + offset); }
    std::uint16_t entry_u16(std::uint32_t entry, std::uint32_t offset) const { return u16(entry_at(entry) + offset); }
    std::uint8_t entry_u8(std::uint32_t entry, std::uint32_t offset) const { return u8(entry_at(entry) + offset); }
    // Starts are words from offset 0 and steps from 0x10, so k runs from 0 to 3: k = 2 reads 0x08
    // and 0x18.
    std::int32_t gain_start(std::uint32_t entry, std::uint32_t k) const {
        return static_cast<std::int32_t>(entry_u32(entry, 4 * k));
    }
    std::int32_t gain_step(std::uint32_t entry, std::uint32_t k) const {
        return static_cast<std::int32_t>(entry_u32(entry, 0x10 + 4 * k));
    }

private:
    std::uint32_t entry_at(std::uint32_t entry) const {
        return game::SoundBlockRecord::kEntries + game::SoundVoiceEntry::kSize * entry;
    }
    // at() throws std::out_of_range when the index or offset passes the list's end.
    std::uint8_t u8(std::uint32_t offset) const { return bytes_.at(base_ + offset); }
    std::uint16_t u16(std::uint32_t offset) const {
        // High byte first: 0x12, 0x34 gives 0x1234 on any host.
        return static_cast<std::uint16_t>((u8(offset) << 8) | u8(offset + 1));
    }
    std::uint32_t u32(std::uint32_t offset) const {
        return (static_cast<std::uint32_t>(u16(offset)) << 16) | u16(offset + 2);
    }

    const std::vector<std::uint8_t>& bytes_;
    std::uint32_t base_;
};

}  // namespace sound_test
