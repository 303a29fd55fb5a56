#pragma once
// A recording of a finished time-trial run as its Controller Pak note holds it, read a second
// time for the tests from the record's layout, sharing no code with the program: an 88-byte
// big-endian header (version, track, variant, the driver's name and identity, the time, the
// lengths and checksums of the body), then the body of three bytes a recorded tick packed as a
// raw DEFLATE stream. Inflated, the body is three planes of one byte a tick: the control byte
// (gear + 1 in bits 0..2, the reset request in bit 3, air control in bit 4), the steering in
// 127ths (signed) and the pedals (throttle in fifteenths in the high nibble, brake in the low).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace test_support::recording_format {

inline constexpr std::size_t kHeaderBytes = 88;
inline constexpr std::uint8_t kVersion = 17;
// The header's checksum covers these bytes from +4; the save data's checksum function.
inline constexpr std::size_t kCheckedFrom = 4;
inline constexpr std::size_t kCheckedBytes = 64;

struct Header {
    std::uint32_t checksum = 0;                   // +0x00
    std::uint8_t version = 0;                     // +0x04
    std::int8_t state = 0;                        // +0x05
    std::int8_t track = 0;                        // +0x06
    std::uint8_t variant = 0;                     // +0x07
    std::string name;                             // +0x16, 13 bytes, terminated
    std::uint16_t packed_mark = 0;                // +0x24, cleared by the packing
    std::array<std::uint8_t, 8> identity{};       // +0x28: the owning save data's bytes 4..11
    float seconds_per_tick = 0;                   // +0x34: the tick length the run was recorded at
    float time = 0;                               // +0x38
    std::uint32_t packed_length = 0;              // +0x3C
    std::uint32_t raw_length = 0;                 // +0x40, three bytes a tick
    std::uint32_t packed_checksum = 0;            // +0x44
    std::uint32_t raw_checksum = 0;               // +0x48
    std::array<std::uint32_t, 3> memory_words{};  // +0x4C, +0x50, +0x54: 0 in a stored note
};

// The header of a note's data; none when the data is shorter than a header.
std::optional<Header> read_header(std::span<const std::uint8_t> data);
// The checksum the header's word should hold.
std::uint32_t header_checksum(std::span<const std::uint8_t> data);

// Changes to a note's data for the damaged notes of a test, each a field of the header at its
// offset; seal_header stores the checksum the changed header should hold.
inline constexpr std::size_t kVersionByte = 0x04;
inline constexpr std::size_t kTrackByte = 0x06;
void set_time(std::span<std::uint8_t> data, float time);
void seal_header(std::span<std::uint8_t> data);

// The body inflated from the `packed` bytes: none unless the stream is whole, ends exactly at
// their end and gives no more than `limit` bytes.
std::optional<std::vector<std::uint8_t>> inflate_body(std::span<const std::uint8_t> packed, std::size_t limit);

// One recorded tick read from the planes of an inflated body.
struct Tick {
    std::uint8_t control = 0;
    std::int8_t steering = 0;
    std::uint8_t pedals = 0;
    int gear() const { return (control & 0x7) - 1; }
    int throttle() const { return pedals >> 4; }
    int brake() const { return pedals & 0xF; }
};
std::vector<Tick> ticks(std::span<const std::uint8_t> body);

}  // namespace test_support::recording_format
