#pragma once
// The rules a release must pass before anything of it is trusted, shared by the game's update
// service and the update agent: the release-version text, the name of a release's setup
// program, the published digest's form, the check of one matching asset of a release list,
// and the check of downloaded bytes. Every failure is a std::runtime_error carrying the
// sentence for the user (or, for a malformed list, the JSON library's own exception).
#include <compare>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/shared/release_source.h"

namespace velkor::tools {

inline constexpr std::uint64_t kLargestReleaseAsset = 536870912;  // 512 MiB

struct ReleaseVersion {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t patch = 0;
    auto operator<=>(const ReleaseVersion&) const = default;
};

// An optional lower-case "v", then three fields of 1 to 5 decimal digits joined by single
// full stops, and nothing else. Throws "Unsupported release version".
ReleaseVersion parse_release_version(std::string_view text);

// "VelkorZenvar-" + "Original" or "Remastered" + "-Native-PC-" + the tag as published + the
// platform's suffix. Throws "Unsupported release version" for the tag and "Unsupported visual
// edition" for an edition other than "original" or "remastered".
std::string release_asset_name(std::string_view edition, std::string_view tag, std::string_view suffix);

// True when `text` is exactly 64 characters of "0123456789abcdef".
bool parse_sha256_digest(std::string_view text);

// What an accepted asset of a release list promises about its download.
struct AcceptedAsset {
    std::string url;
    std::string sha256;  // 64 lowercase hex digits
    std::uint64_t size = 0;
};

// Checks an asset whose name matched: its download URL must be `expected_url`, its digest
// "sha256:" and 64 lowercase hex digits, its size 1 to 512 MiB (a fractional size is cut
// toward zero), otherwise "Release identity or published SHA-256 is invalid; installation
// refused"; its state must be absent or "uploaded", otherwise "Incomplete release artifact".
AcceptedAsset accept_release_asset(const nlohmann::json& asset, std::string_view expected_url);

// The list's releases, in order: "Unsupported release response" unless the list is an array
// of at most 100 entries.
const nlohmann::json& release_list_entries(const nlohmann::json& list);

// The setup programs of `edition` that a published pre-release tagged `tag` offers, each
// checked by accept_release_asset; none for a draft or a full release (the caller has
// already judged the tag).
std::vector<AcceptedAsset> edition_setup_programs(const nlohmann::json& release, const std::string& tag,
                                                  std::string_view edition, const ReleaseSource& source);

// Throws "Update checksum mismatch or incomplete download; installation refused" unless the
// bytes are `size` long and their SHA-256 is `sha256`.
void verify_download_digest(std::uint64_t size, std::string_view sha256, std::span<const std::uint8_t> bytes);

// The same check for bytes digested while they arrived: `received_sha256` is their SHA-256 as
// lowercase hex.
void verify_download_digest(std::uint64_t size, std::string_view sha256, std::uint64_t received_size,
                            std::string_view received_sha256);

}  // namespace velkor::tools
