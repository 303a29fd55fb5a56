// The game's LZSS decoder (the guest routine, over guest memory) on streams the game's ROM
// never holds. See decoder_run.h for what every run must keep to.
#include <cstdint>
#include <span>

#include "fuzz/decoder_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::run_decoder(fuzz::Decoder::RomLzss, std::span(data, size));
    return 0;
}
