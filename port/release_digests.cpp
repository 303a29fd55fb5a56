// The digests of the supported release, fixed by the build settings of the shipped program.
#include "port/guest_hooks/expected_digests.h"

#include "release_digests.h"

namespace velkor {

const ExpectedDigests& expected_digests() {
    static constexpr ExpectedDigests kDigests{release::expected_rom_sha1,
                                              release::expected_main_code_sha256,
                                              release::expected_first_overlay_sha256,
                                              release::expected_second_overlay_sha256,
                                              {}};
    return kDigests;
}

}  // namespace velkor
