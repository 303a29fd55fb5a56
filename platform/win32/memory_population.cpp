// Population of fresh memory on Windows. Large pages need a privilege ordinary users lack, so
// blocks are placed as usual and only the small pages are made present: each whole page
// inside the range gets one write that changes nothing (an atomic OR with zero), which makes
// the system commit it now rather than at the bulk write's first touch. The atomic write keeps
// a byte that another thread writes meanwhile. Pages at the ends that the range only partly
// covers are left alone, as is a range that is not wholly committed, writable memory.
#include "platform/memory_population.h"

#include <atomic>
#include <cstdint>

#include "windows_headers.h"

namespace platform {

namespace {

bool writable(DWORD protection) {
    if ((protection & (PAGE_GUARD | PAGE_NOACCESS)) != 0) return false;
    switch (protection & 0xFF) {
        case PAGE_READWRITE:
        case PAGE_WRITECOPY:
        case PAGE_EXECUTE_READWRITE:
        case PAGE_EXECUTE_WRITECOPY:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::size_t capacity_for_huge_pages(std::size_t bytes) { return bytes; }

bool populate_for_writing(void* data, std::size_t bytes) {
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    const std::uintptr_t page = system.dwPageSize;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    if (bytes == 0 || start + bytes < start) return false;
    const std::uintptr_t first = (start + page - 1) / page * page;
    const std::uintptr_t end = (start + bytes) / page * page;
    if (first >= end) return false;
    for (std::uintptr_t at = first; at < end;) {
        MEMORY_BASIC_INFORMATION information{};
        if (VirtualQuery(reinterpret_cast<void*>(at), &information, sizeof(information)) == 0 ||
            information.State != MEM_COMMIT || !writable(information.Protect)) {
            return false;
        }
        at = reinterpret_cast<std::uintptr_t>(information.BaseAddress) + information.RegionSize;
    }
    for (std::uintptr_t at = first; at < end; at += page) {
        std::atomic_ref<std::uint8_t>(*reinterpret_cast<std::uint8_t*>(at)).fetch_or(0, std::memory_order_relaxed);
    }
    return true;
}

}  // namespace platform
