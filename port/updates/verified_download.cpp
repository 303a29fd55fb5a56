// The verified download. The bytes are fetched whole into memory (bounded by the release's
// declared size), checked against the published size and digest, and only then written: into
// a staging file of this process, created new and flushed, which is renamed over the final
// name. So the final name only ever holds a complete, verified file, and a failure removes
// the staging file again. The cache folder and every folder above it must be real folders: a
// link could send the setup program that the launcher will run somewhere else.
#include "port/updates/verified_download.h"

#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/durable_file.h"
#include "platform/running_program.h"
#include "tools/shared/folder_safety.h"
#include "tools/shared/hex_digest.h"
#include "tools/shared/release_rules.h"

namespace velkor::updates {

namespace {

[[noreturn]] void fail(const char* sentence) { throw std::runtime_error(sentence); }

[[noreturn]] void fail_saving(const std::atomic<bool>& cancel, const std::filesystem::path& staging) {
    std::error_code ignored;
    std::filesystem::remove(staging, ignored);
    fail(cancel.load() ? "Update cancelled" : "Cannot save update download; retry when the cache is not in use");
}

std::filesystem::path prepared_cache_folder(const std::filesystem::path& player_data_folder) {
    if (player_data_folder.empty() || !player_data_folder.is_absolute()) {
        fail("Install Velkor with its launcher before downloading updates");
    }
    std::filesystem::path cache = player_data_folder / kUpdateCacheFolder;
    check_cache_path(cache);
    std::filesystem::create_directories(cache);
    return cache;
}

void store_verified(const std::vector<std::uint8_t>& bytes, const std::filesystem::path& staging,
                    const std::filesystem::path& final_path, const std::atomic<bool>& cancel) {
    platform::NewFileStep failed_step = platform::NewFileStep::none;
    if (!platform::write_new_file_durably(staging, bytes, nullptr, &failed_step)) {
        if (failed_step == platform::NewFileStep::create || failed_step == platform::NewFileStep::name_taken) {
            fail("Cannot create the update staging file");
        }
        fail_saving(cancel, staging);  // the writer has removed its partial file already
    }
    if (cancel.load() || !platform::replace_file_durably(staging, final_path, nullptr)) fail_saving(cancel, staging);
}

}  // namespace

void check_cache_path(const std::filesystem::path& path) {
    if (!path.is_absolute()) fail("An absolute update cache path is required");
    if (tools::passes_through_link(path)) fail("Linked update cache folders are unsupported");
}

void download_release(const Release& release, const std::filesystem::path& player_data_folder,
                      const std::atomic<bool>& cancel, const tools::DownloadProgress& progress,
                      const tools::ReleaseSource& source) {
    // The digest is taken piece by piece while the body arrives, so checking it costs no second
    // pass over hundreds of MiB.
    tools::HexDigest digest("SHA256");
    std::vector<std::uint8_t> bytes =
        tools::https_get(release.download_url, release.size, source, &cancel, progress,
                         [&digest](std::span<const std::uint8_t> piece) { digest.update(piece); });
    tools::verify_download_digest(release.size, release.sha256, bytes.size(), digest.finish());
    if (cancel.load()) fail("Update cancelled");

    const std::filesystem::path cache = prepared_cache_folder(player_data_folder);
    const std::filesystem::path final_path = cache / tools::cached_setup_program_name(release.sha256);
    const std::filesystem::path staging =
        cache / (release.sha256 + "-" + std::to_string(platform::current_process_id()) + ".new");
    check_cache_path(final_path);
    check_cache_path(staging);
    store_verified(bytes, staging, final_path, cancel);
}

}  // namespace velkor::updates
