// The project version. Mods name the oldest version of the program they work with; the
// registry compares that against the version the game program passed at start.
#include "runtime/start/project_version.h"

#include <charconv>
#include <mutex>
#include <optional>
#include <string_view>

namespace runtime {

namespace {

struct VersionState {
    std::mutex mutex;
    ProjectVersion version;
};

VersionState& state() {
    static VersionState instance;
    return instance;
}

constexpr unsigned kMaxVersionNumber = 65535;

// Parses a decimal number at the start of `text`; `used` gets how many characters it took.
std::optional<unsigned> parse_number(std::string_view text, std::size_t& used) {
    unsigned value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || value > kMaxVersionNumber) return std::nullopt;
    used = static_cast<std::size_t>(end - text.data());
    return value;
}

std::optional<unsigned> parse_whole_number(std::string_view text) {
    std::size_t used = 0;
    std::optional<unsigned> value = parse_number(text, used);
    if (!value || used != text.size()) return std::nullopt;
    return value;
}

}  // namespace

void set_project_version(const ProjectVersion& version) {
    std::lock_guard lock(state().mutex);
    state().version = version;
}

ProjectVersion get_project_version() {
    std::lock_guard lock(state().mutex);
    return state().version;
}

bool parse_version_string(const std::string& text, ProjectVersion& out) {
    std::string_view view = text;
    std::size_t first_dot = view.find('.');
    if (first_dot == std::string_view::npos) return false;
    std::size_t second_dot = view.find('.', first_dot + 1);
    if (second_dot == std::string_view::npos) return false;

    std::optional<unsigned> major = parse_whole_number(view.substr(0, first_dot));
    std::optional<unsigned> minor = parse_whole_number(view.substr(first_dot + 1, second_dot - first_dot - 1));
    std::string_view rest = view.substr(second_dot + 1);
    std::size_t used = 0;
    std::optional<unsigned> patch = parse_number(rest, used);
    if (!major || !minor || !patch) return false;

    std::string_view label = rest.substr(used);
    if (!label.empty() && label.front() != '+' && label.front() != '-') return false;

    out.major = static_cast<std::int32_t>(*major);
    out.minor = static_cast<std::int32_t>(*minor);
    out.patch = static_cast<std::int32_t>(*patch);
    out.label = std::string(label);
    return true;
}

}  // namespace runtime
