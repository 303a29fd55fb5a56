#pragma once

// How much freed heap memory the process keeps for reuse instead of handing it back to the
// system at once.

namespace Lantern {

// Keeps freed heap memory up to a few tens of megabytes per allocator arena, and serves blocks up
// to that size from the heap rather than from fresh mappings. Called once the renderer starts;
// calling it again changes nothing.
void keepFreedHeapMemory();

}  // namespace Lantern
