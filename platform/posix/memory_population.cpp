// Population of fresh memory through madvise(MADV_POPULATE_WRITE) (Linux 5.14 and later),
// with transparent huge pages asked for first. On a virtual machine each page the process
// touches for the first time costs a trip to the host; a 12 MiB buffer on small pages stays
// several times slower to fill than on huge pages even after it was populated.
//
// A large block from the C library's allocator sits 16 bytes into a mapping of its own, and
// the allocator has already written its header into the mapping's first page, so that page is
// present as a small page before we are asked. When the block starts in the first page of a
// huge-page boundary, the whole huge page there is ours: it is collapsed into one huge page
// (the header is copied along) before the rest is populated. Otherwise only whole pages inside
// the range are advised, and only whole huge pages inside it are asked for, so that a tail of
// a few bytes does not claim a huge page. Neither advice changes any byte.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "platform/memory_population.h"

#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25  // Linux 6.1 and later; older systems refuse it, which is harmless
#endif

namespace platform {

namespace {

// The C library's allocator maps a large block with a 16-byte header in front and rounds the
// request up by up to 16 bytes more: a request this far below a whole number of huge pages
// gets a mapping of exactly that many, which the system places on a huge-page boundary.
constexpr std::size_t kAllocatorHeadBytes = 32;

std::uintptr_t page_size() { return static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE)); }

// A page-middle-directory entry maps as much as one page of page-table entries (eight bytes
// each) does: 2 MiB with 4 KiB pages.
std::uintptr_t huge_page_size() { return page_size() / 8 * page_size(); }

std::uintptr_t round_down(std::uintptr_t value, std::uintptr_t unit) { return value / unit * unit; }
std::uintptr_t round_up(std::uintptr_t value, std::uintptr_t unit) { return (value + unit - 1) / unit * unit; }

void advise(std::uintptr_t begin, std::uintptr_t end, int advice) {
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, advice);
}

}  // namespace

std::size_t capacity_for_huge_pages(std::size_t bytes) {
    const std::uintptr_t huge = huge_page_size();
    if (bytes < huge) return bytes;
    return round_up(bytes + kAllocatorHeadBytes, huge) - kAllocatorHeadBytes;
}

bool populate_for_writing(void* data, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    const std::uintptr_t page = page_size();
    const std::uintptr_t huge = huge_page_size();
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = round_up(begin, page);
    const std::uintptr_t end = round_down(begin + bytes, page);
    if (end <= first) return false;

    // The huge page holding the start is wholly ours when its boundary lies in the start's
    // own page and the range reaches past its end.
    const std::uintptr_t head = round_down(begin, huge);
    const bool head_is_ours = begin - head < page && begin + bytes >= head + huge;
    const std::uintptr_t huge_first = head_is_ours ? head : round_up(begin, huge);
    const std::uintptr_t huge_end = round_down(begin + bytes, huge);
    advise(huge_first, huge_end, MADV_HUGEPAGE);
    if (head_is_ours && head < first) advise(head, head + huge, MADV_COLLAPSE);
    return madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE) == 0;
#else
    (void)data;
    (void)bytes;
    return false;
#endif
}

}  // namespace platform
