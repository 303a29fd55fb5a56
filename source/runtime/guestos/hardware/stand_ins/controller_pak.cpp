// Stand-in for the Controller Pak image: no image, so the game sees no Controller Pak, as far
// as a boot-diagnostic run needs it. The locked pak file with its atomic commits replaces this
// body; runtime/hardware/controller_pak.h stays its contract.
#include "runtime/hardware/controller_pak.h"

namespace velkor_pak {

bool image_available() { return false; }

}  // namespace velkor_pak
