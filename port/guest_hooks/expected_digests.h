#pragma once
// The digests the program accepts: the ROM's SHA-1 and the SHA-256 of the three code images
// the boot checks verify. They are constants of the executable: each program links exactly one
// definition, generated from its build settings, so nothing at run time can change them.
#include <cstdint>
#include <span>
#include <string_view>

namespace velkor {

// A graphics microcode the renderer accepts besides those its database knows: the sizes and
// XXH3-64 values of its text and data segments as they lie in guest memory, and the label of
// the known microcode whose commands it speaks.
struct AcceptedMicrocode {
    std::uint32_t text_size;
    std::uint64_t text_hash;
    std::uint32_t data_size;
    std::uint64_t data_hash;
    std::string_view label;
};

struct ExpectedDigests {
    std::string_view rom_sha1;
    std::string_view main_code_sha256;
    std::string_view first_overlay_sha256;
    std::string_view second_overlay_sha256;
    // None for the release, whose microcode the renderer knows.
    std::span<const AcceptedMicrocode> accepted_microcode;
};

const ExpectedDigests& expected_digests();

}  // namespace velkor
