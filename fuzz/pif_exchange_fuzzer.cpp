// The PIF exchange on command blocks the game's serial code could never have written, with
// every mix of devices on the four channels and a Controller Pak of any content: each block is
// answered inside its 64 bytes with the status byte cleared, and an answered block handed back
// in is answered again.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <vector>

#include "fuzz/property_check.h"
#include "runtime/hardware/pif_exchange.h"
#include "tests/support/formats/memory_pak.h"

namespace {

std::int32_t ignore_switch(std::int32_t, std::uint32_t) { return 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    guestos::PifBlock block{};
    input.ConsumeData(block.data(), block.size());
    guestos::RumbleProbes probes{};
    input.ConsumeData(probes.data(), probes.size());
    std::uint8_t devices[4] = {};
    input.ConsumeData(devices, sizeof(devices));
    test_support::MemoryPak pak(input.ConsumeRemainingBytes<std::uint8_t>());

    guestos::JoybusChannels channels{};
    for (std::size_t i = 0; i < channels.size(); ++i) {
        channels[i].connected = (devices[i] & 1) != 0;
        channels[i].rumble_pak = (devices[i] & 2) != 0;
        channels[i].controller_pak = (devices[i] & 4) != 0 ? &pak : nullptr;
        channels[i].buttons = static_cast<std::uint16_t>(devices[i] * 0x0101);
        channels[i].stick_x = static_cast<std::int8_t>(devices[i]);
        channels[i].stick_y = static_cast<std::int8_t>(~devices[i]);
    }
    const guestos::PifBlock reply = guestos::process_pif_commands(block, channels, probes, ignore_switch);
    fuzz::require(reply[63] == 0, "the status byte is cleared");
    const guestos::PifBlock again = guestos::process_pif_commands(reply, channels, probes, ignore_switch);
    fuzz::require(again[63] == 0, "the status byte is cleared again");
    return 0;
}
