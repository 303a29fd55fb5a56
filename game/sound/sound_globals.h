#pragma once
// The sound engine's globals as one list, for the check that no two globals overlap.
#include "game/symbols/guest_global.h"

namespace game {

GuestGlobals sound_globals();

}  // namespace game
