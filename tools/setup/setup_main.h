#pragma once
// The setup program: batch installation from its command line, or its window.
#include <span>
#include <string>

#include "tools/shared/payload_manifest.h"

namespace velkor::setup {

// Runs the setup program for the release `identity` with the arguments after its name; the
// exit code (0, or 65 after a failure reported to the user).
int setup_main(std::span<const std::string> arguments, const tools::ReleaseIdentity& identity);

}  // namespace velkor::setup
