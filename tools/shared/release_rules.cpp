// Release rules. A release is offered only when everything about its setup program is pinned
// before the download starts: the exact URL on the project's own release pages, the exact
// digest and a sane size. The digest published next to the list is the only proof the
// download is the release, so its form is checked strictly (lower case only, no other
// spelling of the same value slips through).
#include "tools/shared/release_rules.h"

#include <cmath>
#include <stdexcept>

#include "tools/shared/hex_digest.h"

namespace velkor::tools {

namespace {

[[noreturn]] void fail(const char* sentence) { throw std::runtime_error(sentence); }

constexpr const char* kUnsupportedVersion = "Unsupported release version";
constexpr const char* kInvalidIdentity = "Release identity or published SHA-256 is invalid; installation refused";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads one field of 1 to 5 digits at the front of `text` and drops it.
std::uint32_t take_field(std::string_view& text) {
    std::size_t digits = 0;
    std::uint32_t value = 0;
    while (digits < text.size() && is_digit(text[digits])) {
        if (++digits > 5) fail(kUnsupportedVersion);
        value = value * 10 + static_cast<std::uint32_t>(text[digits - 1] - '0');
    }
    if (digits == 0) fail(kUnsupportedVersion);
    text.remove_prefix(digits);
    return value;
}

void take_full_stop(std::string_view& text) {
    if (text.empty() || text.front() != '.') fail(kUnsupportedVersion);
    text.remove_prefix(1);
}

// A JSON number as a byte count: integers as they are, fractions cut toward zero; sizes
// outside 0 to 2^64 - 1 end up as 0, which no rule accepts. Other types fail with the JSON
// library's own type error.
std::uint64_t size_of(const nlohmann::json& size) {
    if (size.is_number_unsigned()) return size.get<std::uint64_t>();
    if (size.is_number_integer()) {
        std::int64_t value = size.get<std::int64_t>();
        return value < 0 ? 0 : static_cast<std::uint64_t>(value);
    }
    if (size.is_number_float()) {
        double value = std::trunc(size.get<double>());
        return value >= 0 && value < 18446744073709551616.0 ? static_cast<std::uint64_t>(value) : 0;
    }
    throw nlohmann::json::type_error::create(302, "type must be number, but is " + std::string(size.type_name()),
                                             &size);
}

}  // namespace

ReleaseVersion parse_release_version(std::string_view text) {
    if (!text.empty() && text.front() == 'v') text.remove_prefix(1);
    ReleaseVersion version;
    version.major = take_field(text);
    take_full_stop(text);
    version.minor = take_field(text);
    take_full_stop(text);
    version.patch = take_field(text);
    if (!text.empty()) fail(kUnsupportedVersion);
    return version;
}

std::string release_asset_name(std::string_view edition, std::string_view tag, std::string_view suffix) {
    parse_release_version(tag);
    std::string_view word;
    if (edition == "original") {
        word = "Original";
    } else if (edition == "remastered") {
        word = "Remastered";
    } else {
        fail("Unsupported visual edition");
    }
    return "VelkorZenvar-" + std::string(word) + "-Native-PC-" + std::string(tag) + std::string(suffix);
}

bool parse_sha256_digest(std::string_view text) {
    if (text.size() != 64) return false;
    for (char c : text) {
        if (!is_digit(c) && !(c >= 'a' && c <= 'f')) return false;
    }
    return true;
}

AcceptedAsset accept_release_asset(const nlohmann::json& asset, std::string_view expected_url) {
    AcceptedAsset accepted;
    accepted.url = asset.at("browser_download_url").get<std::string>();
    std::string digest = asset.value("digest", std::string());
    accepted.size = size_of(asset.at("size"));
    std::string state = asset.value("state", std::string());

    constexpr std::string_view kPrefix = "sha256:";
    bool digest_ok =
        digest.starts_with(kPrefix) && parse_sha256_digest(std::string_view(digest).substr(kPrefix.size()));
    if (accepted.url != expected_url || !digest_ok || accepted.size < 1 || accepted.size > kLargestReleaseAsset) {
        fail(kInvalidIdentity);
    }
    if (!state.empty() && state != "uploaded") fail("Incomplete release artifact");
    accepted.sha256 = digest.substr(kPrefix.size());
    return accepted;
}

const nlohmann::json& release_list_entries(const nlohmann::json& list) {
    constexpr std::size_t kMostReleases = 100;
    if (!list.is_array() || list.size() > kMostReleases) fail("Unsupported release response");
    return list;
}

std::vector<AcceptedAsset> edition_setup_programs(const nlohmann::json& release, const std::string& tag,
                                                  std::string_view edition, const ReleaseSource& source) {
    std::vector<AcceptedAsset> accepted;
    if (release.value("draft", true) || !release.value("prerelease", false)) return accepted;
    const std::string expected_name = release_asset_name(edition, tag, source.asset_suffix);
    const std::string expected_url = expected_download_url(source, tag, expected_name);
    for (const nlohmann::json& asset : release.at("assets")) {
        if (asset.value("name", std::string()) == expected_name) {
            accepted.push_back(accept_release_asset(asset, expected_url));
        }
    }
    return accepted;
}

void verify_download_digest(std::uint64_t size, std::string_view sha256, std::span<const std::uint8_t> bytes) {
    verify_download_digest(size, sha256, bytes.size(), hex_digest(bytes, "SHA256"));
}

void verify_download_digest(std::uint64_t size, std::string_view sha256, std::uint64_t received_size,
                            std::string_view received_sha256) {
    if (received_size != size || received_sha256 != sha256) {
        fail("Update checksum mismatch or incomplete download; installation refused");
    }
}

}  // namespace velkor::tools
