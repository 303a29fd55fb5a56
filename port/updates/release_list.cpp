// The game's walk over the release list. Only published (non-draft) pre-releases whose tag is
// a release version are considered, and of those only a setup program of this edition whose
// URL, digest and size pass the shared release rules. Unlike the update agent, the game treats
// a non-draft release with a tag that is not a version as a broken list and stops: it offers
// releases to a player who did not ask for one, so a list it cannot fully read offers nothing.
// Any error ends the whole walk; nothing is skipped silently beyond what the rules name.
#include "port/updates/release_list.h"

#include <stdexcept>

#include "tools/shared/release_rules.h"

namespace velkor::updates {

namespace {

// The notes cut to the cap, never inside a UTF-8 sequence.
std::string capped_notes(std::string notes) {
    if (notes.size() <= kLongestReleaseNotes) return notes;
    std::size_t end = kLongestReleaseNotes;
    while (end > 0 && (static_cast<unsigned char>(notes[end]) & 0xC0) == 0x80) --end;
    notes.resize(end);
    return notes;
}

void add_candidates(const nlohmann::json& release, std::string_view edition, const tools::ReleaseSource& source,
                    std::vector<Release>& candidates) {
    if (release.value("draft", true)) return;
    std::string tag = release.at("tag_name").get<std::string>();
    tools::parse_release_version(tag);
    for (tools::AcceptedAsset& accepted : tools::edition_setup_programs(release, tag, edition, source)) {
        candidates.push_back(Release{tag, std::move(accepted.url), std::move(accepted.sha256),
                                     capped_notes(release.value("body", std::string())), accepted.size});
    }
}

}  // namespace

std::vector<Release> parse_release_list(const nlohmann::json& list, std::string_view edition,
                                        const tools::ReleaseSource& source) {
    std::vector<Release> candidates;
    for (const nlohmann::json& release : tools::release_list_entries(list))
        add_candidates(release, edition, source, candidates);
    return candidates;
}

Release select_release(const std::vector<Release>& candidates, std::string_view installed,
                       std::string_view requested_tag) {
    const tools::ReleaseVersion installed_version = tools::parse_release_version(installed);
    if (!requested_tag.empty()) {
        for (const Release& candidate : candidates) {
            if (candidate.tag == requested_tag) return candidate;
        }
        throw std::runtime_error("The requested version has no approved compatible download");
    }
    const Release* best = nullptr;
    tools::ReleaseVersion best_version;
    for (const Release& candidate : candidates) {
        tools::ReleaseVersion version = tools::parse_release_version(candidate.tag);
        if (version <= installed_version || (best != nullptr && version <= best_version)) continue;
        best = &candidate;
        best_version = version;
    }
    return best != nullptr ? *best : Release{};
}

}  // namespace velkor::updates
