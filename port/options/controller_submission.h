#pragma once
// Sending a controller mapping for review: the package is kept as a file in the player-data
// folder, and the project's issue form is opened in the browser with the mapping filled in.
// Nothing is uploaded by the program itself.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "port/options/controller_review_package.h"

namespace velkor::options {

// The issue form of the project's repository: a value of this build.
inline constexpr const char* kSubmissionFormAddress =
    "https://github.com/velkor-zenvar/velkor-zenvar/issues/new?template=controller-submission.yml";
// An address this long or longer is too long for browsers: the package goes to the clipboard.
inline constexpr std::size_t kSubmissionAddressLimit = 7001;
inline constexpr const char* kPastePackageRequest = "Paste the controller package copied by Velkor here.";

// Every byte but ASCII letters, digits, '-', '.', '_' and '~' as "%XX" (upper-case hex).
std::string percent_encode(std::string_view text);

// "PS3", "PS4", ... for a type key; "PS3" for any other key.
std::string controller_type_display_name(std::string_view key);

std::string submission_form_address(const ReviewSubject& subject, const std::string& mapping_text);

// Writes `text` as "controller-<pid>-<ms>.json" in `folder` (made when missing) and returns its
// path. Throws std::runtime_error with the player's sentence; a file written in part is removed.
std::filesystem::path save_review_package(const std::filesystem::path& folder, const std::string& text);
// The same with the name's milliseconds given: two packages of one millisecond share a name, and
// the second is refused with the package already there kept.
std::filesystem::path save_review_package(const std::filesystem::path& folder, const std::string& text,
                                          std::uint64_t milliseconds);

}  // namespace velkor::options
