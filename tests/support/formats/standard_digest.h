#pragma once
// A file's digest as the system's own tools print it ("sha1sum", "sha256sum"): an oracle that
// shares no code with the digests under test. Empty when the tool cannot be run.
#include <cstdio>
#include <filesystem>
#include <string>

namespace test_support {

inline std::string standard_digest(const char* tool, const std::filesystem::path& file) {
    const std::string command = std::string(tool) + " '" + file.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return "";
    std::string digest;
    for (int c = std::fgetc(pipe); c != EOF && c != ' '; c = std::fgetc(pipe)) digest.push_back(static_cast<char>(c));
    return ::pclose(pipe) == 0 ? digest : "";
}

}  // namespace test_support
