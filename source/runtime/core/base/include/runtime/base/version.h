#pragma once
// Versions of this program and of mods: three numbers and a label. Versions compare by their
// numbers alone; the label ("-beta", "+build") only travels with the text.
#include <cstdint>
#include <string>

namespace runtime {

struct Version {
    std::int32_t major = 0;
    std::int32_t minor = 0;
    std::int32_t patch = 0;
    std::string label;  // empty, or beginning with '+' or '-'

    // "1.2.3" followed directly by the label.
    std::string to_string() const;
};

// Negative, zero or positive as `a` is older than, as old as or newer than `b` (labels ignored).
int compare_versions(const Version& a, const Version& b);

// Parses "major.minor.patch" with an optional label after the patch number. Each number is a
// decimal signed 32-bit value (a leading '-' is accepted, no '+', no spaces) that fills its part;
// whatever follows the patch number must begin with '+' or '-'. On failure returns false and
// leaves `out` as it was.
bool parse_version_string(const std::string& text, Version& out);

// The version of this program, as the game program passed it at runtime start.
void set_project_version(const Version& version);
Version get_project_version();

}  // namespace runtime
