// The player's Controller Pak file as a damaged file could be, served through the PIF exchange
// as the game reaches it: the first 64 bytes of the input are a command block, the rest is the
// pak file. A file the image accepts answers the block, and after the block's writes the file
// on disk holds exactly what the image holds.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "fuzz/property_check.h"
#include "fuzz/scratch_file.h"
#include "runtime/hardware/controller_pak.h"
#include "runtime/hardware/pif_exchange.h"

namespace {

std::int32_t ignore_switch(std::int32_t, std::uint32_t) { return 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    guestos::PifBlock block{};
    const std::size_t blockBytes = std::min(size, block.size());
    std::copy_n(data, blockBytes, block.begin());
    const std::filesystem::path path = fuzz::write_scratch_file("pak.mpk", data + blockBytes, size - blockBytes);

    std::optional<velkor_pak::Image> image;
    try {
        image.emplace(path);
    } catch (const std::runtime_error&) {
        return 0;  // a sentence for the player (filesystem errors derive from it too)
    }
    guestos::JoybusChannels channels{};
    channels[0] = {.connected = true, .controller_pak = &*image};
    guestos::RumbleProbes probes{};
    const guestos::PifBlock reply = guestos::process_pif_commands(block, channels, probes, ignore_switch);
    fuzz::require(reply[63] == 0, "the status byte is cleared");

    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> onDisk{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    fuzz::require(std::equal(onDisk.begin(), onDisk.end(), image->data().begin(), image->data().end()),
                  "the file holds what the image holds");
    return 0;
}
