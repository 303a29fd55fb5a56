#pragma once
// A guest machine for the Controller Pak routines: the runtime's message queues and OS entries
// at the console-call addresses, the controllers initialised with scripted device information,
// the SI event registered on one queue, and in-memory paks plugged into channels. Guest pak
// routines reach those paks through the real joybus exchange.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/formats/memory_pak.h"
#include "tests/support/formats/pak_format.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace pak_test {

// Guest memory the tests use.
inline constexpr std::uint32_t kSiQueue = 0x80400000u;
inline constexpr std::uint32_t kPfs = 0x80400100u;
inline constexpr std::uint32_t kScratch = 0x80401000u;  // names, results, buffers
inline constexpr std::uint32_t kControllerStatus = 0x80400400u;

inline constexpr std::uint64_t kNothing = 0;
inline constexpr std::uint64_t kController = 1;
inline constexpr std::uint64_t kControllerWithRumblePak = 1ull << 32 | 1;
inline constexpr std::uint64_t kControllerWithPak = 2ull << 32 | 1;

// Registers the pak routines of the system layer, the block and memory routines they call,
// and the console OS entries (message queues at the addresses the port's hooks stand for).
void register_pak_routines();

class PakMachine {
public:
    PakMachine();
    ~PakMachine();

    std::uint8_t* rdram() { return machine_.rdram(); }
    runtime::GuestCpuContext& ctx() { return machine_.ctx(); }
    runtime::GuestCall call() { return machine_.call(); }

    // Puts `pak` into `channel` (a controller with a Controller Pak) and returns it.
    test_support::MemoryPak& plug(int channel, std::vector<std::uint8_t> pak);
    test_support::MemoryPak& pak(int channel) { return *paks_.at(static_cast<std::size_t>(channel)); }
    void set_device(int channel, std::uint64_t device);
    void unplug(int channel);

    // pak_fs_init on `channel` into `pfs`.
    std::int32_t mount(int channel = 0, std::uint32_t pfs = kPfs);

    // Guest text at a fresh scratch address.
    std::uint32_t place(const std::vector<std::uint8_t>& bytes);
    template <std::size_t N>
    std::uint32_t place(const std::array<std::uint8_t, N>& bytes) {
        return place(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    std::vector<std::uint8_t> guest_bytes(std::uint32_t address, std::size_t length);
    std::uint32_t scratch(std::uint32_t bytes);

    // No runtime message is left undelivered and the SI queue holds none: every transfer
    // posted exactly the one SI event it waited for.
    void expect_si_events_balanced();

private:
    test_support::GuestMachine machine_;
    std::array<std::unique_ptr<test_support::MemoryPak>, 4> paks_;
    std::uint32_t next_scratch_ = kScratch;
};

// The note operations in guest terms, with names and data placed in guest memory.
struct NoteNames {
    std::uint32_t game_code;
    std::uint16_t company;
    std::array<std::uint8_t, 16> name;
    std::array<std::uint8_t, 4> extension;
};
test_support::pak_format::Note note_of(const NoteNames& names, std::vector<std::uint8_t> data,
                                       std::uint8_t status = test_support::pak_format::kWrittenOnce);

// A pak image with the notes given, in order.
std::vector<std::uint8_t> pak_with(const std::vector<test_support::pak_format::Note>& notes);

}  // namespace pak_test
