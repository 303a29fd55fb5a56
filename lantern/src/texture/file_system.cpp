// The one way every reader of a pack takes a whole file: ask its size, size a buffer to it,
// load. A failed allocation is a failed load, never the end of the program.
#include "lantern/src/texture/file_system.h"

#include <new>

namespace Lantern {

bool loadWholeFile(FileSystem& fileSystem, const std::string& path, std::vector<std::uint8_t>& bytes) {
    const std::uint64_t size = fileSystem.getSize(path);
    if (size == 0 || size > kMaximumPackFileSize) {
        return false;
    }
    try {
        bytes.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        bytes.clear();
        bytes.shrink_to_fit();
        return false;
    }
    return fileSystem.load(path, bytes.data(), bytes.size());
}

}  // namespace Lantern
