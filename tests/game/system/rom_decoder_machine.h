#pragma once
// A guest machine ready for the ROM decoders: a synthetic ROM as the stored cartridge image,
// section 0 copied in (with the inflater's tables), the decoders' completion queue created,
// the runtime's cartridge DMA and message queues standing at the console-call addresses,
// fakes of the game heap, and the decoder routines registered.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "game/system/decoders/rom_decoder_guards.h"
#include "tests/support/guest_harness/fake_guest_function.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/synthetic_game/synthetic_rom.h"

namespace decoder_test {

// Where tests put streams, outputs and heap blocks.
inline constexpr std::uint32_t kStreamRom = 0x400000u;
inline constexpr std::uint32_t kDestination = 0x80100000u;
inline constexpr std::uint32_t kHeapWorkArea = 0x80600000u;
inline constexpr std::uint32_t kMemorySource = 0x80500000u;

// Registers the decoder services on the current function table: osPiStartDma over the
// runtime's cartridge DMA, osRecvMesg / osSendMesg / osCreateMesgQueue over the runtime's
// guest message queues, rom_inflate at the code loader's address, and every decoder row.
void register_decoder_services();

// Guest bytes [address, address + length) as plain bytes.
std::vector<std::uint8_t> read_guest(const std::uint8_t* rdram, std::uint32_t address, std::size_t length);

// Messages waiting in a guest queue.
std::int32_t queued_messages(const std::uint8_t* rdram, std::uint32_t queue);

// The machine itself, for tests and for anything else that drives the decoders.
class RomDecoderMachine {
public:
    RomDecoderMachine();
    ~RomDecoderMachine();
    RomDecoderMachine(const RomDecoderMachine&) = delete;
    RomDecoderMachine& operator=(const RomDecoderMachine&) = delete;

    std::uint8_t* rdram() { return machine_.rdram(); }
    runtime::GuestCpuContext& ctx() { return machine_.ctx(); }

    // Makes `rom_` the runtime's stored ROM and copies the boot segment in. Tests that
    // place streams call this afterwards.
    void install_rom();
    // Places `stream` at kStreamRom and installs the ROM.
    void install_stream(std::span<const std::uint8_t> stream, std::uint32_t rom_offset = kStreamRom);

    // Each decodes a stream through the decoder's host routine, returns the bytes written and
    // keeps how the stream ended for last_decode_status().
    std::uint32_t rom_inflate(std::uint32_t rom_offset, std::uint32_t destination, std::uint32_t heap_area = 0);
    std::uint32_t mem_inflate(std::uint32_t source, std::uint32_t length, std::uint32_t destination);
    std::uint32_t rom_lzss_unpack(std::uint32_t rom_offset, std::uint32_t destination);
    game::DecodeStatus last_decode_status() const { return last_status_; }

    // Fills `before` bytes below and `after` bytes above [destination, destination + size)
    // with a guard pattern; guards_intact() checks them.
    void place_guards(std::uint32_t destination, std::uint32_t size, std::uint32_t margin = 64);
    bool guards_intact();

    test_support::GuestMachine machine_;
    test_support::SyntheticRom rom_;
    test_support::FakeGuestFunction pi_start_dma_;
    test_support::FakeGuestFunction mem_alloc_top_;
    test_support::FakeGuestFunction mem_free_;

private:
    struct Guard {
        std::uint32_t address;
        std::uint32_t length;
    };
    std::vector<Guard> guards_;
    game::DecodeStatus last_status_ = game::DecodeStatus::Complete;
};

class RomDecoderTest : public ::testing::Test, public RomDecoderMachine {};

}  // namespace decoder_test
