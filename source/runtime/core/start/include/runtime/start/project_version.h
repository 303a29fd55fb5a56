#pragma once
// The version of this program that mods are compared against, and the parser of version texts
// ("1.2.3", "1.2.3-beta", "1.2.3+build").
#include <string>

#include "runtime/base/runtime_configuration.h"

namespace runtime {

void set_project_version(const ProjectVersion& version);
ProjectVersion get_project_version();

// Parses "major.minor.patch" with an optional label starting with '+' or '-'. Each number is
// decimal and at most 65535. On failure returns false and leaves `out` as it was.
bool parse_version_string(const std::string& text, ProjectVersion& out);

}  // namespace runtime
