#pragma once
// The payload manifest: every file of a release with its SHA-256, compiled into the setup
// program (which carries the files) and the launcher (which checks them before every start).
// The release build makes the table from the release folder with list_release_folder.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velkor::tools {

struct PayloadRow {
    std::uint64_t id;         // the payload entry that holds the file's bytes
    std::string_view path;    // relative to the application folder, '/' between elements
    std::string_view digest;  // SHA-256, 64 lowercase hex digits
};

using PayloadManifest = std::span<const PayloadRow>;

// What a program knows of the release it belongs to, fixed when the release is built.
struct ReleaseIdentity {
    std::string_view version;   // "0.3.3"
    std::string_view rom_sha1;  // the supported ROM's SHA-1, 40 lowercase hex digits
    PayloadManifest manifest;   // the launcher's lacks the launcher's own file
};

// The identity this program was built with (defined by the release build).
const ReleaseIdentity& release_identity();

inline constexpr std::uint64_t kFirstPayloadId = 100;

struct ListedEntry {
    std::uint64_t id = 0;
    std::string path;  // relative, '/' between elements
    bool is_file = false;
};

// Every entry below `folder` in manifest order: names compared without regard to letter case
// (bytes decide between names equal so), a folder before its contents, ids counting from 100
// over folders and files alike. Entries whose relative path is in `omitted` are left out
// before counting. Links are refused (std::runtime_error), as a release holds none.
std::vector<ListedEntry> list_release_folder(const std::filesystem::path& folder,
                                             const std::vector<std::string>& omitted = {});

}  // namespace velkor::tools
