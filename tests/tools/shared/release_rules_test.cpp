/*
 * Checks the rules that decide whether a published release may be installed, from reading its
 * version text to comparing the downloaded bytes. Data follows the order an installer needs: a tag
 * is parsed, an asset name is built from it, the asset's JSON is accepted or refused, and the size
 * and digest taken from that JSON are held against the download. Refusals are compared as whole
 * sentences through failure_text, which gives an empty string when the call returns normally. One
 * table row can therefore describe either outcome.
 */
#include "tools/shared/release_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/programs/failure_text.h"

namespace velkor::tools {
namespace {

// Expected sentences are matched in full, so rewording one in the rules breaks these tests even
// when the decision is unchanged.
constexpr const char* kUnsupportedVersion = "Unsupported release version";
constexpr const char* kInvalidIdentity = "Release identity or published SHA-256 is invalid; installation refused";
constexpr const char* kIncomplete = "Incomplete release artifact";
constexpr const char* kMismatch = "Update checksum mismatch or incomplete download; installation refused";
// Goes both into the sample asset and into the call as the expected URL, so a row that changes
// only the asset's copy makes the two differ.
constexpr const char* kUrl = "https://127.0.0.2:47443/o/r/releases/download/v1.0.0/setup";
// 64 hex digits, letters among them: an upper-cased copy really differs from this one, which the
// case checks below depend on.
const std::string kDigest = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// Accepted texts have an optional lower-case "v", then exactly three dot-separated numbers of one
// to five digits, with nothing before or after.
TEST(ReleaseVersion, TextsReadAsVersionsOrRefused) {
    struct Case {
        const char* text;
        std::optional<ReleaseVersion> version;
    };
    // Leading zeros are dropped by value but still count as digits: "00003" has five and reads as
    // 3, while "123456" has six and is refused although the number itself is small. Spaces, signs
    // and suffixes are refused, not trimmed.
    const std::vector<Case> cases = {
        {"v1.2.3", ReleaseVersion{1, 2, 3}},
        {"1.2.3", ReleaseVersion{1, 2, 3}},
        {"12345.0.99999", ReleaseVersion{12345, 0, 99999}},
        {"01.2.3", ReleaseVersion{1, 2, 3}},
        {"01.002.00003", ReleaseVersion{1, 2, 3}},
        {"v0.3.10", ReleaseVersion{0, 3, 10}},
        {"V1.2.3", std::nullopt},
        {"1.2", std::nullopt},
        {"1.2.3.4", std::nullopt},
        {"1.2.3-rc1", std::nullopt},
        {"123456.0.0", std::nullopt},
        {"1.2.3 ", std::nullopt},
        {" 1.2.3", std::nullopt},
        {"1..2.3", std::nullopt},
        {"1.2.", std::nullopt},
        {"vv1.2.3", std::nullopt},
        {"v", std::nullopt},
        {"", std::nullopt},
        {"nightly", std::nullopt},
        {"+1.2.3", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.version) {
            EXPECT_EQ(parse_release_version(c.text), *c.version);
        } else {
            EXPECT_EQ(test_support::failure_text([&] { parse_release_version(c.text); }), kUnsupportedVersion);
        }
    }
}

// Text order would put "0.3.10" before "0.3.9", because '1' sorts before '9'; compared as numbers,
// 10 is greater than 9. In the second pair the first field decides, so 99 in the last field cannot
// outweigh it. A leading "v" plays no part in equality.
TEST(ReleaseVersion, OrdersFieldByFieldAsNumbers) {
    EXPECT_LT(parse_release_version("v0.3.9"), parse_release_version("v0.3.10"));
    EXPECT_LT(parse_release_version("0.9.99"), parse_release_version("1.0.0"));
    EXPECT_EQ(parse_release_version("v0.3.3"), parse_release_version("0.3.3"));
}

// The edition is given in lower case and capitalised in the name, while the tag is copied as
// given: "v0.3.4" keeps its "v" and "0.3.4" gains none.
TEST(ReleaseAssetName, EditionWordTagAsPublishedAndThePlatformSuffix) {
    EXPECT_EQ(release_asset_name("remastered", "v0.3.4", "-Setup.exe"),
              "VelkorZenvar-Remastered-Native-PC-v0.3.4-Setup.exe");
    EXPECT_EQ(release_asset_name("original", "0.3.4", "-Linux-Setup.run"),
              "VelkorZenvar-Original-Native-PC-0.3.4-Linux-Setup.run");
    // Edition words must match exactly. The capitalised form that appears in the finished name is
    // refused as input, and so is a shortened word. A valid edition does not excuse a tag that is
    // no version.
    EXPECT_EQ(test_support::failure_text([] { release_asset_name("Remastered", "v0.3.4", ""); }),
              "Unsupported visual edition");
    EXPECT_EQ(test_support::failure_text([] { release_asset_name("remaster", "v0.3.4", ""); }),
              "Unsupported visual edition");
    EXPECT_EQ(test_support::failure_text([] { release_asset_name("original", "nightly", ""); }), kUnsupportedVersion);
}

TEST(Sha256Digest, OnlySixtyFourLowercaseHexDigits) {
    EXPECT_TRUE(parse_sha256_digest(kDigest));
    std::string upper = kDigest;
    // The cast to unsigned char is needed because std::toupper is undefined for negative values
    // other than EOF, and plain char may be signed.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_FALSE(parse_sha256_digest(upper));
    EXPECT_FALSE(parse_sha256_digest(kDigest.substr(1)));
    EXPECT_FALSE(parse_sha256_digest(kDigest + "0"));
    // Dropping one digit and adding "g" brings the length back to 64, so only the character check
    // can refuse this text. The two lines above fail on length alone, with 63 and 65 digits.
    EXPECT_FALSE(parse_sha256_digest(kDigest.substr(1) + "g"));
    EXPECT_FALSE(parse_sha256_digest(""));
}

TEST(ReleaseAsset, AcceptedOrRefusedByUrlDigestSizeAndState) {
    // Every row starts from this accepted asset and changes at most one key, so a refusal can be
    // traced to that key.
    const nlohmann::json good = {{"name", "setup"},
                                 {"browser_download_url", kUrl},
                                 {"digest", "sha256:" + kDigest},
                                 {"size", 1234},
                                 {"state", "uploaded"}};
    // Both helpers edit a copy, which keeps one row's change out of the next.
    auto with = [&good](const char* key, nlohmann::json value) {
        nlohmann::json asset = good;
        asset[key] = std::move(value);
        return asset;
    };
    auto without = [&good](const char* key) {
        nlohmann::json asset = good;
        asset.erase(key);
        return asset;
    };
    std::string upper_digest = "sha256:";
    for (char c : kDigest) upper_digest += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    struct Case {
        const char* name;
        nlohmann::json asset;
        std::string failure;                 // "" when accepted
        std::uint64_t accepted_size = 1234;  // when accepted
    };
    // The size is cut to a whole number before the lower bound applies: 99.9 becomes 99 and
    // passes, 0.5 becomes 0 and is refused. The upper bound is inclusive: 512 * 1024 * 1024 =
    // 536870912 passes and one more byte does not. 1e300 fits no 64-bit integer, and converting it
    // would be undefined, so the range has to be settled first. A missing or empty state passes. A
    // missing digest gives the identity sentence, whereas a missing size or URL, or a size of the
    // wrong type, lets the JSON library's own message through.
    const std::vector<Case> cases = {
        {"as published", good, ""},
        {"no state", without("state"), ""},
        {"largest size", with("size", 536870912), "", 536870912},
        {"fractional size cut toward zero", with("size", 99.9), "", 99},
        {"size as unsigned", with("size", nlohmann::json(std::uint64_t{7})), "", 7},
        {"another URL", with("browser_download_url", std::string(kUrl) + "x"), kInvalidIdentity},
        {"upper-case digest", with("digest", upper_digest), kInvalidIdentity},
        {"digest without prefix", with("digest", kDigest), kInvalidIdentity},
        {"short digest", with("digest", "sha256:" + kDigest.substr(1)), kInvalidIdentity},
        {"no digest", without("digest"), kInvalidIdentity},
        {"size 0", with("size", 0), kInvalidIdentity},
        {"size below 1 after the cut", with("size", 0.5), kInvalidIdentity},
        {"negative size", with("size", -5), kInvalidIdentity},
        {"one byte over 512 MiB", with("size", 536870913), kInvalidIdentity},
        {"huge fractional size", with("size", 1e300), kInvalidIdentity},
        {"state new", with("state", "new"), kIncomplete},
        {"empty state", with("state", ""), ""},
        {"size as text", with("size", "1234"), "[json.exception.type_error.302] type must be number, but is string"},
        {"size as boolean", with("size", true), "[json.exception.type_error.302] type must be number, but is boolean"},
        {"no size", without("size"), "[json.exception.out_of_range.403] key 'size' not found"},
        {"no URL", without("browser_download_url"),
         "[json.exception.out_of_range.403] key 'browser_download_url' not found"},
        {"not an object", nlohmann::json::array(), "[json.exception.type_error.304] cannot use at() with array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(test_support::failure_text([&] { accept_release_asset(c.asset, kUrl); }), c.failure);
        // The first call only yields the failure text and drops its result, so accepted rows are
        // run again to look at the fields. The digest comes back without its "sha256:" prefix, the
        // bare form that verify_download_digest takes in the test below.
        if (c.failure.empty()) {
            AcceptedAsset accepted = accept_release_asset(c.asset, kUrl);
            EXPECT_EQ(accepted.url, kUrl);
            EXPECT_EQ(accepted.sha256, kDigest);
            EXPECT_EQ(accepted.size, c.accepted_size);
        }
    }
}

TEST(DownloadDigest, SizeAndDigestMustBothMatch) {
    // sha256 of "abc", a published test vector.
    const std::string abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    const std::vector<std::uint8_t> bytes = {'a', 'b', 'c'};
    EXPECT_EQ(test_support::failure_text([&] { verify_download_digest(3, abc, bytes); }), "");
    // The digest is right for these three bytes, so only the stated size of 4 can cause the
    // refusal.
    EXPECT_EQ(test_support::failure_text([&] { verify_download_digest(4, abc, bytes); }), kMismatch);
    // Here the size agrees with the two bytes, which leaves the digest as the only reason to
    // refuse.
    EXPECT_EQ(test_support::failure_text([&] {
                  verify_download_digest(2, abc, std::vector<std::uint8_t>{'a', 'b'});
              }),
              kMismatch);
    // The comparison is by exact text: the same digest in upper case does not match, in keeping
    // with parse_sha256_digest, which takes lower case only.
    std::string upper = abc;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(test_support::failure_text([&] { verify_download_digest(3, upper, bytes); }), kMismatch);
}

}  // namespace
}  // namespace velkor::tools
