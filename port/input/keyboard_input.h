#pragma once
// The keyboard as an N64 controller. Besides the keys held when the game samples the port, it
// remembers keys pressed and released between two samples (taps), so a quick press is never
// lost at the game's polling rate.
#include <SDL2/SDL_events.h>

#include <array>
#include <cstdint>
#include <mutex>

namespace velkor::keyboard {

inline constexpr int kScancodes = 512;
inline constexpr std::size_t kTapRing = 64;

// A key's effect: N64 buttons in the low 16 bits, a signed stick x step in bits 16..23 and a
// y step in bits 24..31. 0 for every key the game does not use.
std::uint32_t keyboard_key_mask(int scancode);

struct Sample {
    std::uint16_t buttons = 0;
    std::int8_t x = 0;  // -1, 0 or +1
    std::int8_t y = 0;
};

class Input {
public:
    // Key down and up, and window focus loss; everything else is ignored.
    void handle_event(const SDL_Event& event);
    // The held keys, plus at most one queued tap.
    Sample sample();
    // Forgets held keys and queued taps (not the dropped count).
    void clear();
    // The taps lost to a full ring since the last call.
    std::uint64_t take_dropped_taps();

private:
    void clear_locked();
    void queue_tap(std::uint32_t mask);

    std::mutex mutex_;
    std::array<std::uint8_t, kScancodes> held_{};
    std::array<std::uint8_t, kScancodes> sampled_{};
    std::array<std::uint32_t, kTapRing> taps_{};
    std::uint64_t head_ = 0;
    std::uint64_t count_ = 0;
    bool tap_pending_ = false;
    std::uint64_t dropped_ = 0;
};

// The one keyboard port of the process; it exists before the input system does.
Input& process_keyboard();

}  // namespace velkor::keyboard
