// A framebuffer tile is hashed as its bytes: its padding is kept zero for that.

#include "lantern/src/hle/framebuffer_operation.h"

#include <xxhash.h>

namespace Lantern {

uint64_t FramebufferTileHash::operator()(const FramebufferTile& tile) const { return XXH3_64bits(&tile, sizeof(tile)); }

}  // namespace Lantern
