// The game's DEFLATE inflater (the guest routines, over guest memory) on streams the game's ROM
// never holds, read from the ROM or from guest memory as the first byte says. See
// decoder_run.h for what every run must keep to.
#include <cstdint>
#include <span>

#include "fuzz/decoder_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const fuzz::Decoder decoder = (data[0] & 1) != 0 ? fuzz::Decoder::MemoryInflate : fuzz::Decoder::RomInflate;
    fuzz::run_decoder(decoder, std::span(data + 1, size - 1));
    return 0;
}
