#pragma once
// The calling thread's streaming hash state, made on first use and kept for the thread's life:
// a hash taken in pieces (a tile's TMEM rows, an image a block at a time) resets it instead of
// allocating and freeing the state's half kilobyte each time.

#include <xxhash.h>

namespace Lantern {

XXH3_state_s* threadHashState();

}  // namespace Lantern
