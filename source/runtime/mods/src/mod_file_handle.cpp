// The two kinds of mod file handle. A zip archive stays open for the handle's life and is read
// on demand through libzip; names are matched exactly (an entry spelled in capitals is another
// entry). A loose folder is read through the file system, which decides on letter case. Every
// failure of a read, including a damaged compressed entry (its check sum is verified as the
// entry is read to its end) and an entry larger than the cap or than the archive itself, reads
// as "no such entry"; what was wrong is told on request.
#include "runtime/mods/mod_file_handle.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace runtime::mods {

namespace {

std::string cap_text() { return std::to_string(kMaximumModEntryBytes >> 20) + " MiB"; }

class ZipModFileHandle final : public ModFileHandle {
public:
    ZipModFileHandle(zip_t* archive, std::uint64_t archive_bytes) : archive_(archive), archive_bytes_(archive_bytes) {}
    ~ZipModFileHandle() override { zip_discard(archive_); }
    ZipModFileHandle(const ZipModFileHandle&) = delete;
    ZipModFileHandle& operator=(const ZipModFileHandle&) = delete;

    bool has_entry(const std::string& name) override { return zip_name_locate(archive_, name.c_str(), 0) >= 0; }

private:
    std::vector<std::uint8_t> read(const std::string& name, bool& exists, std::string& problem) override {
        exists = false;
        const zip_int64_t index = zip_name_locate(archive_, name.c_str(), 0);
        if (index < 0) return {};
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
            (stat.valid & ZIP_STAT_SIZE) == 0) {
            problem = "has no size the archive can tell";
            return {};
        }
        if (stat.size > kMaximumModEntryBytes) {
            problem =
                "declares " + std::to_string(stat.size) + " bytes, more than a mod file may hold (" + cap_text() + ")";
            return {};
        }
        if (const std::uint64_t stored = stored_size(stat); stored > archive_bytes_) {
            problem = "declares " + std::to_string(stored) + " bytes, more than the archive holds";
            return {};
        }
        std::vector<std::uint8_t> bytes(stat.size);
        zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
        if (file == nullptr) {
            problem = "cannot be unpacked";
            return {};
        }
        std::uint64_t done = 0;
        bool failed = false;
        while (done < bytes.size()) {
            const zip_int64_t read = zip_fread(file, bytes.data() + done, bytes.size() - done);
            if (read <= 0) {
                failed = true;
                break;
            }
            done += static_cast<std::uint64_t>(read);
        }
        // Reading past the end makes the library check the entry's check sum.
        std::uint8_t extra = 0;
        if (!failed && zip_fread(file, &extra, 1) != 0) failed = true;
        zip_fclose(file);
        if (failed) {
            problem = "is damaged in the archive";
            return {};
        }
        exists = true;
        return bytes;
    }

    // The bytes the entry takes in the archive: its compressed size, or for a stored entry its
    // size (which is what reading it takes).
    static std::uint64_t stored_size(const zip_stat_t& stat) {
        std::uint64_t stored = 0;
        if ((stat.valid & ZIP_STAT_COMP_SIZE) != 0) stored = stat.comp_size;
        if ((stat.valid & ZIP_STAT_COMP_METHOD) != 0 && stat.comp_method == ZIP_CM_STORE) {
            stored = std::max<std::uint64_t>(stored, stat.size);
        }
        return stored;
    }

    zip_t* archive_;
    std::uint64_t archive_bytes_;
};

class LooseModFileHandle final : public ModFileHandle {
public:
    explicit LooseModFileHandle(std::filesystem::path root) : root_(std::move(root)) {
        std::error_code error;
        resolved_root_ = std::filesystem::canonical(root_, error);
    }

    bool has_entry(const std::string& name) override {
        std::filesystem::path file;
        return own_regular_file(name, file) == Entry::Own;
    }

private:
    enum class Entry { Missing, Outside, Own };

    // Whether the name is a regular file of the folder itself (after links); `file` gets the
    // resolved path, which is what is then read.
    Entry own_regular_file(const std::string& name, std::filesystem::path& file) const {
        std::error_code error;
        if (resolved_root_.empty() || !std::filesystem::is_regular_file(root_ / name, error)) return Entry::Missing;
        file = std::filesystem::canonical(root_ / name, error);
        if (error) return Entry::Missing;
        return resolves_inside(resolved_root_, file) ? Entry::Own : Entry::Outside;
    }

    std::vector<std::uint8_t> read(const std::string& name, bool& exists, std::string& problem) override {
        exists = false;
        std::filesystem::path path;
        switch (own_regular_file(name, path)) {
            case Entry::Missing:
                return {};
            case Entry::Outside:
                problem = "is a link out of the mod's folder";
                return {};
            case Entry::Own:
                break;
        }
        std::ifstream file(path, std::ios::binary | std::ios::ate);
        if (!file) {
            problem = "cannot be opened";
            return {};
        }
        const std::streamoff size = file.tellg();
        if (size < 0) {
            problem = "cannot be read";
            return {};
        }
        if (static_cast<std::uint64_t>(size) > kMaximumModEntryBytes) {
            problem = "is larger than a mod file may hold (" + cap_text() + ")";
            return {};
        }
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        file.seekg(0);
        if (size > 0 && !file.read(reinterpret_cast<char*>(bytes.data()), size)) {
            problem = "cannot be read";
            return {};
        }
        exists = true;
        return bytes;
    }

    std::filesystem::path root_;
    std::filesystem::path resolved_root_;  // empty when the folder cannot be resolved
};

ModFileHandleResult open_archive(zip_source_t* source, std::uint64_t archive_bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (archive == nullptr) {
        zip_source_free(source);
        return {nullptr, ModOpenError::InvalidZipFile};
    }
    return {std::make_unique<ZipModFileHandle>(archive, archive_bytes), ModOpenError::Good};
}

}  // namespace

bool resolves_inside(const std::filesystem::path& folder, const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path resolved_folder = std::filesystem::canonical(folder, error);
    if (error) return false;
    const std::filesystem::path resolved = std::filesystem::canonical(path, error);
    if (error) return false;
    auto [in_folder, in_path] =
        std::mismatch(resolved_folder.begin(), resolved_folder.end(), resolved.begin(), resolved.end());
    return in_folder == resolved_folder.end() && in_path != resolved.end();
}

ModFileHandleResult open_zip_mod_file(const std::filesystem::path& path) {
    std::error_code size_error;
    const std::uintmax_t archive_bytes = std::filesystem::file_size(path, size_error);
    if (size_error) return {nullptr, ModOpenError::ReadError};
#ifdef _WIN32
    std::FILE* file = _wfopen(path.c_str(), L"rb");
#else
    std::FILE* file = std::fopen(path.c_str(), "rb");
#endif
    if (file == nullptr) return {nullptr, ModOpenError::ReadError};
    zip_error_t error;
    zip_error_init(&error);
    // The source owns the file from here on and closes it with the archive.
    zip_source_t* source = zip_source_filep_create(file, 0, -1, &error);
    zip_error_fini(&error);
    if (source == nullptr) {
        std::fclose(file);
        return {nullptr, ModOpenError::ReadError};
    }
    return open_archive(source, archive_bytes);
}

ModFileHandleResult open_zip_mod_memory(std::span<const std::uint8_t> bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_error_fini(&error);
    if (source == nullptr) return {nullptr, ModOpenError::InvalidZipFile};
    return open_archive(source, bytes.size());
}

std::unique_ptr<ModFileHandle> open_loose_mod_folder(const std::filesystem::path& root) {
    return std::make_unique<LooseModFileHandle>(root);
}

}  // namespace runtime::mods
