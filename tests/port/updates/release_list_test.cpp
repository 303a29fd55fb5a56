// The game's walk over the release list and its choice, as one table of lists against the
// candidates' tags (or the sentence the walk fails with), then the choice among candidates.
#include "port/updates/release_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/port/updates/release_list_writer.h"
#include "tests/support/programs/failure_text.h"

namespace velkor::updates {
namespace {

using test_support::failure_text;

// Puts JSON release lists through parse_release_list and hand-made candidates through
// select_release, and compares the result with tables of expected text. failure_text turns a
// refusal into its sentence, so a result and a failure fit the same expected column. The lists
// start from the entries that test_release builds, and a row changes the part it is about. The
// last test skips JSON and fills Release values directly, so the choice is checked apart from the
// walk.
constexpr const char* kUnsupportedVersion = "Unsupported release version";
constexpr const char* kInvalidIdentity = "Release identity or published SHA-256 is invalid; installation refused";

// The tags of the candidates, or the failure's sentence.
std::string walk(const nlohmann::json& list, const std::string& edition = "original") {
    // Filled from inside the lambda. The loop calls parse_release_list once, before its first
    // step, so a list that is refused leaves this empty and no half-walked tags are reported.
    std::string outcome;
    std::string failure = failure_text([&] {
        for (const Release& release : parse_release_list(list, edition, tools::release_source())) {
            outcome += (outcome.empty() ? "" : ",") + release.tag;
        }
    });
    // An empty list of candidates and a walk without failure both come out as "", so a row that
    // expects "" also demands that nothing was thrown.
    return failure.empty() ? outcome : failure;
}

TEST(ReleaseList, ListsWalkedToCandidatesOrRefusedWhole) {
    using namespace test_release;
    // The release is taken by value, so the change is made to a copy and calls can be nested, as
    // the draft tagged nightly does.
    auto with = [](nlohmann::json release, const char* key, nlohmann::json value) {
        release[key] = std::move(value);
        return release;
    };
    // Removes the key altogether, which the walk treats differently from a wrong value: a missing
    // "draft" skips the release, while "draft" as text fails the list.
    auto without = [](nlohmann::json release, const char* key) {
        release.erase(key);
        return release;
    };
    // Index 0 is the setup program because pre_release lists it before notes.txt. If that order
    // changed, these rows would alter an asset the walk ignores.
    auto asset_with = [](nlohmann::json release, const char* key, nlohmann::json value) {
        release["assets"][0][key] = std::move(value);
        return release;
    };
    // A list of releases. Written as plain braces, a list of one release is, depending on the
    // compiler, an array holding it or a copy of the release itself.
    auto list = [](nlohmann::json::initializer_list_t releases) { return nlohmann::json::array(releases); };
    // The length and the hexadecimal digits are right, so only the letter case can cause the
    // refusal.
    std::string upper_digest = "sha256:" + std::string(64, 'A');
    // Tags v0.0.0 to v0.99.0, all published, so the walk accepts the list and offers nothing.
    nlohmann::json hundred = nlohmann::json::array();
    for (int i = 0; i < 100; ++i) hundred.push_back(published("v0." + std::to_string(i) + ".0"));
    nlohmann::json hundred_and_one = hundred;
    // The extra entry is a pre-release, which would be a candidate on its own. The expected
    // failure therefore shows that the length refuses the whole list, and that the list is not cut
    // to 100.
    hundred_and_one.push_back(pre_release("v1.0.0"));
    nlohmann::json two_assets = pre_release("v0.4.0");
    // The assets become setup, notes, setup, so the second match is found only if the walk goes on
    // past an asset that does not match.
    two_assets["assets"].push_back(two_assets["assets"][0]);
    nlohmann::json other_assets = pre_release("v0.4.0");
    other_assets["assets"][0]["name"] = "notes.txt";
    // This digest would be refused if it were looked at. The row expects "", so an asset is passed
    // over by name before its other fields are checked.
    other_assets["assets"][0]["digest"] = "none";

    struct Case {
        const char* name;
        nlohmann::json list;
        std::string outcome;
        std::string edition = "original";
    };
    // The rows also fix the order of the checks. A draft is skipped before its tag is read, but a
    // published release with a bad tag still fails the list, so the tag is read before the
    // pre-release flag decides. The edition is refused only once a pre-release is reached, which
    // is why the same "Remastered" gives "" for a list of published ones. Size 536870912 is the
    // largest accepted and 1 more is refused. Wrongly shaped JSON fails with the JSON library's
    // own sentence.
    const std::vector<Case> cases = {
        {"an empty list", nlohmann::json::array(), ""},
        {"one pre-release", list({pre_release("v0.4.0")}), "v0.4.0"},
        {"list order kept", list({pre_release("v0.4.0"), pre_release("0.4.0"), pre_release("v0.3.9")}),
         "v0.4.0,0.4.0,v0.3.9"},
        {"a published release is skipped", list({published("v0.4.0"), pre_release("v0.4.1")}), "v0.4.1"},
        {"no prerelease key: published", list({without(pre_release("v0.4.0"), "prerelease")}), ""},
        {"a draft is skipped", list({with(pre_release("v0.4.0"), "draft", true)}), ""},
        {"no draft key: a draft", list({without(pre_release("v0.4.0"), "draft")}), ""},
        {"a draft tagged nightly is skipped",
         list({with(with(pre_release("v0.4.0"), "draft", true), "tag_name", "nightly")}), ""},
        {"a published release tagged nightly fails the list",
         list({with(published("v0.4.0"), "tag_name", "nightly"), pre_release("v0.4.1")}), kUnsupportedVersion},
        {"a pre-release tagged 1.2.3-rc1 fails the list", list({with(pre_release("v0.4.0"), "tag_name", "1.2.3-rc1")}),
         kUnsupportedVersion},
        {"the other edition's setup program only", list({pre_release("v0.4.0", "remastered")}), ""},
        {"the remastered edition's", list({pre_release("v0.4.0", "remastered")}), "v0.4.0", "remastered"},
        {"an edition in capitals", list({pre_release("v0.4.0")}), "Unsupported visual edition", "Remastered"},
        {"an edition in capitals with only published releases", list({published("v0.4.0")}), "", "Remastered"},
        {"other asset names are ignored", list({other_assets}), ""},
        {"two matching assets give two candidates", list({two_assets}), "v0.4.0,v0.4.0"},
        {"100 releases", hundred, ""},
        {"101 releases", hundred_and_one, "Unsupported release response"},
        {"an object", nlohmann::json::object(), "Unsupported release response"},
        {"upper-case digest", list({asset_with(pre_release("v0.4.0"), "digest", upper_digest)}), kInvalidIdentity},
        {"size 0", list({asset_with(pre_release("v0.4.0"), "size", 0)}), kInvalidIdentity},
        {"size 536870913", list({asset_with(pre_release("v0.4.0"), "size", 536870913)}), kInvalidIdentity},
        {"size 536870912", list({asset_with(pre_release("v0.4.0"), "size", 536870912)}), "v0.4.0"},
        {"a URL elsewhere",
         list({asset_with(pre_release("v0.4.0"), "browser_download_url", "https://127.0.0.3:47443/setup")}),
         kInvalidIdentity},
        {"state new", list({asset_with(pre_release("v0.4.0"), "state", "new")}), "Incomplete release artifact"},
        {"no state", list({[&] {
             // The key sits inside an asset, where `without` does not reach. A missing state is
             // accepted, while a state of "new" is refused as incomplete.
             nlohmann::json r = pre_release("v0.4.0");
             r["assets"][0].erase("state");
             return r;
         }()}),
         "v0.4.0"},
        {"a release that is not an object", list({42}),
         "[json.exception.type_error.306] cannot use value() with number"},
        {"an asset that is not an object", list({with(pre_release("v0.4.0"), "assets", nlohmann::json::array({"x"}))}),
         "[json.exception.type_error.306] cannot use value() with string"},
        {"no tag", list({without(pre_release("v0.4.0"), "tag_name")}),
         "[json.exception.out_of_range.403] key 'tag_name' not found"},
        {"no assets", list({without(pre_release("v0.4.0"), "assets")}),
         "[json.exception.out_of_range.403] key 'assets' not found"},
        {"draft as text", list({with(pre_release("v0.4.0"), "draft", "no")}),
         "[json.exception.type_error.302] type must be boolean, but is string"},
    };
    for (const Case& c : cases) {
        // The rows share one expectation, so the trace is what names the failing one.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(walk(c.list, c.edition), c.outcome);
    }
}

TEST(ReleaseList, ACandidateCarriesTheAssetsPromiseAndTheNotesCut) {
    nlohmann::json release = test_release::pre_release("v0.4.0");
    // The letter takes bytes 32768 and 32769. A plain cut at 32768 bytes would keep half of it and
    // leave invalid UTF-8, so the notes are expected to end one byte earlier, at 32767.
    release["body"] = std::string(32767, 'n') + "\xc3\xa9" + "tail";  // a two-byte letter across the cut
    std::vector<Release> candidates =
        parse_release_list(nlohmann::json::array({release}), "original", tools::release_source());
    // Stops the test here when the count is wrong, since the lines below index the first
    // candidate.
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].download_url, release["assets"][0]["browser_download_url"]);
    // The list writes the digest with a "sha256:" prefix and the candidate holds the bare digits,
    // so the prefix is put back to compare them.
    EXPECT_EQ("sha256:" + candidates[0].sha256, release["assets"][0]["digest"]);
    EXPECT_EQ(candidates[0].size, release["assets"][0]["size"]);
    EXPECT_EQ(candidates[0].notes, std::string(32767, 'n'));
    // With one-byte letters up to the limit, the full 32768 bytes are kept, which shows that the
    // shorter result above came from the split letter.
    release["body"] = std::string(32768, 'n') + "tail";
    EXPECT_EQ(parse_release_list(nlohmann::json::array({release}), "original", tools::release_source())[0].notes,
              std::string(32768, 'n'));
}

TEST(ReleaseSelection, TheNewestNewerCandidateOrTheRequestedTag) {
    auto candidates = [](std::vector<std::string> tags) {
        std::vector<Release> list;
        // The URL carries the position in the list, so candidates with the same tag or an equal
        // version can be told apart: the second one is "url1".
        for (std::size_t i = 0; i < tags.size(); ++i)
            list.push_back(Release{tags[i], "url" + std::to_string(i), "", "", 1});
        return list;
    };
    struct Case {
        const char* name;
        std::vector<Release> candidates;
        const char* installed;
        const char* requested;
        std::string chosen;  // the chosen candidate's URL, "" for none, or the failure
    };
    // Versions are compared by number, so v0.3.10 beats v0.3.9 although it sorts lower as text,
    // and v0.4.0 equals 0.4.0. A requested tag takes another path: it is matched letter for
    // letter, so "0.2.0" does not find "v0.2.0", and it may be older than the installed version.
    const std::vector<Case> cases = {
        {"nothing to choose", {}, "0.3.3", "", ""},
        {"the installed version is not newer", candidates({"v0.3.3"}), "0.3.3", "", ""},
        {"older only", candidates({"v0.3.2", "0.1.0"}), "0.3.3", "", ""},
        {"numbers, not text", candidates({"v0.3.9", "v0.3.10"}), "0.3.3", "", "url1"},
        {"the newest anywhere in the list", candidates({"v0.3.4", "v0.5.0", "v0.4.0"}), "0.3.3", "", "url1"},
        {"an equal version keeps the first", candidates({"v0.4.0", "0.4.0"}), "0.3.3", "", "url0"},
        {"a requested tag, older or not", candidates({"v0.5.0", "v0.2.0"}), "0.3.3", "v0.2.0", "url1"},
        {"the first of a requested tag", candidates({"v0.2.0", "v0.2.0"}), "0.3.3", "v0.2.0", "url0"},
        {"a requested tag compared as text", candidates({"v0.2.0"}), "0.3.3", "0.2.0",
         "The requested version has no approved compatible download"},
        {"an installed version that is not one", candidates({"v0.4.0"}), "0.3", "", kUnsupportedVersion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stays empty when select_release throws. When nothing is newer, it returns a release with
        // an empty URL, so "" without a failure means no choice.
        std::string chosen;
        std::string failure =
            failure_text([&] { chosen = select_release(c.candidates, c.installed, c.requested).download_url; });
        EXPECT_EQ(failure.empty() ? chosen : failure, c.chosen);
    }
}

}  // namespace
}  // namespace velkor::updates
