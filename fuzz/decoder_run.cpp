// The decoders run on the same machine as their tests (the runtime's cartridge DMA and message
// queues, section 0 with the inflater's tables), built once per process: building it copies a
// whole ROM. Each run then stands on a ROM that ends just after the stream, so a decoder
// reading ahead past it reads zeros, as at the end of a cartridge.
#include "fuzz/decoder_run.h"

#include <vector>

#include "fuzz/property_check.h"
#include "game/system/decoders/rom_decoder_dma.h"
#include "game/system/decoders/rom_decoder_guards.h"
#include "game/system/decoders/rom_decoder_memory.h"
#include "runtime/base/guest_memory.h"
#include "runtime/start/stored_rom.h"
#include "tests/game/system/rom_decoder_machine.h"

namespace fuzz {

namespace {

constexpr std::uint32_t kStreamRomOffset = 0x1000;
constexpr std::uint32_t kOutputCap = 0x10000;
constexpr std::uint32_t kGuardBytes = 256;
// Guest memory holds a stream up to this length; longer inputs are cut.
constexpr std::size_t kLongestMemoryStream = 0x80000;

decoder_test::RomDecoderMachine& machine() {
    static decoder_test::RomDecoderMachine decoders;
    return decoders;
}

}  // namespace

void run_decoder(Decoder decoder, std::span<const std::uint8_t> stream) {
    decoder_test::RomDecoderMachine& m = machine();
    game::reset_decoder_chunk_state();
    game::set_decoder_output_limit(kOutputCap);
    m.place_guards(decoder_test::kDestination, kOutputCap, kGuardBytes);
    std::uint32_t written = 0;
    if (decoder == Decoder::MemoryInflate) {
        stream = stream.first(std::min(stream.size(), kLongestMemoryStream));
        runtime::copy_to_guest(m.rdram(), decoder_test::kMemorySource, stream.data(), stream.size());
        written = m.mem_inflate(decoder_test::kMemorySource, static_cast<std::uint32_t>(stream.size()),
                                decoder_test::kDestination);
    } else {
        std::vector<std::uint8_t> rom(kStreamRomOffset, 0);
        rom.insert(rom.end(), stream.begin(), stream.end());
        runtime::set_rom(std::move(rom));
        written = decoder == Decoder::RomLzss ? m.rom_lzss_unpack(kStreamRomOffset, decoder_test::kDestination)
                                              : m.rom_inflate(kStreamRomOffset, decoder_test::kDestination);
    }
    fuzz::require(written <= kOutputCap, "a decoder writes no more than its cap");
    fuzz::require(m.guards_intact(), "a decoder writes nothing around its destination");
    fuzz::require(decoder_test::queued_messages(m.rdram(), game::kDecoderDmaQueue) == 0,
                  "a decoder leaves no DMA completion behind");
}

}  // namespace fuzz
