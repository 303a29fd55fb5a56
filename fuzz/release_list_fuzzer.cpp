// The game's release list walk and choice on any text the release service could send. A list
// that parses may be refused, but only with an exception; whatever it yields must keep every
// promise the walk makes: each candidate's URL is the one expected for its tag, its digest 64
// lowercase hex digits, its size 1 to 512 MiB, its notes at most 32 KiB, and the choice is one
// of the candidates (or none).
#include <cstddef>
#include <cstdint>
#include <exception>

#include "port/updates/release_list.h"
#include "tools/shared/release_rules.h"

namespace {

const velkor::tools::ReleaseSource& fuzzed_source() {
    static const velkor::tools::ReleaseSource source{
        "localhost", "127.0.0.2", {"127.0.0.3", "127.0.0.4"}, "https://127.0.0.2:47443", "velkor-tests/releases",
        47443,       "",          "-Linux-Setup.run"};
    return source;
}

void require(bool holds) {
    if (!holds) __builtin_trap();
}

void check_candidates(const std::vector<velkor::updates::Release>& candidates) {
    using namespace velkor::tools;
    for (const velkor::updates::Release& release : candidates) {
        const std::string name = release_asset_name("original", release.tag, fuzzed_source().asset_suffix);
        require(release.download_url == expected_download_url(fuzzed_source(), release.tag, name));
        require(parse_sha256_digest(release.sha256));
        require(release.size >= 1 && release.size <= kLargestReleaseAsset);
        require(release.notes.size() <= velkor::updates::kLongestReleaseNotes);
    }
    for (const char* installed : {"0.0.0", "0.3.3", "v99999.99999.99999"}) {
        velkor::updates::Release chosen = velkor::updates::select_release(candidates, installed, "");
        bool listed = chosen.tag.empty();
        for (const velkor::updates::Release& release : candidates) listed = listed || release == chosen;
        require(listed);
    }
    if (!candidates.empty()) {
        require(velkor::updates::select_release(candidates, "0.3.3", candidates.back().tag).tag ==
                candidates.back().tag);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nlohmann::json list = nlohmann::json::parse(data, data + size, nullptr, false);
    if (list.is_discarded()) return 0;
    for (const char* edition : {"original", "remastered", "Remastered"}) {
        try {
            std::vector<velkor::updates::Release> candidates =
                velkor::updates::parse_release_list(list, edition, fuzzed_source());
            if (std::string_view(edition) == "original") check_candidates(candidates);
        } catch (const std::exception&) {
            // Refusing a list is an answer; only a crash or a broken promise is a finding.
        }
    }
    return 0;
}
