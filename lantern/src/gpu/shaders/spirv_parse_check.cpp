// Build step: every specialization source of the raster shaders must be one the specializer
// can parse (no loops, only the instructions it follows), or the build fails here instead of
// the renderer falling back to the ubershader for every key at run time.

#include "lantern/src/gpu/shaders/spirv_specializer.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <module.spv>\n", argv[0]);
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<uint32_t> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    Lantern::SpirvSpecializer::Module module;
    if (!Lantern::SpirvSpecializer::parse(module, words.data(), bytes.size())) {
        std::fprintf(stderr, "%s cannot be specialized.\n", argv[1]);
        return 1;
    }
    return 0;
}
