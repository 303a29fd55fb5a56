// Maps a pack archive through the platform layer and reports which step failed, in the
// renderer's one-line messages.
#include "lantern/src/texture/memory_mapped_file.h"

#include <cstdio>
#include <string>

namespace Lantern {

// Returns true only when no step of the mapping failed; the pack's constructor lists entries only
// after that, since data() and size() describe the archive only once it is mapped.
bool MemoryMappedFile::open(const std::filesystem::path& path) {
    const platform::MappingResult result = mapping_.open(path);
    switch (result.failedStep) {
        case platform::MappingStep::None:
            return true;
        case platform::MappingStep::Open: {
            // u8string gives UTF-8 whatever the path's native encoding. Its characters are
            // char8_t, hence the cast for %s, and the local keeps them alive through the print.
            const std::u8string name = path.u8string();
            std::fprintf(stderr, "CreateFileW for %s failed with error %lu.\n",
                         reinterpret_cast<const char*>(name.c_str()), result.error);
            return false;
        }
        case platform::MappingStep::Size:
            std::fprintf(stderr, "GetFileSizeEx failed with error %lu.\n", result.error);
            return false;
        case platform::MappingStep::Map:
            std::fprintf(stderr, "CreateFileMappingW failed with error %lu.\n", result.error);
            return false;
        case platform::MappingStep::View:
            std::fprintf(stderr, "MapViewOfFile failed with error %lu.\n", result.error);
            return false;
    }
    // Reached only if failedStep holds none of the values above.
    return false;
}

}  // namespace Lantern
