/*
 * Keeps one XXH3 streaming state per thread, so callers need no lock but must reset it before each
 * hash.
 */
#include "lantern/src/common/thread_hash_state.h"
#include "platform/thread_owned.h"

#include <xxhash.h>

namespace Lantern {

XXH3_state_s* threadHashState() {
    struct Owned {
        XXH3_state_t* state = XXH3_createState();
        ~Owned() { XXH3_freeState(state); }
    };
    thread_local platform::ThreadOwned<Owned> owned;
    return owned->state;
}

}  // namespace Lantern
