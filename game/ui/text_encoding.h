#pragma once
// The game's two string encodings. A one-byte string is bytes 1..255 ended by 0; a two-byte
// string starts with 0xFF and continues with (high, low) pairs ended by the pair (0, 0), a pair
// (0, c) standing for the one-byte character c. A cursor walks either kind one character at a
// time and stops at the terminator or where guest RAM ends, whichever comes first.
#include <cstdint>

namespace game {

inline constexpr std::uint8_t kTwoByteMark = 0xFF;
inline constexpr std::uint32_t kNewline = 10;
inline constexpr std::uint32_t kCarriageReturn = 13;
inline constexpr std::uint32_t kSpace = 32;
// Codes from here on have no glyph in any font; they take a space's room.
inline constexpr std::uint32_t kFirstWideCode = 256;

class TextCursor {
public:
    TextCursor(const std::uint8_t* rdram, std::uint32_t string);

    bool two_byte() const { return step_ == 2; }
    // Bytes per character.
    std::uint32_t step() const { return step_; }
    // Guest address of the current character.
    std::uint32_t position() const { return at_; }
    void seek(std::uint32_t at) { at_ = at; }
    // True at the terminator, and where the next character would leave guest RAM.
    bool at_end() const;
    // The current character's code (0 at the end).
    std::uint32_t code() const;
    void advance() { at_ += step_; }

private:
    const std::uint8_t* rdram_;
    std::uint32_t at_;
    std::uint32_t step_;
};

// Writes characters of one encoding from a guest address on, never at or past `end`: a
// character that would leave no room for the terminator is dropped, so finish() always has
// room for it (when anything fits at all). A two-byte writer writes pairs and the pair (0, 0).
class TextWriter {
public:
    TextWriter(std::uint8_t* rdram, std::uint32_t at, std::uint32_t end, bool two_byte);
    // A writer of a whole string into `capacity` bytes from `buffer`, mark included.
    static TextWriter into(std::uint8_t* rdram, std::uint32_t buffer, std::uint32_t capacity, bool two_byte);

    // False when the character was dropped.
    bool put(std::uint32_t code);
    // The terminator; the writer's position stays on it.
    void finish();
    std::uint32_t position() const { return at_; }

private:
    bool room_for(std::uint32_t bytes) const;

    std::uint8_t* rdram_;
    std::uint32_t at_;
    std::uint32_t end_;
    std::uint32_t step_;
};

// The end of the room a buffer at `address` has when nothing else bounds it: the end of guest RAM.
std::uint32_t guest_ram_end_from(std::uint32_t address);

// True when the guest string starts with the two-byte mark.
bool is_two_byte_text(const std::uint8_t* rdram, std::uint32_t string);

}  // namespace game
