// Code patching on POSIX. The protection a page has is not something the kernel answers
// directly, so it is read from the process's own map of its memory; every mapping the written
// range touches gets back exactly what it had. The pages are opened for writing with execute
// kept, never dropped: dropping it even for a moment would fault any thread running there.
#include "platform/code_patching.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace platform {

namespace {

struct MappedRange {
    std::uintptr_t begin;
    std::uintptr_t end;
    int protection;
};

int protection_of(const std::string& permissions) {
    int protection = PROT_NONE;
    if (permissions.size() >= 3) {
        if (permissions[0] == 'r') protection |= PROT_READ;
        if (permissions[1] == 'w') protection |= PROT_WRITE;
        if (permissions[2] == 'x') protection |= PROT_EXEC;
    }
    return protection;
}

// The mappings that overlap [begin, end), clipped to it, in address order; empty when a part of
// the range is not mapped at all.
std::vector<MappedRange> mappings_over(std::uintptr_t begin, std::uintptr_t end) {
    std::vector<MappedRange> ranges;
    std::ifstream maps("/proc/self/maps");
    std::uintptr_t covered = begin;
    for (std::string line; std::getline(maps, line) && covered < end;) {
        std::istringstream fields(line);
        std::string span, permissions;
        fields >> span >> permissions;
        std::size_t dash = span.find('-');
        if (dash == std::string::npos) continue;
        std::uintptr_t low = std::stoull(span.substr(0, dash), nullptr, 16);
        std::uintptr_t high = std::stoull(span.substr(dash + 1), nullptr, 16);
        if (high <= covered || low >= end) continue;
        if (low > covered) return {};  // a hole in the range
        std::uintptr_t clipped_end = high < end ? high : end;
        ranges.push_back({covered, clipped_end, protection_of(permissions)});
        covered = clipped_end;
    }
    if (covered < end) return {};
    return ranges;
}

}  // namespace

bool write_code_bytes(void* address, const void* bytes, std::size_t length) {
    if (length == 0) return true;
    const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(address);
    const std::uintptr_t begin = first & ~(page - 1);
    const std::uintptr_t end = (first + length + page - 1) & ~(page - 1);
    std::vector<MappedRange> previous = mappings_over(begin, end);
    if (previous.empty()) return false;
    if (mprotect(reinterpret_cast<void*>(begin), end - begin, PROT_READ | PROT_WRITE | PROT_EXEC) != 0) return false;
    std::memcpy(address, bytes, length);
    for (const MappedRange& range : previous) {
        mprotect(reinterpret_cast<void*>(range.begin), range.end - range.begin, range.protection);
    }
    __builtin___clear_cache(static_cast<char*>(address), static_cast<char*>(address) + length);
    return true;
}

}  // namespace platform
