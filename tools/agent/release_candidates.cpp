// The agent's walk over the release list. It looks for one release the player already chose
// in the game, so releases it cannot read as versions are simply not that release and are
// passed over; but a matching setup program whose identity is wrong stops everything, since
// the list then cannot be trusted for any release.
#include "tools/agent/release_candidates.h"

#include <stdexcept>

#include "tools/shared/release_rules.h"

namespace velkor::agent {

namespace {

bool is_release_version(std::string_view tag) {
    try {
        tools::parse_release_version(tag);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

void add_candidates(const nlohmann::json& release, std::string_view edition, const tools::ReleaseSource& source,
                    std::vector<ReleaseCandidate>& candidates) {
    if (release.value("draft", true)) return;
    const std::string tag = release.at("tag_name").get<std::string>();
    if (!is_release_version(tag)) return;
    for (tools::AcceptedAsset& accepted : tools::edition_setup_programs(release, tag, edition, source)) {
        candidates.push_back({tag, std::move(accepted.url), std::move(accepted.sha256), accepted.size});
    }
}

}  // namespace

std::vector<ReleaseCandidate> parse_release_list(const nlohmann::json& list, std::string_view edition,
                                                 const tools::ReleaseSource& source) {
    std::vector<ReleaseCandidate> candidates;
    for (const nlohmann::json& release : tools::release_list_entries(list))
        add_candidates(release, edition, source, candidates);
    return candidates;
}

ReleaseCandidate select_release(const std::vector<ReleaseCandidate>& candidates, std::string_view version,
                                std::string_view tag) {
    tools::parse_release_version(version);
    for (const ReleaseCandidate& candidate : candidates) {
        if (candidate.tag == tag) return candidate;
    }
    throw std::runtime_error("The requested version has no approved compatible download");
}

}  // namespace velkor::agent
