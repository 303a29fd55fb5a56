#pragma once
// What the controllers page (on the overlay's thread) and the host event loop (on the main
// thread) share: the input system's devices, configuration and live ports as the loop last saw
// them, and the page's save and submission requests. Every field is guarded by the mutex.
#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "port/input/device_summary.h"
#include "port/input/input_configuration.h"
#include "port/options/controller_review_package.h"

namespace velkor::options {

struct ControllerExchange {
    std::mutex mutex;
    // Published by the host loop.
    bool discovered = false;
    std::vector<input::DeviceSummary> devices;
    input::InputConfiguration configuration;
    std::uint64_t applied_revision = 0;
    std::array<input::PortState, 4> ports{};
    std::uint64_t saves = 0;
    // The page's save request, answered by the host loop.
    bool save_pending = false;
    bool saving = false;
    input::InputConfiguration pending_configuration;
    std::string save_error;
    // The page's submission request (replaced by a later one still pending).
    bool submission_pending = false;
    ReviewSubject pending_submission;
    std::string submission_message;
};

ControllerExchange& controller_exchange();

}  // namespace velkor::options
