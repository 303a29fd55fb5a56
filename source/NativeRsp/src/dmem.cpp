// DMEM and the RSP's DMA. Both sides of a transfer keep guest byte order, so a transfer
// between word-aligned addresses is a plain copy of host words; anything else goes byte by byte
// through the address ^ 3 rule. A request longer than DMEM moves only 4 KiB: more would wrap
// DMEM onto itself and can only come from a corrupt length.
#include "NativeRsp/dmem.h"

#include <algorithm>

namespace rsp {

namespace {

std::uint32_t dma_length(std::uint32_t length_minus_one) {
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(static_cast<std::uint64_t>(length_minus_one) + 1, kDmaMaxLength));
}

// Calls copy(dmem offset, guest offset, bytes) over runs that do not pass DMEM's end; runs
// start word-aligned on both sides when the DMEM address is word-aligned.
template <typename CopyRun, typename CopyByte>
void transfer(std::uint32_t dmem_address, std::uint32_t guest_address, std::uint32_t length, CopyRun copy_run,
              CopyByte copy_byte) {
    std::uint32_t physical = guest_address & kDmaGuestAddressMask;
    std::uint32_t dmem = dmem_address & kDmemAddressMask;
    std::uint32_t done = 0;
    if ((dmem & 3) == 0) {
        while (length - done >= 4) {
            std::uint32_t run = std::min(length - done, kDmemSize - dmem) & ~3u;
            copy_run(dmem, physical + done, run);
            done += run;
            dmem = (dmem + run) & kDmemAddressMask;
        }
    }
    for (; done < length; ++done) {
        copy_byte(dmem, physical + done);
        dmem = (dmem + 1) & kDmemAddressMask;
    }
}

}  // namespace

void Dmem::fill_zero(std::uint32_t address, std::uint32_t length) {
    for (std::uint32_t i = 0; i < std::min(length, kDmemSize); ++i) write_u8(address + i, 0);
}

Dmem& rsp_dmem() {
    static Dmem dmem{};
    return dmem;
}

void rsp_dma_read(Dmem& dmem, const std::uint8_t* rdram, std::uint32_t dmem_address, std::uint32_t guest_address,
                  std::uint32_t length_minus_one) {
    transfer(
        dmem_address, guest_address, dma_length(length_minus_one),
        [&](std::uint32_t to, std::uint32_t from, std::uint32_t bytes) {
            std::memcpy(dmem.bytes + to, rdram + from, bytes);
        },
        [&](std::uint32_t to, std::uint32_t from) { dmem.bytes[to ^ 3] = rdram[from ^ 3]; });
}

void rsp_dma_write(const Dmem& dmem, std::uint8_t* rdram, std::uint32_t dmem_address, std::uint32_t guest_address,
                   std::uint32_t length_minus_one) {
    transfer(
        dmem_address, guest_address, dma_length(length_minus_one),
        [&](std::uint32_t from, std::uint32_t to, std::uint32_t bytes) {
            std::memcpy(rdram + to, dmem.bytes + from, bytes);
        },
        [&](std::uint32_t from, std::uint32_t to) { rdram[to ^ 3] = dmem.bytes[from ^ 3]; });
}

}  // namespace rsp
