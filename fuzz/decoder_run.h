#pragma once
// One run of a ROM decoder on the decoders' test machine, as the fuzz targets of the LZSS
// decoder and the inflater make it: the stream in the ROM or in guest memory, a guarded and
// capped destination, and the checks every run must pass whatever the stream holds.
#include <cstdint>
#include <span>

namespace fuzz {

enum class Decoder { RomLzss, RomInflate, MemoryInflate };

// Decodes `stream` with `decoder` and requires: no more than the cap written, the guards
// around the destination intact, no DMA completion left in the decoders' queue.
void run_decoder(Decoder decoder, std::span<const std::uint8_t> stream);

}  // namespace fuzz
