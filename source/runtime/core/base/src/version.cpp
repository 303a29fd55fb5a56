// Versions. Mods name the oldest version of this program they work with and the versions of the
// mods they depend on; both are compared against versions held here, by number only.
#include "runtime/base/version.h"

#include <charconv>
#include <mutex>
#include <optional>
#include <string_view>

namespace runtime {

namespace {

struct VersionState {
    std::mutex mutex;
    Version version;
};

// The static is built on the first call, so code running during another file's static
// initialisation can already use it.
VersionState& state() {
    static VersionState instance;
    return instance;
}

// A decimal number at the start of `text`; `used` gets how many characters it took.
std::optional<std::int32_t> parse_number(std::string_view text, std::size_t& used) {
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Having no digits and not fitting 32 bits both end here, with `used` left as the caller set
    // it.
    if (error != std::errc()) return std::nullopt;
    used = static_cast<std::size_t>(end - text.data());
    return value;
}

std::optional<std::int32_t> parse_whole_number(std::string_view text) {
    std::size_t used = 0;
    std::optional<std::int32_t> value = parse_number(text, used);
    // The number must fill the text: "12" passes, while "12a" uses 2 of 3 characters and is
    // refused.
    if (!value || used != text.size()) return std::nullopt;
    return value;
}

// Compares instead of subtracting, because the difference of two 32-bit numbers can overflow.
int compare_numbers(std::int32_t a, std::int32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

std::string Version::to_string() const {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch) + label;
}

// The first differing number decides: 1.10.0 against 1.9.5 gives 1, since 10 > 9. Labels are not
// looked at, so 1.2.3-beta and 1.2.3 give 0.
int compare_versions(const Version& a, const Version& b) {
    if (int order = compare_numbers(a.major, b.major); order != 0) return order;
    if (int order = compare_numbers(a.minor, b.minor); order != 0) return order;
    return compare_numbers(a.patch, b.patch);
}

bool parse_version_string(const std::string& text, Version& out) {
    std::string_view view = text;
    std::size_t first_dot = view.find('.');
    if (first_dot == std::string_view::npos) return false;
    std::size_t second_dot = view.find('.', first_dot + 1);
    if (second_dot == std::string_view::npos) return false;

    std::optional<std::int32_t> major = parse_whole_number(view.substr(0, first_dot));
    std::optional<std::int32_t> minor = parse_whole_number(view.substr(first_dot + 1, second_dot - first_dot - 1));
    std::string_view rest = view.substr(second_dot + 1);
    std::size_t used = 0;
    std::optional<std::int32_t> patch = parse_number(rest, used);
    if (!major || !minor || !patch) return false;

    std::string_view label = rest.substr(used);
    if (!label.empty() && label.front() != '+' && label.front() != '-') return false;

    // `out` is first touched here, after every check, so a failed parse leaves it unchanged.
    out.major = *major;
    out.minor = *minor;
    out.patch = *patch;
    out.label = std::string(label);
    return true;
}

void set_project_version(const Version& version) {
    std::lock_guard lock(state().mutex);
    state().version = version;
}

// Returns a copy made under the lock; a reference would let the caller read the label while a
// setter replaces it.
Version get_project_version() {
    std::lock_guard lock(state().mutex);
    return state().version;
}

}  // namespace runtime
