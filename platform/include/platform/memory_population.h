#pragma once
// Making fresh host memory present before a bulk write. A buffer from the allocator is only
// address space until each page is first touched, and on a virtual machine every first touch
// is an expensive fault; asking for the whole range at once maps it in one call, and huge
// pages cut the number of mappings the host has to make by a factor of hundreds.
#include <cstddef>

namespace platform {

// How many bytes to ask the allocator for (at least `bytes`) so that a block of `bytes` can
// lie on whole huge pages: the allocator then serves it from a mapping of its own whose
// length the system aligns to a huge page. The bytes beyond `bytes` are address space only.
// Best effort: with another allocator or system the block is placed as usual.
std::size_t capacity_for_huge_pages(std::size_t bytes);

// Maps in the pages of [data, data + bytes) as writable, in huge pages where the system has
// them, so that writing the range takes no fault per page. The contents of the range and of
// the memory around it stay as they are. Best effort: returns false when the system cannot
// map the range in, and nothing changes then.
bool populate_for_writing(void* data, std::size_t bytes);

}  // namespace platform
