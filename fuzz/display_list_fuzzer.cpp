// The display-list interpreter on command words no game wrote, on the CPU only: the render
// state's neighbours are the tests' recording fakes. The first byte chooses the microcode
// family (and whether the words are a raw RDP list); the rest are the list's words, laid at
// the list's address and, as data the commands may point at, over the sub-list, vertex and
// texture areas. Every list must end (a runaway one by the interpreter's time budget) with
// nothing touched outside guest RAM.
#include <cstdint>
#include <memory>

#include "runtime/base/guest_memory.h"
#include "tests/support/renderer/lantern_scene.h"

namespace {

// One microcode of each family the interpreter decodes.
constexpr const char* kMicrocodes[] = {
    "F3DEX2.fifo 2.08",       "S2DEX2.fifo 2.05", "F3DEX 1.23", "S2DEX 1.07", "2.0D, 04-01-96 (F3D SDK 2.0E)",
    "F3DZEX2.NoN.fifo 2.08I", "L3DEX2.fifo 2.08", "F3DLX 1.23",
};
constexpr std::uint32_t kMicrocodeCount = sizeof(kMicrocodes) / sizeof(kMicrocodes[0]);
// Bytes of the input laid down; the areas above are 32 KiB apart at least.
constexpr std::size_t kLargestList = 0x8000;

void layWords(std::uint8_t* rdram, std::uint32_t address, const std::uint8_t* bytes, std::size_t size) {
    for (std::size_t at = 0; at + 4 <= size; at += 4) {
        const std::uint32_t word = std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 |
                                   std::uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
        runtime::write_u32(rdram, runtime::kGuestMemoryBase + address + std::uint32_t(at), word);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > kLargestList + 1) return -1;
    const std::uint8_t choice = data[0];
    const bool rdpList = (choice & 0x80) != 0;
    test_support::LanternScene scene(kMicrocodes[(choice & 0x7F) % kMicrocodeCount]);
    std::uint8_t* rdram = scene.rdram();
    namespace area = test_support::scene;
    for (std::uint32_t address : {area::kList, area::kSubList, area::kVertices, area::kTexture}) {
        layWords(rdram, address, data + 1, size - 1);
    }
    const std::uint32_t listEnd = area::kList + std::uint32_t((size - 1) & ~std::size_t(7));
    if (!rdpList) {
        // The end command of the newer families, then of the older ones.
        test_support::GbiWriter(rdram, listEnd).end().raw(0xB8000000, 0);
        scene.run();
        return 0;
    }
    test_support::LanternHarness& harness = scene.harness;
    harness.interpreter->loadUCode(area::kText, area::kData, true);
    auto* start = reinterpret_cast<Lantern::DisplayList*>(rdram + area::kList);
    auto* end = reinterpret_cast<Lantern::DisplayList*>(rdram + listEnd);
    harness.interpreter->processRDPList(area::kList, start, end);
    harness.state->raiseSPInterrupt();
    return 0;
}
