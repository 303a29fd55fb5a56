#pragma once
// The update agent's reading of the release list: the approved downloads of one edition, and
// the one the player asked for.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/shared/release_source.h"

namespace velkor::agent {

struct ReleaseCandidate {
    std::string tag;     // as published
    std::string url;     // the setup program's download URL
    std::string sha256;  // 64 lowercase hex digits
    std::uint64_t size = 0;
};

// The candidates of `edition` in list order: published pre-releases whose tag is a version,
// with a setup program whose URL, digest and size pass the release rules. Releases with other
// tags, drafts and full releases are passed over; a bad matching asset fails the whole list.
std::vector<ReleaseCandidate> parse_release_list(const nlohmann::json& list, std::string_view edition,
                                                 const tools::ReleaseSource& source);

// The first candidate tagged exactly `tag` ("The requested version has no approved compatible
// download" when none is); `version` must be a release version.
ReleaseCandidate select_release(const std::vector<ReleaseCandidate>& candidates, std::string_view version,
                                std::string_view tag);

}  // namespace velkor::agent
