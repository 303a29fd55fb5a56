// The two kinds of mod file handle. A zip archive stays open for the handle's life and is read
// on demand through libzip; names are matched exactly (an entry spelled in capitals is another
// entry). A loose folder is read through the file system, which decides on letter case. Every
// failure of a read, including a damaged compressed entry (its check sum is verified as the
// entry is read to its end) and an entry larger than the cap, reads as "no such entry".
#include "runtime/mods/mod_file_handle.h"

#include <zip.h>

#include <cstdio>
#include <fstream>

namespace runtime::mods {

namespace {

class ZipModFileHandle final : public ModFileHandle {
public:
    explicit ZipModFileHandle(zip_t* archive) : archive_(archive) {}
    ~ZipModFileHandle() override { zip_discard(archive_); }
    ZipModFileHandle(const ZipModFileHandle&) = delete;
    ZipModFileHandle& operator=(const ZipModFileHandle&) = delete;

    std::vector<std::uint8_t> read_entry(const std::string& name, bool& exists) override {
        exists = false;
        const zip_int64_t index = zip_name_locate(archive_, name.c_str(), 0);
        if (index < 0) return {};
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
            (stat.valid & ZIP_STAT_SIZE) == 0 || stat.size > kMaximumModEntryBytes) {
            return {};
        }
        std::vector<std::uint8_t> bytes(stat.size);
        zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
        if (file == nullptr) return {};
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
        if (failed) return {};
        exists = true;
        return bytes;
    }

    bool has_entry(const std::string& name) override { return zip_name_locate(archive_, name.c_str(), 0) >= 0; }

private:
    zip_t* archive_;
};

class LooseModFileHandle final : public ModFileHandle {
public:
    explicit LooseModFileHandle(std::filesystem::path root) : root_(std::move(root)) {}

    std::vector<std::uint8_t> read_entry(const std::string& name, bool& exists) override {
        exists = false;
        const std::filesystem::path path = root_ / name;
        if (!is_regular(path)) return {};
        std::ifstream file(path, std::ios::binary | std::ios::ate);
        if (!file) return {};
        const std::streamoff size = file.tellg();
        if (size < 0 || static_cast<std::uint64_t>(size) > kMaximumModEntryBytes) return {};
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        file.seekg(0);
        if (size > 0 && !file.read(reinterpret_cast<char*>(bytes.data()), size)) return {};
        exists = true;
        return bytes;
    }

    bool has_entry(const std::string& name) override { return is_regular(root_ / name); }

private:
    static bool is_regular(const std::filesystem::path& path) {
        std::error_code error;
        return std::filesystem::is_regular_file(path, error);
    }

    std::filesystem::path root_;
};

ModFileHandleResult open_archive(zip_source_t* source) {
    zip_error_t error;
    zip_error_init(&error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (archive == nullptr) {
        zip_source_free(source);
        return {nullptr, ModOpenError::InvalidZipFile};
    }
    return {std::make_unique<ZipModFileHandle>(archive), ModOpenError::Good};
}

}  // namespace

ModFileHandleResult open_zip_mod_file(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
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
    return open_archive(source);
}

ModFileHandleResult open_zip_mod_memory(std::span<const std::uint8_t> bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_error_fini(&error);
    if (source == nullptr) return {nullptr, ModOpenError::InvalidZipFile};
    return open_archive(source);
}

std::unique_ptr<ModFileHandle> open_loose_mod_folder(const std::filesystem::path& root) {
    return std::make_unique<LooseModFileHandle>(root);
}

}  // namespace runtime::mods
