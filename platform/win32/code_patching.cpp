// Code patching on Windows. Each region of pages the written range touches is asked for its
// protection, opened for writing with execute kept (never dropped: a thread may be running on
// the same pages), written, and given back exactly what it had; the processor is then told
// that the code changed.
#include "platform/code_patching.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "windows_headers.h"

namespace platform {

namespace {

struct Region {
    void* start;
    SIZE_T size;
    DWORD protection;
};

// The same protection with writing allowed; execute stays as it was.
DWORD writable(DWORD protection) {
    const DWORD modifiers = protection & (PAGE_GUARD | PAGE_NOCACHE | PAGE_WRITECOMBINE);
    switch (protection & 0xFF) {
        case PAGE_EXECUTE:
        case PAGE_EXECUTE_READ:
        case PAGE_EXECUTE_READWRITE:
        case PAGE_EXECUTE_WRITECOPY:
            return PAGE_EXECUTE_READWRITE | modifiers;
        default:
            return PAGE_READWRITE | modifiers;
    }
}

}  // namespace

bool write_code_bytes(void* address, const void* bytes, std::size_t length) {
    if (length == 0) return true;
    const auto first = reinterpret_cast<std::uintptr_t>(address);
    const std::uintptr_t end = first + length;
    if (end < first) return false;
    // The regions of committed memory that cover the range, each with its protection.
    std::vector<Region> regions;
    for (std::uintptr_t at = first; at < end;) {
        MEMORY_BASIC_INFORMATION information{};
        if (VirtualQuery(reinterpret_cast<void*>(at), &information, sizeof(information)) == 0 ||
            information.State != MEM_COMMIT || (information.Protect & (PAGE_NOACCESS | PAGE_GUARD)) != 0) {
            return false;
        }
        const auto region_end = reinterpret_cast<std::uintptr_t>(information.BaseAddress) + information.RegionSize;
        const std::uintptr_t piece_end = region_end < end ? region_end : end;
        regions.push_back({reinterpret_cast<void*>(at), piece_end - at, information.Protect});
        at = piece_end;
    }
    std::size_t opened = 0;
    for (; opened < regions.size(); ++opened) {
        DWORD previous = 0;
        if (!VirtualProtect(regions[opened].start, regions[opened].size, writable(regions[opened].protection),
                            &previous)) {
            break;
        }
    }
    const bool all_opened = opened == regions.size();
    if (all_opened) std::memcpy(address, bytes, length);
    for (std::size_t i = 0; i < opened; ++i) {
        DWORD previous = 0;
        VirtualProtect(regions[i].start, regions[i].size, regions[i].protection, &previous);
    }
    if (all_opened) FlushInstructionCache(GetCurrentProcess(), address, length);
    return all_opened;
}

}  // namespace platform
