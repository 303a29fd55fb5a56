#pragma once
// The digests the program accepts: the ROM's SHA-1 and the SHA-256 of the three code images
// the boot checks verify. They are constants of the executable: each program links exactly one
// definition, generated from its build settings, so nothing at run time can change them.
#include <string_view>

namespace velkor {

struct ExpectedDigests {
    std::string_view rom_sha1;
    std::string_view main_code_sha256;
    std::string_view first_overlay_sha256;
    std::string_view second_overlay_sha256;
};

const ExpectedDigests& expected_digests();

}  // namespace velkor
