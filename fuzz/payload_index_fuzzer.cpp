// The index at the end of a setup program's file, on any bytes: a file that is a damaged or
// foreign program. An index that is accepted places every entry inside the file before the
// index itself, so reading an entry can never run past what the file holds.
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz/property_check.h"
#include "tools/shared/payload_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream file(std::string(reinterpret_cast<const char*>(data), size));
    const std::optional<std::vector<velkor::tools::PayloadEntry>> index = velkor::tools::read_payload_index(file, size);
    if (!index) return 0;
    const std::uint64_t index_end = size - velkor::tools::kPayloadTrailerSize;
    const std::uint64_t index_start = index_end - index->size() * 24;
    for (const velkor::tools::PayloadEntry& entry : *index) {
        fuzz::require(entry.offset <= index_start && entry.size <= index_start - entry.offset,
                      "every entry lies before the index");
    }
    return 0;
}
