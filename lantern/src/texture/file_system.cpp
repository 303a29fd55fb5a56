// The one way every reader of a pack takes a whole file: ask its size, size a buffer to it,
// load. A failed allocation is a failed load, never the end of the program.
#include "lantern/src/texture/file_system.h"

#include <new>

namespace Lantern {

bool sizeReadBuffer(std::vector<std::uint8_t>& bytes, std::uint64_t size) {
    if (size == 0 || size > kMaximumPackFileSize) return false;
    try {
        bytes.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        bytes.clear();
        bytes.shrink_to_fit();
        return false;
    }
    return true;
}

bool FileSystem::loadWhole(const std::string& path, std::vector<std::uint8_t>& bytes) {
    return sizeReadBuffer(bytes, getSize(path)) && load(path, bytes.data(), bytes.size());
}

bool loadWholeFile(FileSystem& fileSystem, const std::string& path, std::vector<std::uint8_t>& bytes) {
    return fileSystem.loadWhole(path, bytes);
}

}  // namespace Lantern
