#pragma once
// Making fresh host memory present before a bulk write. A buffer from the allocator is only
// address space until each page is first touched, and on a virtual machine every first touch
// is an expensive fault; asking for the whole range at once maps it in one call.
#include <cstddef>

namespace platform {

// Maps in the whole pages of [data, data + bytes) as writable, so that writing them takes no
// fault per page. Best effort: returns false when the system cannot, and nothing changes.
bool populate_for_writing(void* data, std::size_t bytes);

}  // namespace platform
