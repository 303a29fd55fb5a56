// Parsers that take a path are fuzzed through a real file. Writing it is the cost of every
// input, so the folder lies in memory where it can, and one folder per process keeps parallel
// runs of the same target apart.
#include "fuzz/scratch_file.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>

namespace fuzz {

namespace {

std::filesystem::path make_folder() {
    std::error_code error;
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, error)) base = std::filesystem::temp_directory_path();
    std::filesystem::path folder = base / ("velkor-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

struct Folder {
    std::filesystem::path path = make_folder();
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

const std::filesystem::path& scratch_folder() {
    static Folder folder;
    return folder.path;
}

std::filesystem::path write_scratch_file(const char* name, const std::uint8_t* data, std::size_t size) {
    std::filesystem::path path = scratch_folder() / name;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!file.flush()) {
        std::fprintf(stderr, "Cannot write the scratch file %s\n", path.c_str());
        std::abort();
    }
    return path;
}

}  // namespace fuzz
