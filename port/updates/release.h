#pragma once
// One release the update service may offer: the setup program of one release of this edition,
// pinned by its download URL, digest and size.
#include <cstdint>
#include <string>

namespace velkor::updates {

struct Release {
    std::string tag;           // as the release list gives it, "v" and all; empty: no release
    std::string download_url;  // the setup program's URL
    std::string sha256;        // 64 lowercase hex digits
    std::string notes;         // at most 32768 bytes
    std::uint64_t size = 0;    // bytes

    bool operator==(const Release&) const = default;
};

}  // namespace velkor::updates
