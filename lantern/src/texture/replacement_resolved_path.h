#pragma once
// How a replacement is loaded and shifted, and one replacement entry of a pack layer (also the
// form in which a texture asks for its replacement).
#include <cstdint>
#include <string>

namespace Lantern {

enum class ReplacementOperation : std::int32_t { Preload = 0, Stream = 1, Stall = 2, Auto = 3 };
enum class ReplacementShift : std::int32_t { None = 0, Half = 1, Auto = 2 };

struct ReplacementResolvedPath {
    std::uint32_t layer = 0;
    std::uint64_t hash = 0;  // in the layer's hash version
    std::string path;        // inside the layer's file system, '/' separated
    ReplacementOperation resolvedOperation = ReplacementOperation::Auto;
    ReplacementOperation operation = ReplacementOperation::Auto;
    ReplacementShift resolvedShift = ReplacementShift::Auto;
    ReplacementShift shift = ReplacementShift::Auto;
};

}  // namespace Lantern
