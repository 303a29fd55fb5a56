#pragma once
// The game's reading of the release service's list: which releases of the running edition it
// may offer, and which one it offers. Pure computation on values.
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "port/updates/release.h"
#include "tools/shared/release_source.h"

namespace velkor::updates {

inline constexpr std::size_t kLongestReleaseNotes = 32768;

// The candidate releases of `edition` in list order. Throws "Unsupported release response",
// the release rules' sentences, or the JSON library's exceptions for a malformed list.
std::vector<Release> parse_release_list(const nlohmann::json& list, std::string_view edition,
                                        const tools::ReleaseSource& source);

// With a requested tag, the first candidate of exactly that tag ("The requested version has no
// approved compatible download" when there is none); without, the newest candidate newer than
// `installed`, or an empty release. Throws "Unsupported release version" for `installed`.
Release select_release(const std::vector<Release>& candidates, std::string_view installed,
                       std::string_view requested_tag);

}  // namespace velkor::updates
