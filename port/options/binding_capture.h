#pragma once
// The controllers page's binding capture: the player asks to bind a control, and the next
// suitable event of the chosen device becomes a binding in the page's working profile. Events
// come from the overlay's queue, once each and in order, on the overlay's thread. Also the text
// a binding is shown by.
#include <SDL2/SDL_events.h>

#include <cstdint>
#include <functional>
#include <string>

#include "port/input/device_summary.h"
#include "port/input/input_configuration.h"

namespace velkor::options {

inline constexpr std::uint32_t kCaptureMilliseconds = 10000;
inline constexpr std::int32_t kCaptureAxisThreshold = 20000;

// The event filter's question (main thread): whether Escape belongs to a running capture.
bool binding_capture_active();
// Each event the overlay took, offered before the UI sees it.
void offer_event_to_binding_capture(const SDL_Event& event);

void start_capture(std::int32_t target, const input::DeviceSummary& device);
void apply_captured_event(const SDL_Event& event);
void end_capture();

std::string binding_label(const input::InputBinding& binding, bool gamecontroller);

// The capture's millisecond clock (SDL's ticks unless replaced; tests).
void set_capture_clock(std::function<std::uint64_t()> clock);

}  // namespace velkor::options
