#pragma once

// The JSON form of the user configuration; separate so that only its users see the library.

#include "lantern/src/common/user_configuration.h"

#include <nlohmann/json.hpp>

namespace Lantern {

// Missing keys take the defaults; a number or boolean key of another type throws the
// library's type error.
UserConfiguration userConfigurationFromJson(const nlohmann::json& object);
nlohmann::json userConfigurationToJson(const UserConfiguration& configuration);

}  // namespace Lantern
