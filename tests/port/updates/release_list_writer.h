#pragma once
// Releases as the release service lists them, for the tests' release lists: one setup program
// asset whose URL, digest and size pass the rules for the tests' release source.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace test_release {

// The asset name and URL the rules expect for `tag` and `edition`.
std::string asset_name(const std::string& tag, const std::string& edition = "original");
std::string asset_url(const std::string& tag, const std::string& edition = "original");

// A non-draft pre-release with one setup program of `edition`, its digest and size given or
// made up.
nlohmann::json pre_release(const std::string& tag, const std::string& edition = "original",
                           const std::string& sha256 = std::string(64, 'a'), std::uint64_t size = 1000);
// The same as a published (not pre-) release, which the game never offers.
nlohmann::json published(const std::string& tag);

}  // namespace test_release
