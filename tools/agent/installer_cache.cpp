// The installer cache. A cached file is taken as "already downloaded" by its name alone, so
// the name may only ever hold a complete, verified download: the bytes are written to a new
// staging file of this process, flushed, and only then moved to the digest's name. An agent
// killed mid-write leaves at most a staging file, and the next run downloads again.
#include "tools/agent/installer_cache.h"

#include <stdexcept>
#include <system_error>

#include "platform/durable_file.h"
#include "platform/running_program.h"
#include "tools/agent/agent_files.h"
#include "tools/shared/https_get.h"
#include "tools/shared/release_rules.h"
#include "tools/shared/update_cache_names.h"

namespace velkor::agent {

namespace {

void store_verified(const std::vector<std::uint8_t>& bytes, const std::filesystem::path& staging,
                    const std::filesystem::path& installer) {
    if (!platform::write_new_file_durably(staging, bytes, nullptr) ||
        !platform::replace_file_durably(staging, installer, nullptr)) {
        std::error_code ignored;
        std::filesystem::remove(staging, ignored);
        throw std::runtime_error("Cannot save verified installer");
    }
}

}  // namespace

std::filesystem::path fetch_setup_program(const ReleaseCandidate& candidate, const std::filesystem::path& data_folder,
                                          const tools::ReleaseSource& source) {
    const std::filesystem::path cache = data_folder / tools::kUpdateCacheFolder;
    check_agent_path(cache);
    std::error_code error;
    std::filesystem::create_directories(cache, error);
    if (error) throw std::filesystem::filesystem_error("create_directories", cache, error);
    const std::filesystem::path installer = cache / tools::cached_setup_program_name(candidate.sha256);
    check_agent_path(installer);
    if (something_at(installer)) return installer;

    std::vector<std::uint8_t> bytes = tools::https_get(candidate.url, candidate.size, source);
    tools::verify_download_digest(candidate.size, candidate.sha256, bytes);
    store_verified(bytes, cache / (candidate.sha256 + "-" + std::to_string(platform::current_process_id()) + ".new"),
                   installer);
    return installer;
}

}  // namespace velkor::agent
