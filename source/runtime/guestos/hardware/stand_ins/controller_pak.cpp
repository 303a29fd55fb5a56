// The Controller Pak image, as far as a boot-diagnostic run needs it: no image, so the game
// sees no Controller Pak. The locked pak file with its atomic commits replaces this body.
#include "runtime/hardware/controller_pak.h"

namespace velkor_pak {

bool image_available() { return false; }

}  // namespace velkor_pak
