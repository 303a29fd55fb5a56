// Release list entries in the release service's published format, written for the tests'
// release source.
#include "tests/port/updates/release_list_writer.h"

#include "tools/shared/release_rules.h"
#include "tools/shared/release_source.h"

namespace test_release {

// Builds release entries as JSON, taking the asset name and download URL from the same shared
// rules and release source that the program's own tools provide, so a change of those rules
// carries over to the entries. pre_release is the base that published copies and alters.
std::string asset_name(const std::string& tag, const std::string& edition) {
    return velkor::tools::release_asset_name(edition, tag, velkor::tools::release_source().asset_suffix);
}

std::string asset_url(const std::string& tag, const std::string& edition) {
    return velkor::tools::expected_download_url(velkor::tools::release_source(), tag, asset_name(tag, edition));
}

nlohmann::json pre_release(const std::string& tag, const std::string& edition, const std::string& sha256,
                           std::uint64_t size) {
    // It has no digest or state and a URL that is not one, so a walk that failed to skip it by
    // name would show up in the tests.
    nlohmann::json notes_asset = {{"name", "notes.txt"}, {"browser_download_url", "elsewhere"}, {"size", 1}};
    nlohmann::json setup = {{"name", asset_name(tag, edition)},
                            {"browser_download_url", asset_url(tag, edition)},
                            {"digest", "sha256:" + sha256},
                            {"size", size},
                            {"state", "uploaded"}};
    // The setup program must stay first, because tests change it as assets[0].
    return {{"tag_name", tag},
            {"draft", false},
            {"prerelease", true},
            {"body", "Notes of " + tag},
            {"assets", {setup, notes_asset}}};
}

nlohmann::json published(const std::string& tag) {
    nlohmann::json release = pre_release(tag);
    release["prerelease"] = false;
    return release;
}

}  // namespace test_release
