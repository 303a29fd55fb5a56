// Strings come from the text bank, from the player's Controller Pak notes and from the
// screens' own buffers, so a walk over one never trusts its terminator to be there: it ends
// where guest RAM ends, and a string that starts outside guest RAM is empty.
#include "game/ui/text_encoding.h"
#include "game/shared_facts/runtime_access.h"

#include "runtime/base/guest_memory.h"

namespace game {

bool is_two_byte_text(const std::uint8_t* rdram, std::uint32_t string) {
    return runtime::guest_ram_bytes_from(string) != 0 && mem_u8(rdram, string) == kTwoByteMark;
}

TextCursor::TextCursor(const std::uint8_t* rdram, std::uint32_t string)
    : rdram_(rdram), at_(string), step_(is_two_byte_text(rdram, string) ? 2 : 1) {
    if (step_ == 2) ++at_;
}

bool TextCursor::at_end() const {
    if (runtime::guest_ram_bytes_from(at_) < step_) return true;
    if (step_ == 1) return mem_u8(rdram_, at_) == 0;
    return mem_u8(rdram_, at_) == 0 && mem_u8(rdram_, at_ + 1) == 0;
}

std::uint32_t TextCursor::code() const {
    if (runtime::guest_ram_bytes_from(at_) < step_) return 0;
    if (step_ == 1) return mem_u8(rdram_, at_);
    return static_cast<std::uint32_t>(mem_u8(rdram_, at_)) << 8 | mem_u8(rdram_, at_ + 1);
}

std::uint32_t guest_ram_end_from(std::uint32_t address) {
    return runtime::guest_ram_bytes_from(address) != 0 ? runtime::kGuestRamEnd : address;
}

TextWriter::TextWriter(std::uint8_t* rdram, std::uint32_t at, std::uint32_t end, bool two_byte)
    : rdram_(rdram), at_(at), end_(runtime::guest_ram_bytes_from(at) != 0 ? end : at), step_(two_byte ? 2 : 1) {}

TextWriter TextWriter::into(std::uint8_t* rdram, std::uint32_t buffer, std::uint32_t capacity, bool two_byte) {
    const std::uint64_t end = std::uint64_t{buffer} + capacity;
    TextWriter writer(rdram, buffer,
                      end < runtime::kGuestRamEnd ? static_cast<std::uint32_t>(end) : runtime::kGuestRamEnd, false);
    if (two_byte && writer.room_for(3)) {
        write_u8(rdram, writer.at_++, kTwoByteMark);
        writer.step_ = 2;
    } else if (two_byte) {
        writer.end_ = writer.at_;
    }
    return writer;
}

bool TextWriter::room_for(std::uint32_t bytes) const { return at_ <= end_ && end_ - at_ >= bytes; }

bool TextWriter::put(std::uint32_t code) {
    if (!room_for(2 * step_)) return false;
    if (step_ == 2) write_u8(rdram_, at_++, static_cast<std::uint8_t>(code >> 8));
    write_u8(rdram_, at_++, static_cast<std::uint8_t>(code));
    return true;
}

void TextWriter::finish() {
    if (!room_for(step_)) return;
    for (std::uint32_t i = 0; i < step_; ++i) write_u8(rdram_, at_ + i, 0);
}

}  // namespace game
