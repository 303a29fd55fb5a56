// The submission of a controller mapping: the review package file and the issue-form address.
// The file is created new (never over another one) and written once; a failed write removes it,
// so a package on disk is always whole.
#include "port/options/controller_submission.h"

#include <array>
#include <span>
#include <stdexcept>
#include <utility>

#include "platform/durable_file.h"
#include "platform/monotonic_clock.h"
#include "platform/running_program.h"
#include "port/options/percent_encoding.h"

namespace velkor::options {

namespace {

// The order matters for the first entry only: controller_type_display_name falls back to it for a
// key that is not in the table.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kTypeNames = {{
    {"ps3", "PS3"},
    {"ps4", "PS4"},
    {"xbox360", "Xbox 360"},
    {"xbox-one-wired", "Xbox One wired"},
    {"xbox-one-wireless", "Xbox One wireless"},
    {"n64-wired", "N64 wired"},
    {"n64-wireless", "N64 wireless / USB dongle"},
}};

}  // namespace

// Meant for a single query value, not a whole address, since it also encodes the separators: "A&B"
// becomes "A%26B" and cannot start a new field.
std::string percent_encode(std::string_view text) { return percent_encode_keeping(text, "-._~"); }

std::string controller_type_display_name(std::string_view key) {
    for (const auto& [type, name] : kTypeNames) {
        if (type == key) return std::string(name);
    }
    return std::string(kTypeNames[0].second);
}

// The form address already has its "?template=" part, so each field is joined with '&'. Encoding
// makes the JSON text grow, a quote taking three characters as "%22"; that is why the caller
// measures the finished address and, when it is too long, calls again with a short request in
// place of the mapping.
std::string submission_form_address(const ReviewSubject& subject, const std::string& mapping_text) {
    const std::string& name = subject.profile.display_name;
    return std::string(kSubmissionFormAddress) + "&title=" + percent_encode("[Controller submission] " + name) +
           "&controller-name=" + percent_encode(name) +
           "&controller-type=" + percent_encode(controller_type_display_name(subject.profile.controller_type)) +
           "&mapping=" + percent_encode(mapping_text);
}

// The clock's nanoseconds are cut to whole milliseconds: 5,250,900,000 becomes 5250. The clock is
// monotonic, so the number in the name is no calendar time.
std::filesystem::path save_review_package(const std::filesystem::path& folder, const std::string& text) {
    return save_review_package(folder, text, platform::monotonic_nanoseconds() / 1000000);
}

std::filesystem::path save_review_package(const std::filesystem::path& folder, const std::string& text,
                                          std::uint64_t milliseconds) {
    // A relative folder would depend on the directory the program was started from.
    if (!folder.is_absolute()) throw std::runtime_error("Controller submission folder must be absolute.");
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / ("controller-" + std::to_string(platform::current_process_id()) + "-" +
                                                 std::to_string(milliseconds) + ".json");
    auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    platform::NewFileStep failed = platform::NewFileStep::none;
    if (!platform::write_new_file_durably(path, bytes, nullptr, &failed)) {
        // At these two steps no file of this call exists yet; a failure at a later step gets the
        // other sentence.
        if (failed == platform::NewFileStep::create || failed == platform::NewFileStep::name_taken) {
            throw std::runtime_error("Cannot create controller review package.");
        }
        throw std::runtime_error("Controller review package could not be saved.");
    }
    return path;
}

}  // namespace velkor::options
