// BPS patches as a damaged or hostile ROM patch mod could carry them, applied to a source taken
// from the same input: two bytes give the source's length, the source follows, the patch is the
// rest. Every number and length in a patch is the patch's own claim, so the applier must stay
// inside the source, the patch and its own output whatever they say, leave the target alone when
// it refuses, and never give more than the patch declares.
#include <cstdint>
#include <vector>

#include "fuzz/property_check.h"
#include "runtime/mods/bps_patch.h"

namespace {

// The target size a patch declares, read as the applier reads its numbers; 0 when unreadable.
std::uint64_t declared_target_size(std::span<const std::uint8_t> patch) {
    std::size_t at = 4;
    std::uint64_t value = 0;
    for (int number = 0; number < 2; ++number) {
        value = 0;
        std::uint64_t shift = 1;
        for (;;) {
            if (at >= patch.size() || shift > (1ull << 56)) return 0;
            const std::uint8_t byte = patch[at++];
            value += (byte & 0x7Fu) * shift;
            if ((byte & 0x80u) != 0) break;
            shift <<= 7;
            value += shift;
        }
    }
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t source_size = std::min<std::size_t>(data[0] | (data[1] << 8), size - 2);
    const std::span<const std::uint8_t> source(data + 2, source_size);
    const std::span<const std::uint8_t> patch(data + 2 + source_size, size - 2 - source_size);
    const std::vector<std::uint8_t> untouched = {0xA5, 0x5A};
    std::vector<std::uint8_t> target = untouched;
    const runtime::mods::BpsResult result = runtime::mods::apply_bps_patch(source, patch, target);
    if (result != runtime::mods::BpsResult::Ok) {
        fuzz::require(target == untouched, "a refused patch leaves the target alone");
        return 0;
    }
    fuzz::require(target.size() <= declared_target_size(patch), "the output stays within the declared size");
    return 0;
}
