#pragma once
// The review package of a controller mapping the player submits: the controller, its
// capabilities and the mapping, with the mapping also as the text of a configuration file that
// holds only this profile.
#include <nlohmann/json.hpp>

#include "port/input/device_summary.h"
#include "port/input/input_configuration.h"

namespace velkor::options {

// The mapping being submitted and the device it was made on.
struct ReviewSubject {
    input::InputProfile profile;
    input::DeviceSummary device;
};

// Throws std::runtime_error with the sentence for the player when the mapping cannot be
// submitted yet.
nlohmann::json build_review_package(const ReviewSubject& subject);

}  // namespace velkor::options
