#pragma once
// How the mod system reads the files of a mod (mod.json, thumbnails, the code and symbol files,
// a ROM patch), whether the mod is a zip archive or a loose folder. A missing or unreadable entry
// is never an error of its own: the reader answers that it does not exist, and says why on
// request. A loose folder's entries are its own files: a link that resolves out of the folder
// is read as no entry.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "runtime/mods/mod_errors.h"

namespace runtime::mods {

// Entries larger than this read as absent: an archive of a few bytes may declare gigabytes.
inline constexpr std::uint64_t kMaximumModEntryBytes = 64ull << 20;

class ModFileHandle {
public:
    virtual ~ModFileHandle() = default;
    // The whole entry; `exists` tells an empty entry from a missing one.
    std::vector<std::uint8_t> read_entry(const std::string& name, bool& exists) {
        std::string problem;
        return read(name, exists, problem);
    }
    virtual bool has_entry(const std::string& name) = 0;
    // Why an entry that is there reads as absent, as a phrase that follows its name ("declares
    // 5000 bytes, more than the archive holds"); empty when it reads or is simply missing.
    std::string entry_problem(const std::string& name) {
        bool exists = false;
        std::string problem;
        read(name, exists, problem);
        return problem;
    }

protected:
    // The entry as read_entry gives it, and `problem` as entry_problem does.
    virtual std::vector<std::uint8_t> read(const std::string& name, bool& exists, std::string& problem) = 0;
};

// Opening: a handle, or the reason none could be made (ReadError when the file cannot be read,
// InvalidZipFile when it is no zip archive).
struct ModFileHandleResult {
    std::unique_ptr<ModFileHandle> handle;
    ModOpenError error = ModOpenError::Good;
};

ModFileHandleResult open_zip_mod_file(const std::filesystem::path& path);
// The bytes are not copied and must outlive the handle.
ModFileHandleResult open_zip_mod_memory(std::span<const std::uint8_t> bytes);
std::unique_ptr<ModFileHandle> open_loose_mod_folder(const std::filesystem::path& root);

// Whether `path`, every link on it resolved, lies inside `folder` (resolved too) and is not the
// folder itself; false when either cannot be resolved.
bool resolves_inside(const std::filesystem::path& folder, const std::filesystem::path& path);

}  // namespace runtime::mods
