// Zip replacement packs (".ltz") as a damaged or hostile pack could be made: our reader of the
// central directory on the bytes themselves, then the pack's file system on the file, listing
// and loading every entry as the pack loader does.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/property_check.h"
#include "fuzz/scratch_file.h"
#include "lantern/src/texture/file_system_zip.h"
#include "lantern/src/texture/zip_directory.h"

namespace {

// Entries above this size are only sized: loading them would be the allocator's work.
constexpr std::uint64_t kLargestLoadedEntry = 4u << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const auto records = Lantern::readZipCentralDirectory(data, size)) {
        for (const Lantern::ZipDirectoryRecord& record : *records) {
            const std::optional<std::uint64_t> start =
                Lantern::zipEntryDataOffset(data, size, record.localHeaderOffset, record.compressedSize);
            if (start) {
                fuzz::require(*start <= size && record.compressedSize <= size - *start,
                              "an entry's data lies inside the archive");
            }
        }
    }

    const std::filesystem::path path = fuzz::write_scratch_file("pack.ltz", data, size);
    const std::unique_ptr<Lantern::FileSystemZip> pack = Lantern::FileSystemZip::create(path, "");
    if (pack == nullptr) return 0;
    std::vector<std::string> names;
    for (Lantern::FileSystemIterator file = pack->begin(), end = pack->end(); !(file == end); ++file) {
        names.push_back(*file);
    }
    std::vector<std::uint8_t> bytes;
    for (const std::string& name : names) {
        fuzz::require(pack->exists(name), "a listed file exists");
        const std::uint64_t fileSize = pack->getSize(name);
        fuzz::require(fileSize <= Lantern::kMaximumPackFileSize, "a listed file stays within the size ceiling");
        if (fileSize > kLargestLoadedEntry) continue;
        if (Lantern::loadWholeFile(*pack, name, bytes))
            fuzz::require(bytes.size() == fileSize, "a load gives the size");
    }
    return 0;
}
