// The SPIR-V specializer on modules no compiler made: parsing refuses them or gives a module
// that specializes, with and without optimization, for the constants its raster shaders take.
#include <cstdint>
#include <cstring>
#include <vector>

#include "lantern/src/gpu/shaders/spirv_specializer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint32_t> words(size / 4);
    if (!words.empty()) std::memcpy(words.data(), data, words.size() * 4);
    Lantern::SpirvSpecializer::Module module;
    if (!Lantern::SpirvSpecializer::parse(module, words.data(), std::uint64_t(words.size()) * 4)) return 0;
    // One 32-bit value for each spec id the module declares, taken from its own words.
    std::vector<Lantern::SpirvSpecializer::ConstantValue> constants;
    for (std::uint32_t id = 0; id < module.specializations.size(); id++) {
        constants.push_back({id, {words[id % words.size()]}});
    }
    std::vector<std::uint8_t> output;
    for (bool optimize : {false, true}) {
        Lantern::SpirvSpecializer::specialize(module, constants.data(), std::uint32_t(constants.size()), output,
                                              optimize);
    }
    return 0;
}
